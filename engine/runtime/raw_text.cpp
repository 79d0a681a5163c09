// RAW as hexadecimal text; see raw_text.h.
#include "runtime/raw_text.h"

#include "values/ora_error.h"

namespace ruvo::engine {

std::string rawFromHex(std::string_view hex) {
    std::string out;
    out.reserve(hex.size() + 1);
    if (hex.size() % 2 != 0) out += '0';
    for (char c : hex) {
        if (c >= 'a' && c <= 'f') c = char(c - 'a' + 'A');
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            throw OraError(1465, "invalid hex number");
        out += c;
    }
    return out;
}

}  // namespace ruvo::engine
