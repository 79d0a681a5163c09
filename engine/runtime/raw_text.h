// RAW values are kept as the text they print as: upper-case hexadecimal digits, two a byte.
#pragma once

#include <string>
#include <string_view>

namespace ruvo::engine {

// HEXTORAW, and RAWTOHEX of text read as RAW: the digits upper-cased, an odd count taking a
// leading zero; anything but hexadecimal digits is ORA-01465.
std::string rawFromHex(std::string_view hex);

}  // namespace ruvo::engine
