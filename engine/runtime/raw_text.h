// RAW values are held as their hexadecimal text, upper-case, two digits a byte: what Oracle
// shows for a RAW and reads back from text by implicit conversion.
#pragma once

#include <string>
#include <string_view>

namespace ruvo::engine {

std::string rawFromBytes(std::string_view bytes);
// The bytes of a RAW's text; an odd digit count reads as a leading 0. ORA-06502 for text that
// is no hexadecimal.
std::string bytesOfRaw(std::string_view hex);
// HEXTORAW, and RAWTOHEX of text read as RAW: the text as a RAW holds it; ORA-01465 for text
// that is no hexadecimal.
std::string rawFromHex(std::string_view hex);

}  // namespace ruvo::engine
