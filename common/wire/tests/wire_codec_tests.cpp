// The protocol codec: every message survives a round trip; malformed and oversized frames are
// refused with ORA-03106 naming the broken rule; random bytes never crash or over-read.
#include "wire/codec.h"
#include "wire/limits.h"
#include "wire/ora_failure.h"

#include <gtest/gtest.h>

#include <random>

using namespace ruvo::dbwire;

namespace {

Bind scalar(std::string name, Direction d, ServerType t, Text v) {
    Bind b;
    b.name = std::move(name);
    b.direction = d;
    b.type = t;
    b.value = std::move(v);
    return b;
}

Bind array(std::string name, std::vector<Text> elements, uint32_t size) {
    Bind b;
    b.name = std::move(name);
    b.direction = Direction::Out;
    b.type = ServerType::Number;
    b.shape = BindShape::Array;
    b.arraySize = size;
    b.elementSize = 30;
    b.elements = std::move(elements);
    return b;
}

Bind collection(bool isNull, std::vector<Text> elements) {
    Bind b;
    b.name = "pcoll";
    b.direction = Direction::Out;
    b.type = ServerType::Collection;
    b.shape = BindShape::Collection;
    b.objectType = "SYS.DBMS_DEBUG_VC2COLL";
    b.collectionNull = isNull;
    b.elements = std::move(elements);
    return b;
}

std::string payloadOf(const Message& m) { return encodeFrame(m).substr(kHeaderBytes); }

int failureCode(const std::function<void()>& f, std::string* message = nullptr) {
    try {
        f();
    } catch (const OraFailure& e) {
        if (message) *message = e.message;
        return e.code;
    }
    return 0;
}

}  // namespace

class RoundTrip : public ::testing::TestWithParam<Message> {};

TEST_P(RoundTrip, DecodesToTheSameMessage) {
    const std::string frame = encodeFrame(GetParam());
    ASSERT_EQ(decodeHeader(frame), frame.size() - kHeaderBytes);
    EXPECT_EQ(decodePayload(std::string_view(frame).substr(kHeaderBytes)), GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    AllMessages, RoundTrip,
    ::testing::Values(
        Message(Connect{kProtocolVersion, "ORCL", "scott", "tiger ünïcode"}),
        Message(
            Execute{"begin :x := :y + 1; end;",
                    {scalar("x", Direction::Out, ServerType::Number, std::nullopt),
                     scalar("y", Direction::InOut, ServerType::Varchar2, std::string(4096, ' ')),
                     array("pline", {std::string("1"), std::nullopt, std::string(".5")}, 100),
                     collection(false, {std::string("a"), std::nullopt}), collection(true, {})}}),
        Message(Execute{"", {}}), Message(Fetch{7, 100}), Message(CloseCursor{7}),
        Message(Transaction{TransactionOp::Rollback}), Message(Cancel{}), Message(Logoff{}),
        Message(Connected{kProtocolVersion, "SCOTT", 1ull << 40}),
        Message(Executed{3,
                         {scalar("x", Direction::Out, ServerType::Number, std::string("-3.25"))},
                         true,
                         9,
                         {"TEXT", "LINE"}}),
        Message(Executed{0, {}, false, 0, {}}),
        Message(Rows{{{std::string("line 1"), std::nullopt},
                      {std::string("日本語"), std::string("2")}},
                     true}),
        Message(Rows{{}, false}), Message(Done{}),
        Message(ErrorReply{
            6550, "ORA-06550: line 1, column 7:\nPLS-00201: identifier 'X' must be declared", 7})));

// Payloads (type byte + body) that must be refused, each with a word of the expected message.
struct Malformed {
    const char* name;
    std::string payload;
    const char* expected;
};

class MalformedPayload : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedPayload, IsRefusedWithProtocolError) {
    std::string message;
    EXPECT_EQ(failureCode([&] { decodePayload(GetParam().payload); }, &message), 3106)
        << GetParam().name;
    EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
}

namespace {

std::string u32(uint32_t v) {
    return {char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
}
std::string str(const std::string& s) { return u32(uint32_t(s.size())) + s; }

// A valid Execute payload with one scalar bind, for mutating single fields.
std::string executeWithBind(uint8_t direction, uint16_t type, uint8_t shape,
                            const std::string& rest) {
    return std::string("\x02") + str("begin null; end;") + u32(1) + str("x") + char(direction) +
           char(type >> 8) + char(type & 0xFF) + char(shape) + rest;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedPayload,
    ::testing::Values(
        Malformed{"unknown type", std::string("\x42"), "unknown"},
        Malformed{"bad magic", std::string("\x01") + "RUVOXX" + std::string("\0\1", 2), "magic"},
        Malformed{"truncated connect", std::string("\x01RUVODB\0", 8), "ends early"},
        Malformed{"string longer than body", std::string("\x02") + u32(50) + "abc", "ends early"},
        Malformed{"statement over limit",
                  std::string("\x02") + u32(uint32_t(kMaxStatementBytes + 1)), "exceeds the limit"},
        Malformed{"bind count over limit", std::string("\x02") + str("x") + u32(1001),
                  "bind count"},
        Malformed{"bind count beyond body", std::string("\x02") + str("x") + u32(900),
                  "larger than the frame"},
        Malformed{"bad direction", executeWithBind(4, 1, 0, std::string("\0", 1)), "direction"},
        Malformed{"bad server type", executeWithBind(1, 3, 0, std::string("\0", 1)), "server type"},
        Malformed{"bad shape", executeWithBind(1, 1, 9, std::string("\0", 1)), "shape"},
        Malformed{"type 247 as scalar", executeWithBind(1, 247, 0, std::string("\0", 1)), "247"},
        Malformed{"bad null flag", executeWithBind(1, 1, 0, std::string("\x07")), "NULL flag"},
        Malformed{"value over limit", executeWithBind(1, 1, 0, "\x01" + u32(40000)),
                  "exceeds the limit"},
        Malformed{"more elements than array size",
                  executeWithBind(2, 2, 1, u32(1) + u32(0) + u32(2) + std::string("\0\0", 2)),
                  "element count"},
        Malformed{"empty bind name",
                  std::string("\x02") + str("x") + u32(1) + str("") + "\x01" +
                      std::string("\0\x01\0\0", 4),
                  "bind name is empty"},
        Malformed{"invalid utf-8", std::string("\x02") + str("\xC3\x28") + u32(0), "UTF-8"},
        Malformed{"overlong utf-8", std::string("\x02") + str("\xC0\xAF") + u32(0), "UTF-8"},
        Malformed{"trailing bytes", std::string("\x07xyz"), "unexpected bytes"},
        Malformed{"fetch of zero rows", std::string("\x03") + u32(1) + u32(0), "0 rows"},
        Malformed{"bad transaction op", std::string("\x05\x09"), "transaction"},
        Malformed{"rows without columns", std::string("\x83\x01") + u32(3) + u32(0),
                  "without columns"},
        Malformed{"rows beyond body", std::string("\x83\x01") + u32(10000) + u32(1000),
                  "larger than the frame"}),
    [](const auto& testCase) {
        std::string n = testCase.param.name;
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(FrameHeader, RefusesEmptyAndOversizedFrames) {
    EXPECT_EQ(failureCode([] { decodeHeader(u32(0)); }), 3106);
    EXPECT_EQ(failureCode([] { decodeHeader(u32(kMaxFrameBytes + 1)); }), 3106);
    // An HTTP request read as a header is a length of about 1.2 GB.
    EXPECT_EQ(failureCode([] { decodeHeader("GET "); }), 3106);
    EXPECT_EQ(decodeHeader(u32(kMaxFrameBytes)), kMaxFrameBytes);
}

TEST(Limits, EncodingRefusesWhatDecodingWouldRefuse) {
    Execute tooLong{std::string(kMaxStatementBytes + 1, 'x'), {}};
    EXPECT_EQ(failureCode([&] { encodeFrame(tooLong); }), 3106);
    Execute tooMany{"x",
                    std::vector<Bind>(kMaxBinds + 1, scalar("b", Direction::In,
                                                            ServerType::Varchar2, std::nullopt))};
    EXPECT_EQ(failureCode([&] { encodeFrame(tooMany); }), 3106);
    Execute bigValue{"x",
                     {scalar("b", Direction::In, ServerType::Varchar2,
                             std::string(kMaxValueBytes + 1, 'v'))}};
    EXPECT_EQ(failureCode([&] { encodeFrame(bigValue); }), 3106);
    Execute atLimit{"x",
                    {scalar("b", Direction::In, ServerType::Varchar2,
                            std::string(kMaxValueBytes, 'v'))}};
    EXPECT_NO_THROW(decodePayload(payloadOf(atLimit)));
}

TEST(Limits, ARequestOverTheFrameSizeIsRefusedBeforeSending) {
    // 600 binds of 32 KB each stay within every per-field limit but not within one frame.
    std::vector<Bind> binds;
    for (int k = 0; k < 600; ++k)
        binds.push_back(scalar("b" + std::to_string(k), Direction::In, ServerType::Varchar2,
                               std::string(kMaxValueBytes, 'v')));
    std::string message;
    EXPECT_EQ(failureCode([&] { encodeFrame(Execute{"x", binds}); }, &message), 3106);
    EXPECT_NE(message.find("message size"), std::string::npos);
}

// Random bytes, and valid messages with random bytes flipped or cut off: each decode either
// succeeds or throws ORA-03106, and never reads outside its input (checked by the sanitizer build).
TEST(RandomInput, NeverCrashesAndOnlyFailsWithProtocolErrors) {
    std::mt19937 rng(20261213);
    const std::string seeds[] = {
        payloadOf(Execute{"begin :a := 1; end;",
                          {array("p", {std::string("1"), std::nullopt}, 4),
                           collection(false, {std::string("z")})}}),
        payloadOf(Rows{{{std::string("a"), std::nullopt}}, false}),
        payloadOf(Connect{kProtocolVersion, "ORCL", "u", "p"}),
        payloadOf(ErrorReply{1, "ORA-00001: x", 0}),
    };
    int decoded = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string input;
        if (round % 4 == 0) {
            input.resize(rng() % 64);
            for (char& c : input) c = static_cast<char>(rng());
        } else {
            input = seeds[rng() % std::size(seeds)];
            for (int flips = 1 + rng() % 3; flips > 0 && !input.empty(); --flips)
                input[rng() % input.size()] = static_cast<char>(rng());
            if (rng() % 3 == 0) input.resize(rng() % (input.size() + 1));
        }
        try {
            decodePayload(input);
            ++decoded;
        } catch (const OraFailure& e) {
            ASSERT_EQ(e.code, 3106) << e.message;
        }
    }
    EXPECT_GT(decoded, 0);  // some mutations land in values and still decode
}
