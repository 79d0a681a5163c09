// The one error type of the embedded database. Every layer (values, syntax, runtime, SQL, server)
// reports Oracle errors with it, so the code and the classic message text travel unchanged from
// where the error is detected to the client, which prints them as "ORA-nnnnn: text".
#pragma once

#include <exception>
#include <string>

namespace ruvo::engine {

struct OraError : std::exception {
    // Prefixes of the Oracle message families the engine produces.
    enum class Facility { ORA, PLS };

    OraError(int code, std::string message, Facility facility = Facility::ORA)
        : code(code), message(std::move(message)), facility(facility), full(formatted()) {}

    int code;             // positive number as printed: 1403 for ORA-01403
    std::string message;  // text after "ORA-nnnnn: "
    Facility facility;

    // "ORA-01403: no data found"
    std::string formatted() const {
        std::string digits = std::to_string(code);
        if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
        return (facility == Facility::PLS ? "PLS-" : "ORA-") + digits + ": " + message;
    }
    const char* what() const noexcept override { return full.c_str(); }

private:
    std::string full;
};

}  // namespace ruvo::engine
