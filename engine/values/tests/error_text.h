// Test helper: the Oracle error text a call raises ("ORA-01722: invalid number"), or "no error".
#pragma once

#include <string>

#include "ora_error.h"

namespace ruvo::engine {

template <typename F> std::string errorText(F f) {
    try {
        f();
    } catch (const OraError& e) {
        return e.formatted();
    }
    return "no error";
}

}  // namespace ruvo::engine
