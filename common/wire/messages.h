// The messages of the ruvodb protocol as plain values (docs/ruvodb-protocol.md has the byte
// layout). Values travel as text: VARCHAR2 as UTF-8, NUMBER in Oracle's canonical text form, so
// neither end converts numbers with less precision than the engine's. A missing text is NULL,
// which also covers Oracle's empty string.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ruvo::dbwire {

using Text = std::optional<std::string>;  // nullopt = NULL

enum class Direction : uint8_t { In = 1, Out = 2, InOut = 3 };

// Server type codes of bind parameters, as the database access interface numbers them.
enum class ServerType : uint16_t { Varchar2 = 1, Number = 2, Collection = 247 };

enum class BindShape : uint8_t {
    Scalar = 0,      // one value
    Array = 1,       // index-by table bound from the client (AddTable); elements 1..n in PL/SQL
    Collection = 2,  // object collection such as sys.dbms_debug_vc2coll
};

struct Bind {
    std::string name;  // without the colon, as written in the statement
    Direction direction = Direction::In;
    ServerType type = ServerType::Varchar2;
    BindShape shape = BindShape::Scalar;
    Text value;                  // Scalar
    std::vector<Text> elements;  // Array and Collection, in order
    uint32_t arraySize = 0;      // Array: element capacity
    uint32_t elementSize = 0;    // Array of VARCHAR2: bytes per element (0 = no limit)
    std::string objectType;      // Collection: e.g. "SYS.DBMS_DEBUG_VC2COLL"
    bool collectionNull = true;  // Collection: an atomically NULL collection

    bool operator==(const Bind&) const = default;
};

// ---- Client to server ------------------------------------------------------------------------

struct Connect {
    uint16_t version = 0;
    std::string service;  // upper case, as the socket is named
    std::string user;
    std::string password;
    bool operator==(const Connect&) const = default;
};

struct Execute {
    std::string text;
    std::vector<Bind> binds;
    bool operator==(const Execute&) const = default;
};

struct Fetch {
    uint32_t cursor = 0;
    uint32_t maxRows = 0;
    bool operator==(const Fetch&) const = default;
};

struct CloseCursor {
    uint32_t cursor = 0;
    bool operator==(const CloseCursor&) const = default;
};

enum class TransactionOp : uint8_t { Begin = 1, Commit = 2, Rollback = 3 };
struct Transaction {
    TransactionOp op = TransactionOp::Begin;
    bool operator==(const Transaction&) const = default;
};

// Sent while a statement runs: the server stops it with ORA-01013 and then discards this frame.
struct Cancel {
    bool operator==(const Cancel&) const = default;
};

struct Logoff {
    bool operator==(const Logoff&) const = default;
};

// ---- Server to client ------------------------------------------------------------------------

struct Connected {
    uint16_t version = 0;
    std::string user;  // the account name as stored (upper case)
    uint64_t sessionId = 0;
    bool operator==(const Connected&) const = default;
};

struct Executed {
    uint64_t rowCount = 0;
    std::vector<Bind> outBinds;  // every Out and InOut bind of the request, with its new value
    bool hasCursor = false;      // the statement was a query: fetch its rows with Fetch
    uint32_t cursor = 0;
    std::vector<std::string> columns;  // upper case, in select-list order
    bool operator==(const Executed&) const = default;
};

struct Rows {
    std::vector<std::vector<Text>> rows;  // each as wide as the query's column list
    bool endOfData = false;               // no row follows; the server has closed the cursor
    bool operator==(const Rows&) const = default;
};

struct Done {
    bool operator==(const Done&) const = default;
};

struct ErrorReply {
    int32_t code = 0;
    std::string message;  // full text, "ORA-nnnnn: ..."
    int32_t position = 0;
    bool operator==(const ErrorReply&) const = default;
};

using Message = std::variant<Connect, Execute, Fetch, CloseCursor, Transaction, Cancel, Logoff,
                             Connected, Executed, Rows, Done, ErrorReply>;

// The type byte of each message in a frame; fixed by the protocol document.
enum class MessageType : uint8_t {
    Connect = 0x01,
    Execute = 0x02,
    Fetch = 0x03,
    CloseCursor = 0x04,
    Transaction = 0x05,
    Cancel = 0x06,
    Logoff = 0x07,
    Connected = 0x81,
    Executed = 0x82,
    Rows = 0x83,
    Done = 0x84,
    ErrorReply = 0x85,
};

MessageType typeOf(const Message& message);

}  // namespace ruvo::dbwire
