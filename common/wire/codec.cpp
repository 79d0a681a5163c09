// Byte layout of the ruvodb messages (docs/ruvodb-protocol.md): big-endian integers, strings as a
// u32 length and UTF-8 bytes, nullable texts with a leading presence byte. The Reader is the one
// place that touches received bytes; it refuses counts that the remaining bytes cannot hold
// before reserving anything.
#include "wire/codec.h"

#include "wire/limits.h"
#include "wire/ora_failure.h"

#include <type_traits>

namespace ruvo::dbwire {
namespace {

// Builds the text of a size error, for example "bind name of 200 exceeds the limit of 128".
std::string sizeText(std::string_view what, std::size_t size, std::size_t limit) {
    return std::string(what) + " of " + std::to_string(size) + " exceeds the limit of " +
           std::to_string(limit);
}

// A size equal to the limit passes; one more throws ORA-03106. Encoding and decoding both use
// this, and checkBind uses it to hold an array's element count to the array's own arraySize.
void checkSize(std::string_view what, std::size_t size, std::size_t limit) {
    if (size > limit) throw protocolError(sizeText(what, size, limit));
}

// Walks the string one sequence at a time. The lead byte gives the number of continuation bytes
// and the top bits of the code point. For example, C3 A9 gives a lead of 110xxxxx, so extra is 1
// and cp starts at 0x03; then (0x03 << 6) | 0x29 = 0xE9, which is accepted. Lead bytes 10xxxxxx
// and 11111xxx are refused.
bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else return false;
        // The last continuation byte sits at index i + extra, so that index must be below the
        // size; a sequence cut off at the end of the string fails here.
        if (i + extra >= s.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // kMin is indexed by the continuation count. C0 80 decodes to 0, which is below kMin[1] =
        // 0x80, so it is refused as overlong.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// Appends big-endian fields to a string it owns. A frame is built front to back, and bytes()
// exposes the buffer so encodeFrame can patch the header afterwards.
class Writer {
public:
    void u8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void u16(uint16_t v) { bigEndian(v, 2); }
    void u32(uint32_t v) { bigEndian(v, 4); }
    // The bits of the two's-complement value are written unchanged, so -1 goes out as FF FF FF FF.
    void i32(int32_t v) { bigEndian(static_cast<uint32_t>(v), 4); }
    void u64(uint64_t v) { bigEndian(v, 8); }
    void raw(std::string_view s) { out_.append(s); }
    // The length prefix counts bytes, not characters. Sizes are kept in range by checkLimits,
    // which encodeFrame runs before writing.
    void string(std::string_view s) {
        u32(static_cast<uint32_t>(s.size()));
        out_.append(s);
    }
    // A NULL is the single byte 00; "ab" is 01 00 00 00 02 61 62.
    void text(const Text& t) {
        u8(t ? 1 : 0);
        if (t) string(*t);
    }
    std::string& bytes() { return out_; }

private:
    // Writes the highest byte first: u16 0x0102 becomes 01 02.
    void bigEndian(uint64_t v, int n) {
        for (int k = n - 1; k >= 0; --k) out_.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    }
    std::string out_;
};

// Reads from a view it does not own, so the viewed bytes must outlive the reader. pos_ only
// advances through take(), which keeps pos_ at or below in_.size().
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}

    uint8_t u8() { return static_cast<uint8_t>(take(1)[0]); }
    uint16_t u16() { return static_cast<uint16_t>(bigEndian(2)); }
    uint32_t u32() { return static_cast<uint32_t>(bigEndian(4)); }
    // Reinterprets the four bytes as two's complement, mirroring Writer::i32.
    int32_t i32() { return static_cast<int32_t>(u32()); }
    uint64_t u64() { return bigEndian(8); }
    std::string_view raw(std::size_t n) { return take(n); }
    // The length is checked against the limit before take() checks it against the bytes left. The
    // bytes are then refused unless they are UTF-8, and only after that are they copied out.
    std::string string(std::string_view what, std::size_t limit) {
        uint32_t n = u32();
        checkSize(what, n, limit);
        std::string_view s = take(n);
        if (!validUtf8(s)) throw protocolError(std::string(what) + " is not valid UTF-8");
        return std::string(s);
    }
    // The flag accepts only 0 (NULL, with nothing following) or 1 (a string follows); any other
    // byte is a protocol error.
    Text text(std::string_view what, std::size_t limit) {
        uint8_t flag = u8();
        if (flag > 1) throw protocolError(std::string(what) + " has a bad NULL flag");
        if (flag == 0) return std::nullopt;
        return string(what, limit);
    }
    // An element count; each element needs at least minBytes more bytes.
    uint32_t count(std::string_view what, std::size_t limit, std::size_t minBytes) {
        uint32_t n = u32();
        checkSize(what, n, limit);
        // Each element needs at least minBytes, so a count is refused when it could not fit in
        // what remains. With 100 bytes left and minBytes 8, the bound is 12, so 13 fails. Dividing
        // avoids overflow in n * minBytes. A minBytes of 0 skips this check, and the caller bounds
        // the count itself.
        if (minBytes > 0 && n > (in_.size() - pos_) / minBytes)
            throw protocolError(std::string(what) + " is larger than the frame");
        return n;
    }
    std::size_t remaining() const { return in_.size() - pos_; }
    // Trailing bytes are refused, so a body must fill its frame exactly.
    void expectEnd() {
        if (pos_ != in_.size())
            throw protocolError(std::to_string(in_.size() - pos_) +
                                " unexpected bytes after the message");
    }

private:
    // The check compares n with the bytes left, not pos_ + n with the size, so a huge n cannot
    // wrap around. The subtraction cannot underflow because pos_ never passes the end.
    std::string_view take(std::size_t n) {
        if (n > in_.size() - pos_) throw protocolError("message ends early");
        std::string_view s = in_.substr(pos_, n);
        pos_ += n;
        return s;
    }
    // Reads the highest byte first: 00 00 01 00 reads as 256.
    uint64_t bigEndian(int n) {
        std::string_view s = take(static_cast<std::size_t>(n));
        uint64_t v = 0;
        for (char c : s) v = (v << 8) | static_cast<unsigned char>(c);
        return v;
    }
    std::string_view in_;
    std::size_t pos_ = 0;
};

// These checks cannot be made while the bytes are read: a non-empty name, type 247 with the
// Collection shape and only with it, and the per-shape bounds. decodePayload reaches them through
// checkLimits after the body is read.
void checkBind(const Bind& b) {
    if (b.name.empty()) throw protocolError("bind name is empty");
    checkSize("bind name", b.name.size(), kMaxNameBytes);
    const bool isCollectionType = b.type == ServerType::Collection;
    if (isCollectionType != (b.shape == BindShape::Collection))
        throw protocolError("bind " + b.name +
                            ": server type 247 goes with a collection and only with it");
    // A NULL value has no length, so it always passes.
    auto checkValue = [&](const Text& t) {
        if (t) checkSize("value of bind " + b.name, t->size(), kMaxValueBytes);
    };
    switch (b.shape) {
    case BindShape::Scalar: checkValue(b.value); break;
    case BindShape::Array:
        checkSize("array size of bind " + b.name, b.arraySize, kMaxArrayElements);
        // The limit here is the bind's own arraySize: with arraySize 10, an eleventh element
        // throws.
        checkSize("element count of bind " + b.name, b.elements.size(), b.arraySize);
        for (const Text& t : b.elements) checkValue(t);
        break;
    case BindShape::Collection:
        checkSize("object type name", b.objectType.size(), kMaxNameBytes);
        checkSize("element count of bind " + b.name, b.elements.size(), kMaxCollectionElements);
        for (const Text& t : b.elements) checkValue(t);
        break;
    }
}

void checkBinds(const std::vector<Bind>& binds) {
    checkSize("bind count", binds.size(), kMaxBinds);
    for (const Bind& b : binds) checkBind(b);
}

// Casting a byte straight to the enum would accept any value. Here only the listed enumerators are
// returned. A direction byte of 4, for example, throws "bind direction code 4 is unknown".
template <typename E>
E enumValue(uint8_t raw, std::initializer_list<E> allowed, std::string_view what) {
    for (E e : allowed)
        if (static_cast<uint8_t>(e) == raw) return e;
    throw protocolError(std::string(what) + " code " + std::to_string(raw) + " is unknown");
}

// The field order must match readBind exactly: name, direction, type as u16, shape, then the
// per-shape fields. Array and Collection binds end with an element count and their elements.
void writeBind(Writer& w, const Bind& b) {
    w.string(b.name);
    w.u8(static_cast<uint8_t>(b.direction));
    w.u16(static_cast<uint16_t>(b.type));
    w.u8(static_cast<uint8_t>(b.shape));
    switch (b.shape) {
    // A Scalar carries only its value, with no element count, which is why it returns instead of
    // breaking.
    case BindShape::Scalar: w.text(b.value); return;
    case BindShape::Array:
        w.u32(b.arraySize);
        w.u32(b.elementSize);
        break;
    case BindShape::Collection:
        w.string(b.objectType);
        w.u8(b.collectionNull ? 1 : 0);
        break;
    }
    w.u32(static_cast<uint32_t>(b.elements.size()));
    for (const Text& t : b.elements) w.text(t);
}

Bind readBind(Reader& r) {
    Bind b;
    b.name = r.string("bind name", kMaxNameBytes);
    b.direction =
        enumValue(r.u8(), {Direction::In, Direction::Out, Direction::InOut}, "bind direction");
    uint16_t type = r.u16();
    // The type is a 16-bit field, so it is checked against the three ServerType codes directly
    // rather than through enumValue, which takes a byte.
    if (type != 1 && type != 2 && type != 247)
        throw protocolError("server type " + std::to_string(type) + " is unknown");
    b.type = static_cast<ServerType>(type);
    b.shape = enumValue(r.u8(), {BindShape::Scalar, BindShape::Array, BindShape::Collection},
                        "bind shape");
    // Collections keep this limit; arrays replace it with kMaxArrayElements.
    std::size_t elementLimit = kMaxCollectionElements;
    switch (b.shape) {
    case BindShape::Scalar: b.value = r.text("bind value", kMaxValueBytes); return b;
    case BindShape::Array:
        b.arraySize = r.u32();
        b.elementSize = r.u32();
        elementLimit = kMaxArrayElements;
        break;
    case BindShape::Collection:
        b.objectType = r.string("object type name", kMaxNameBytes);
        {
            uint8_t isNull = r.u8();
            if (isNull > 1) throw protocolError("collection NULL flag is not 0 or 1");
            b.collectionNull = isNull == 1;
        }
        break;
    }
    // Each element needs at least its presence byte, so minBytes is 1. That also makes the reserve
    // below no larger than the frame can justify.
    uint32_t n = r.count("element count", elementLimit, 1);
    b.elements.reserve(n);
    for (uint32_t k = 0; k < n; ++k) b.elements.push_back(r.text("element value", kMaxValueBytes));
    return b;
}

std::vector<Bind> readBinds(Reader& r) {
    // The smallest bind takes 8 bytes: a 4-byte name length, direction, a 2-byte type and shape.
    // The count is therefore bounded by the remaining bytes divided by 8.
    uint32_t n = r.count("bind count", kMaxBinds, 8);
    std::vector<Bind> binds;
    binds.reserve(n);
    for (uint32_t k = 0; k < n; ++k) binds.push_back(readBind(r));
    return binds;
}

// The field order for each alternative must mirror the matching case of readBody.
void writeBody(Writer& w, const Message& message) {
    std::visit(
        [&w](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, Connect>) {
                // The magic goes out raw, with no length prefix; readBody compares exactly
                // kMagic.size() bytes.
                w.raw(kMagic);
                w.u16(m.version);
                w.string(m.service);
                w.string(m.user);
                w.string(m.password);
            } else if constexpr (std::is_same_v<T, Execute>) {
                w.string(m.text);
                w.u32(static_cast<uint32_t>(m.binds.size()));
                for (const Bind& b : m.binds) writeBind(w, b);
            } else if constexpr (std::is_same_v<T, Fetch>) {
                w.u32(m.cursor);
                w.u32(m.maxRows);
            } else if constexpr (std::is_same_v<T, CloseCursor>) {
                w.u32(m.cursor);
            } else if constexpr (std::is_same_v<T, Transaction>) {
                w.u8(static_cast<uint8_t>(m.op));
            } else if constexpr (std::is_same_v<T, Connected>) {
                w.u16(m.version);
                w.string(m.user);
                w.u64(m.sessionId);
            } else if constexpr (std::is_same_v<T, Executed>) {
                w.u64(m.rowCount);
                w.u32(static_cast<uint32_t>(m.outBinds.size()));
                for (const Bind& b : m.outBinds) writeBind(w, b);
                // The cursor and column list are present only when the flag is 1.
                w.u8(m.hasCursor ? 1 : 0);
                if (m.hasCursor) {
                    w.u32(m.cursor);
                    w.u32(static_cast<uint32_t>(m.columns.size()));
                    for (const std::string& c : m.columns) w.string(c);
                }
            } else if constexpr (std::is_same_v<T, Rows>) {
                w.u8(m.endOfData ? 1 : 0);
                w.u32(static_cast<uint32_t>(m.rows.size()));
                // The width is taken from the first row, or 0 when there are none. The values
                // follow row by row. checkLimits has already made every row as wide as the first.
                w.u32(m.rows.empty() ? 0 : static_cast<uint32_t>(m.rows.front().size()));
                for (const auto& row : m.rows)
                    for (const Text& t : row) w.text(t);
            } else if constexpr (std::is_same_v<T, ErrorReply>) {
                w.i32(m.code);
                w.string(m.message);
                w.i32(m.position);
            }
            // Cancel, Logoff and Done have no body.
        },
        message);
}

// type comes from an unchecked cast of the first byte. A byte that matches no case falls out of
// the switch to the throw at the end.
Message readBody(MessageType type, Reader& r) {
    switch (type) {
    case MessageType::Connect: {
        if (r.raw(kMagic.size()) != kMagic) throw protocolError("not a ruvodb client (bad magic)");
        Connect m;
        m.version = r.u16();
        m.service = r.string("service name", kMaxNameBytes);
        m.user = r.string("user name", kMaxNameBytes);
        m.password = r.string("password", kMaxPasswordBytes);
        return m;
    }
    case MessageType::Execute: {
        Execute m;
        m.text = r.string("statement text", kMaxStatementBytes);
        m.binds = readBinds(r);
        return m;
    }
    case MessageType::Fetch: {
        Fetch m;
        m.cursor = r.u32();
        m.maxRows = r.u32();
        return m;
    }
    case MessageType::CloseCursor: return CloseCursor{r.u32()};
    case MessageType::Transaction:
        return Transaction{
            enumValue(r.u8(),
                      {TransactionOp::Begin, TransactionOp::Commit, TransactionOp::Rollback},
                      "transaction operation")};
    case MessageType::Cancel: return Cancel{};
    case MessageType::Logoff: return Logoff{};
    case MessageType::Connected: {
        Connected m;
        m.version = r.u16();
        m.user = r.string("user name", kMaxNameBytes);
        m.sessionId = r.u64();
        return m;
    }
    case MessageType::Executed: {
        Executed m;
        m.rowCount = r.u64();
        m.outBinds = readBinds(r);
        uint8_t hasCursor = r.u8();
        if (hasCursor > 1) throw protocolError("cursor flag is not 0 or 1");
        m.hasCursor = hasCursor == 1;
        if (m.hasCursor) {
            m.cursor = r.u32();
            // Each column name needs at least its 4-byte length prefix, so minBytes is 4.
            uint32_t n = r.count("column count", kMaxColumns, 4);
            for (uint32_t k = 0; k < n; ++k)
                m.columns.push_back(r.string("column name", kMaxNameBytes));
        }
        return m;
    }
    case MessageType::Rows: {
        Rows m;
        uint8_t eod = r.u8();
        if (eod > 1) throw protocolError("end-of-data flag is not 0 or 1");
        m.endOfData = eod == 1;
        // Both counts use minBytes 0, because one count alone says nothing about size; the product
        // is checked below.
        uint32_t rows = r.count("row count", kMaxFetchRows, 0);
        uint32_t cols = r.count("column count", kMaxColumns, 0);
        // Rows with zero columns would cost no bytes, so a large row count could not be caught by
        // the frame-size check.
        if (rows > 0 && cols == 0) throw protocolError("rows without columns");
        // Each value needs at least its presence byte, so rows × cols bytes must remain. The
        // product is taken in 64 bits; 10000 rows of 1000 columns, for example, need 10,000,000
        // bytes left.
        if (uint64_t(rows) * cols > r.remaining())
            throw protocolError("row data is larger than the frame");
        m.rows.reserve(rows);
        for (uint32_t i = 0; i < rows; ++i) {
            std::vector<Text> row;
            row.reserve(cols);
            for (uint32_t k = 0; k < cols; ++k)
                row.push_back(r.text("column value", kMaxValueBytes));
            m.rows.push_back(std::move(row));
        }
        return m;
    }
    case MessageType::Done: return Done{};
    case MessageType::ErrorReply: {
        ErrorReply m;
        m.code = r.i32();
        m.message = r.string("error message", kMaxMessageBytes);
        m.position = r.i32();
        return m;
    }
    }
    // Reached for a type byte the switch does not name, such as 0x08.
    throw protocolError("message type " + std::to_string(static_cast<int>(type)) + " is unknown");
}

}  // namespace

// kTypes is indexed by the variant's alternative index, so its order must follow the alternatives
// of Message. The static_assert checks only that the counts agree.
MessageType typeOf(const Message& message) {
    static constexpr MessageType kTypes[] = {
        MessageType::Connect,     MessageType::Execute,     MessageType::Fetch,
        MessageType::CloseCursor, MessageType::Transaction, MessageType::Cancel,
        MessageType::Logoff,      MessageType::Connected,   MessageType::Executed,
        MessageType::Rows,        MessageType::Done,        MessageType::ErrorReply,
    };
    static_assert(std::size(kTypes) == std::variant_size_v<Message>);
    return kTypes[message.index()];
}

// Shared by encodeFrame before writing and decodePayload after reading. Alternatives not named
// here pass with no check.
void checkLimits(const Message& message) {
    std::visit(
        [](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, Connect>) {
                checkSize("service name", m.service.size(), kMaxNameBytes);
                checkSize("user name", m.user.size(), kMaxNameBytes);
                checkSize("password", m.password.size(), kMaxPasswordBytes);
            } else if constexpr (std::is_same_v<T, Execute>) {
                checkSize("statement text", m.text.size(), kMaxStatementBytes);
                checkBinds(m.binds);
            } else if constexpr (std::is_same_v<T, Fetch>) {
                // A fetch of 0 rows is refused outright; checkSize alone would let 0 through.
                if (m.maxRows == 0) throw protocolError("fetch of 0 rows");
                checkSize("fetch row count", m.maxRows, kMaxFetchRows);
            } else if constexpr (std::is_same_v<T, Executed>) {
                checkBinds(m.outBinds);
                checkSize("column count", m.columns.size(), kMaxColumns);
                for (const std::string& c : m.columns)
                    checkSize("column name", c.size(), kMaxNameBytes);
            } else if constexpr (std::is_same_v<T, Rows>) {
                checkSize("row count", m.rows.size(), kMaxFetchRows);
                for (const auto& row : m.rows) {
                    // Every row is compared with the first, so one row of a different width fails
                    // the whole message.
                    if (row.size() != m.rows.front().size())
                        throw protocolError("rows of different widths");
                    checkSize("column count", row.size(), kMaxColumns);
                    for (const Text& t : row)
                        if (t) checkSize("column value", t->size(), kMaxValueBytes);
                }
            } else if constexpr (std::is_same_v<T, ErrorReply>) {
                checkSize("error message", m.message.size(), kMaxMessageBytes);
            }
        },
        message);
}

// The header is written as 0 first, because the payload length is known only after the body is
// written. For Logoff, the buffer is 4 header bytes plus type byte 0x07, so the payload is 1 and
// the frame is 00 00 00 01 07.
std::string encodeFrame(const Message& message) {
    checkLimits(message);
    Writer w;
    w.u32(0);  // length, filled in below
    w.u8(static_cast<uint8_t>(typeOf(message)));
    writeBody(w, message);
    std::string& out = w.bytes();
    const std::size_t payload = out.size() - kHeaderBytes;
    // Each field can be within its limit while the sum still exceeds 16 MiB, so the whole payload
    // is checked too.
    checkSize("message size", payload, kMaxFrameBytes);
    for (int k = 0; k < 4; ++k)
        out[static_cast<std::size_t>(k)] = static_cast<char>((payload >> (8 * (3 - k))) & 0xFF);
    // Moves the bytes out of the Writer's buffer instead of copying them.
    return std::move(out);
}

uint32_t decodeHeader(std::string_view header) {
    // Only the first four bytes are read; a shorter header throws "message ends early" from
    // take().
    Reader r(header.substr(0, kHeaderBytes));
    uint32_t length = r.u32();
    // Every payload holds at least a type byte, so a length of 0 cannot be a frame.
    if (length == 0) throw protocolError("empty frame");
    checkSize("frame length", length, kMaxFrameBytes);
    return length;
}

// The steps run in a fixed order: type byte, body, a check that nothing is left over, then the
// shared limits. An empty payload throws "message ends early" at the type byte.
Message decodePayload(std::string_view payload) {
    Reader r(payload);
    auto type = static_cast<MessageType>(r.u8());
    Message m = readBody(type, r);
    r.expectEnd();
    checkLimits(m);
    return m;
}

}  // namespace ruvo::dbwire
