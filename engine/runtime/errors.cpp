// Error catalogue and exception state. The texts are Oracle's classic wordings; each lives once
// here so that a changed wording is a one-line edit.
#include "runtime/errors.h"

#include <algorithm>
#include <array>
#include <utility>

namespace ruvo::engine {

namespace {

struct Entry {
    int code;
    std::string_view text;
};

constexpr std::array kCatalogue{
    Entry{1, "unique constraint (%s) violated"},
    Entry{51, "timeout occurred while waiting for a resource"},
    Entry{60, "deadlock detected while waiting for resource"},
    Entry{900, "invalid SQL statement"},
    Entry{942, "table or view does not exist"},
    Entry{1001, "invalid cursor"},
    Entry{1006, "bind variable does not exist"},
    Entry{1008, "not all variables bound"},
    Entry{1012, "not logged on"},
    Entry{1013, "user requested cancel of current operation"},
    Entry{1017, "invalid username/password; logon denied"},
    Entry{1403, "no data found"},
    Entry{1410, "invalid ROWID"},
    Entry{1422, "exact fetch returns more than requested number of rows"},
    Entry{1426, "numeric overflow"},
    Entry{1476, "divisor is equal to zero"},
    Entry{1722, "invalid number"},
    Entry{6500, "PL/SQL: storage error"},
    Entry{6501, "PL/SQL: program error"},
    Entry{6502, "PL/SQL: numeric or value error"},
    Entry{6503, "PL/SQL: Function returned without value"},
    Entry{6504, "PL/SQL: Return types of Result Set variables or query do not match"},
    Entry{6508, "PL/SQL: could not find program unit being called"},
    Entry{6510, "PL/SQL: unhandled user-defined exception"},
    Entry{6511, "PL/SQL: cursor already open"},
    Entry{6530, "Reference to uninitialized composite"},
    Entry{6531, "Reference to uninitialized collection"},
    Entry{6532, "Subscript outside of limit"},
    Entry{6533, "Subscript beyond count"},
    Entry{6548, "no more rows needed"},
    Entry{6592, "CASE not found while executing CASE statement"},
    Entry{24381, "error(s) in array DML"},
    Entry{30001, "trim set should have only one character"},
    Entry{30625, "method dispatch on NULL SELF argument is disallowed"},
};

struct Predefined {
    std::string_view name;
    int code;
};

constexpr std::array kPredefined{
    Predefined{"ACCESS_INTO_NULL", 6530},
    Predefined{"CASE_NOT_FOUND", 6592},
    Predefined{"COLLECTION_IS_NULL", 6531},
    Predefined{"CURSOR_ALREADY_OPEN", 6511},
    Predefined{"DUP_VAL_ON_INDEX", 1},
    Predefined{"INVALID_CURSOR", 1001},
    Predefined{"INVALID_NUMBER", 1722},
    Predefined{"LOGIN_DENIED", 1017},
    Predefined{"NO_DATA_FOUND", 1403},
    Predefined{"NO_DATA_NEEDED", 6548},
    Predefined{"NOT_LOGGED_ON", 1012},
    Predefined{"PROGRAM_ERROR", 6501},
    Predefined{"ROWTYPE_MISMATCH", 6504},
    Predefined{"SELF_IS_NULL", 30625},
    Predefined{"STORAGE_ERROR", 6500},
    Predefined{"SUBSCRIPT_BEYOND_COUNT", 6533},
    Predefined{"SUBSCRIPT_OUTSIDE_LIMIT", 6532},
    Predefined{"SYS_INVALID_ROWID", 1410},
    Predefined{"TIMEOUT_ON_RESOURCE", 51},
    Predefined{"TOO_MANY_ROWS", 1422},
    Predefined{"VALUE_ERROR", 6502},
    Predefined{"ZERO_DIVIDE", 1476},
};

std::string padded(int code) {
    std::string d = std::to_string(code);
    if (d.size() < 5) d.insert(0, 5 - d.size(), '0');
    return d;
}

}  // namespace

std::string_view oraMessageText(int code) {
    for (auto& e : kCatalogue)
        if (e.code == code) return e.text;
    return {};
}

OraError oraError(int code, std::string_view suffix) {
    std::string text(oraMessageText(code));
    if (!suffix.empty()) text += ": " + std::string(suffix);
    return OraError(code, std::move(text));
}

OraError valueError(std::string_view reason) { return oraError(6502, reason); }

int predefinedExceptionCode(std::string_view name) {
    for (auto& p : kPredefined)
        if (p.name == name) return p.code;
    return 0;
}

RaisedException RaisedException::fromError(const OraError& e) {
    RaisedException r;
    r.code = e.code;
    // A message already carrying its own stack (several lines) keeps them as separate lines.
    std::string all = e.formatted();
    size_t start = 0;
    while (true) {
        size_t nl = all.find('\n', start);
        r.lines.push_back(
            all.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return r;
}

RaisedException RaisedException::fromUser(const ExceptionDef& def) {
    RaisedException r;
    r.user = &def;
    r.code = def.code;
    if (def.code != 0) {
        std::string_view text = oraMessageText(def.code);
        r.lines.push_back("ORA-" + padded(def.code) + ": " + std::string(text));
    }
    return r;
}

int RaisedException::sqlcode() const {
    if (code == 0) return 1;
    if (code == 1403) return 100;
    return -code;
}

std::string RaisedException::sqlerrm() const {
    if (code == 0) return "User-Defined Exception";
    std::string s = lines.empty() ? std::string() : lines.front();
    if (s.size() > 512) s.resize(512);
    return s;
}

std::string RaisedException::clientText() const {
    std::string out;
    auto add = [&out](const std::string& l) {
        if (!out.empty()) out += '\n';
        out += l;
    };
    if (code == 0) add("ORA-06510: " + std::string(oraMessageText(6510)));
    for (auto& l : lines) add(l);
    for (auto& l : backtrace) add(l);
    return out;
}

std::string sqlerrmFor(long long code) {
    if (code == 0) return "ORA-0000: normal, successful completion";
    if (code == 100) return "ORA-01403: no data found";
    if (code > 0) return "-" + std::to_string(code) + ": non-ORACLE exception";
    if (code < -99999)
        return "ORA" + std::to_string(code) + ": Message " + std::to_string(-code) +
               " not found;  product=RDBMS; facility=ORA";
    int c = int(-code);
    std::string_view text = oraMessageText(c);
    if (text.empty() && !(c >= 20000 && c <= 20999))
        return "ORA-" + padded(c) + ": Message " + std::to_string(c) +
               " not found;  product=RDBMS; facility=ORA";
    return "ORA-" + padded(c) + ": " + std::string(text);
}

}  // namespace ruvo::engine
