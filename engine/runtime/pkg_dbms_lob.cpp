// DBMS_LOB over character LOBs. A CLOB here is a text value without the 32767-byte limit of
// VARCHAR2, offsets and amounts count characters; a LOB in a variable is the variable's own
// copy, so every non-NULL one is temporary and OPEN/CLOSE have nothing to do. An empty LOB is
// NULL, as an empty string is, so CREATETEMPORARY leaves NULL and APPEND or WRITE to NULL
// starts a new value where Oracle would want a locator first.
#include "runtime/supplied_packages.h"

#include "runtime/convert.h"
#include "runtime/errors.h"
#include "runtime/supplied_support.h"
#include "values/functions.h"

namespace ruvo::engine {

namespace {

using supplied::textArg;

constexpr const char* kSpec = R"(PACKAGE dbms_lob IS
  lob_readonly CONSTANT BINARY_INTEGER := 0;
  lob_readwrite CONSTANT BINARY_INTEGER := 1;
  session CONSTANT PLS_INTEGER := 10;
  call CONSTANT PLS_INTEGER := 12;
  lobmaxsize CONSTANT NUMBER := 18446744073709551615;
  PROCEDURE createtemporary(lob_loc IN OUT CLOB, cache IN BOOLEAN, dur IN PLS_INTEGER DEFAULT 10);
  PROCEDURE freetemporary(lob_loc IN OUT CLOB);
  FUNCTION istemporary(lob_loc IN CLOB) RETURN INTEGER;
  PROCEDURE open(lob_loc IN OUT CLOB, open_mode IN BINARY_INTEGER);
  PROCEDURE close(lob_loc IN OUT CLOB);
  FUNCTION isopen(lob_loc IN CLOB) RETURN INTEGER;
  FUNCTION getlength(lob_loc IN CLOB) RETURN INTEGER;
  PROCEDURE append(dest_lob IN OUT CLOB, src_lob IN CLOB);
  PROCEDURE writeappend(lob_loc IN OUT CLOB, amount IN BINARY_INTEGER, buffer IN VARCHAR2);
  PROCEDURE write(lob_loc IN OUT CLOB, amount IN BINARY_INTEGER, offset IN INTEGER,
                  buffer IN VARCHAR2);
  PROCEDURE read(lob_loc IN CLOB, amount IN OUT BINARY_INTEGER, offset IN INTEGER,
                 buffer OUT VARCHAR2);
  FUNCTION substr(lob_loc IN CLOB, amount IN INTEGER DEFAULT 32767, offset IN INTEGER DEFAULT 1)
    RETURN VARCHAR2;
  FUNCTION instr(lob_loc IN CLOB, pattern IN VARCHAR2, offset IN INTEGER DEFAULT 1,
                 nth IN INTEGER DEFAULT 1) RETURN INTEGER;
  PROCEDURE copy(dest_lob IN OUT CLOB, src_lob IN CLOB, amount IN INTEGER,
                 dest_offset IN INTEGER DEFAULT 1, src_offset IN INTEGER DEFAULT 1);
  PROCEDURE trim(lob_loc IN OUT CLOB, newlen IN INTEGER);
  PROCEDURE erase(lob_loc IN OUT CLOB, amount IN OUT INTEGER, offset IN INTEGER DEFAULT 1);
  FUNCTION compare(lob_1 IN CLOB, lob_2 IN CLOB, amount IN INTEGER DEFAULT 18446744073709551615,
                   offset_1 IN INTEGER DEFAULT 1, offset_2 IN INTEGER DEFAULT 1) RETURN INTEGER;
END dbms_lob;)";

// The longest piece READ and SUBSTR hand out, in characters.
constexpr int64_t kMaxPiece = 32767;

[[noreturn]] void outOfRange(int argument) {
    throw OraError(21560,
                   "argument " + std::to_string(argument) + " is null, invalid, or out of range");
}

// A numeric argument, NULL as none.
std::optional<int64_t> amountArg(const Value& v) {
    if (v.isNull()) return std::nullopt;
    return numOf(v).truncToInt64Clamped();
}

// Character offset (from 1) to byte offset; past the end gives the text's size.
size_t byteOffset(std::string_view s, int64_t chars) {
    size_t i = 0;
    for (int64_t n = 1; n < chars && i < s.size(); ++n) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

// Writes `piece` over the text from character `offset`, padding with blanks up to it.
std::string overwrite(std::string text, int64_t offset, std::string_view piece) {
    const int64_t length = textLength(text);
    if (offset > length + 1) text.append(size_t(offset - length - 1), ' ');
    const size_t from = byteOffset(text, offset);
    const size_t to = byteOffset(std::string_view(text).substr(from), textLength(piece) + 1);
    text.replace(from, to, piece);
    return text;
}

void createTemporary(Frame&, Value* p, Value&) { p[0] = Value(); }
void freeTemporary(Frame&, Value* p, Value&) { p[0] = Value(); }
void noop(Frame&, Value*, Value&) {}

void isTemporary(Frame&, Value* p, Value& result) {
    if (!p[0].isNull()) result = Value::ofInt(1);
}

void isOpen(Frame&, Value*, Value& result) { result = Value::ofInt(0); }

void getLength(Frame&, Value* p, Value& result) {
    if (!p[0].isNull()) result = Value::ofNum(Number(textLength(strOf(p[0]))));
}

void appendLob(Frame&, Value* p, Value&) { p[0].appendStr(textArg(p[1])); }

void writeAppend(Frame&, Value* p, Value&) {
    const auto amount = amountArg(p[1]);
    const std::string buffer = textArg(p[2]);
    if (!amount || *amount < 1 || *amount > textLength(buffer)) outOfRange(2);
    p[0].appendStr(substr(buffer, 1, *amount));
}

void writeAt(Frame&, Value* p, Value&) {
    const auto amount = amountArg(p[1]), offset = amountArg(p[2]);
    const std::string buffer = textArg(p[3]);
    if (!amount || *amount < 1 || *amount > textLength(buffer)) outOfRange(2);
    if (!offset || *offset < 1) outOfRange(3);
    p[0] = Value::ofStr(overwrite(textArg(p[0]), *offset, substr(buffer, 1, *amount)));
}

// Reading at or past the end is NO_DATA_FOUND; `amount` comes back as what was read.
void readPiece(Frame&, Value* p, Value&) {
    const auto amount = amountArg(p[1]), offset = amountArg(p[2]);
    if (!amount || *amount < 1 || *amount > kMaxPiece) outOfRange(2);
    if (!offset || *offset < 1) outOfRange(3);
    const std::string text = textArg(p[0]);
    if (*offset > textLength(text)) throw oraError(1403);
    std::string piece = substr(text, *offset, *amount);
    p[1] = Value::ofInt(int32_t(textLength(piece)));
    p[3] = Value::ofStr(std::move(piece));
}

// Invalid amounts or offsets give NULL, as Oracle's SUBSTR does.
void substrOf(Frame&, Value* p, Value& result) {
    const auto amount = amountArg(p[1]), offset = amountArg(p[2]);
    if (p[0].isNull() || !amount || !offset || *amount < 1 || *amount > kMaxPiece || *offset < 1)
        return;
    result = Value::ofStr(substr(strOf(p[0]), *offset, *amount));
}

void instrOf(Frame&, Value* p, Value& result) {
    const auto offset = amountArg(p[2]), nth = amountArg(p[3]);
    if (p[0].isNull() || p[1].isNull() || !offset || !nth || *offset < 1 || *nth < 1) return;
    result = Value::ofNum(Number(instr(strOf(p[0]), strOf(p[1]), *offset, *nth)));
}

void copyPiece(Frame&, Value* p, Value&) {
    const auto amount = amountArg(p[2]), destOffset = amountArg(p[3]), srcOffset = amountArg(p[4]);
    if (!amount || *amount < 1) outOfRange(3);
    if (!destOffset || *destOffset < 1) outOfRange(4);
    if (!srcOffset || *srcOffset < 1) outOfRange(5);
    const std::string piece = substr(textArg(p[1]), *srcOffset, *amount);
    p[0] = Value::ofStr(overwrite(textArg(p[0]), *destOffset, piece));
}

void trimTo(Frame&, Value* p, Value&) {
    const auto newLength = amountArg(p[1]);
    if (!newLength || *newLength < 0) outOfRange(2);
    const std::string text = textArg(p[0]);
    if (*newLength > textLength(text))
        throw OraError(22926, "specified trim length is greater than current LOB value's length");
    p[0] = Value::ofStr(text.substr(0, byteOffset(text, *newLength + 1)));
}

// Blanks out `amount` characters from `offset`; `amount` comes back as the number erased.
void eraseRange(Frame&, Value* p, Value&) {
    const auto amount = amountArg(p[1]), offset = amountArg(p[2]);
    if (!amount || *amount < 1) outOfRange(2);
    if (!offset || *offset < 1) outOfRange(3);
    const std::string text = textArg(p[0]);
    const int64_t length = textLength(text);
    const int64_t erased = std::max<int64_t>(0, std::min(*amount, length - *offset + 1));
    if (erased > 0) p[0] = Value::ofStr(overwrite(text, *offset, std::string(size_t(erased), ' ')));
    p[1] = Value::ofNum(Number(erased));
}

// 0 when the compared pieces are equal, else -1 or 1; NULL for invalid arguments.
void compareLobs(Frame&, Value* p, Value& result) {
    const auto amount = amountArg(p[2]), offset1 = amountArg(p[3]), offset2 = amountArg(p[4]);
    if (p[0].isNull() || p[1].isNull() || !amount || !offset1 || !offset2 || *amount < 1 ||
        *offset1 < 1 || *offset2 < 1)
        return;
    const std::string a = substr(strOf(p[0]), *offset1, *amount);
    const std::string b = substr(strOf(p[1]), *offset2, *amount);
    const int c = compareText(a, b);
    result = Value::ofInt(c < 0 ? -1 : c > 0 ? 1 : 0);
}

}  // namespace

void registerDbmsLob() {
    NativePackage pkg;
    pkg.specSource = kSpec;
    pkg.bodies = {{"CREATETEMPORARY", createTemporary},
                  {"FREETEMPORARY", freeTemporary},
                  {"ISTEMPORARY", isTemporary},
                  {"OPEN", noop},
                  {"CLOSE", noop},
                  {"ISOPEN", isOpen},
                  {"GETLENGTH", getLength},
                  {"APPEND", appendLob},
                  {"WRITEAPPEND", writeAppend},
                  {"WRITE", writeAt},
                  {"READ", readPiece},
                  {"SUBSTR", substrOf},
                  {"INSTR", instrOf},
                  {"COPY", copyPiece},
                  {"TRIM", trimTo},
                  {"ERASE", eraseRange},
                  {"COMPARE", compareLobs}};
    registerNativePackage("DBMS_LOB", std::move(pkg));
}

}  // namespace ruvo::engine
