// Frame headers and limits, and reassembly of frames split anywhere, bunched together, malformed,
// or fed again from inside a handler.
#include "protocol/protocol.h"
#include "testing/case_name.h"

#include <gtest/gtest.h>

namespace {

using namespace ruvo::protocol;

// ---- Sending ------------------------------------------------------------------------------------

struct FrameCase {
    const char* name;
    QString payload;
    QString header;
};

class FrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameTest, HeaderCountsUtf16BytesInUpperCaseHex) {
    EXPECT_EQ(FrameMessage(GetParam().payload, "MIREL.SetCommand"),
              GetParam().header + GetParam().payload);
}

INSTANTIATE_TEST_SUITE_P(
    Framing, FrameTest,
    ::testing::Values(FrameCase{"Target", msg::TARGET, "000C"},
                      FrameCase{"Debug", msg::DEBUG, "000A"}, FrameCase{"Stop", msg::STOP, "0008"},
                      FrameCase{"ContParam", JoinFields({msg::DBG_CONT_PARAM, 8192}), "0026"},
                      FrameCase{"SsnBeginReply",
                                JoinFields({msg::RE_RESULT, msg::SSN_BEGIN, status::OK}), "0028"},
                      FrameCase{"ThreeHundred", QString(300, u'x'), "0258"},
                      FrameCase{"JapaneseCountsTwoPerChar", QStringLiteral("終了しました。"),
                                "000E"},
                      FrameCase{"SurrogatePairCountsFour", QStringLiteral("\U0001F600"), "0004"},
                      FrameCase{"Largest", QString(32767, u'a'), "FFFE"}),
    ruvo::testing::CaseName());

TEST(Framing, OneCharacterTooLongIsRefused) {
    try {
        FrameMessage(QString(32768, u'a'), "NUBIS.SetCommand");
        FAIL() << "framed";
    } catch (const ruvo::Error& e) {
        EXPECT_EQ(e.number, -20001);
        EXPECT_EQ(e.source, "NUBIS.SetCommand");
        EXPECT_EQ(e.description, QStringLiteral("サイズが大きいため送信できません。"));
    }
}

// ---- Receiving ----------------------------------------------------------------------------------

class AssemblerTest : public ::testing::Test {
protected:
    // Feeds each arrival in turn; the handler records payloads and asks for more unless told to
    // stop at a given payload.
    void FeedAll(const QStringList& arrivals) {
        for (const QString& arrival : arrivals) assembler.Feed(arrival, record);
    }
    static QString Frames(const QStringList& payloads) {
        QString stream;
        for (const QString& p : payloads) stream += FrameMessage(p, "test");
        return stream;
    }

    FrameAssembler assembler{"MIREL.DataArival"};
    QStringList received;
    QString stopAt;
    FrameAssembler::PayloadHandler record = [this](const QString& payload) {
        received += payload;
        return payload != stopAt;
    };
};

TEST_F(AssemblerTest, SeveralFramesInOneArrivalAreAllHandledInOrder) {
    FeedAll({"000CTARGET000ADEBUG0008STOP"});
    EXPECT_EQ(received, (QStringList{"TARGET", "DEBUG", "STOP"}));
    EXPECT_EQ(assembler.pendingLength(), 0);
    EXPECT_TRUE(assembler.buffer().isEmpty());
}

TEST_F(AssemblerTest, PayloadSplitOverThreeArrivalsIsHandledOnceWhenComplete) {
    const QString frame = FrameMessage(JoinFields({msg::DBG_CONT_PARAM, 8192}), "test");
    assembler.Feed(frame.left(7), record);
    assembler.Feed(frame.mid(7, 9), record);
    EXPECT_TRUE(received.isEmpty());
    EXPECT_EQ(assembler.pendingLength(), 0x26);
    assembler.Feed(frame.mid(16), record);
    EXPECT_EQ(received, (QStringList{"DBG_CONT_PARAM\t8192"}));
}

// Every cut of the stream into two and into three arrivals gives the same payloads: this covers
// headers split after one, two and three characters, at the start and after a completed frame.
TEST_F(AssemblerTest, EveryCutOfTheStreamGivesTheSamePayloads) {
    const QStringList payloads{"TARGET", "RE_RESULT\tSSN_BEGIN\t", "行"};
    const QString stream = Frames(payloads);
    for (int i = 0; i <= stream.size(); ++i) {
        for (int j = i; j <= stream.size(); ++j) {
            FrameAssembler fresh("MIREL.DataArival");
            QStringList got;
            const auto collect = [&](const QString& p) {
                got += p;
                return true;
            };
            fresh.Feed(stream.left(i), collect);
            fresh.Feed(stream.mid(i, j - i), collect);
            fresh.Feed(stream.mid(j), collect);
            ASSERT_EQ(got, payloads) << "cuts at " << i << " and " << j;
        }
    }
}

TEST_F(AssemblerTest, OneCharacterPerArrival) {
    const QStringList payloads{"DEBUG", "0008", "x"};
    for (const QChar c : Frames(payloads)) assembler.Feed(QString(c), record);
    EXPECT_EQ(received, payloads);
}

struct HeaderCase {
    const char* name;
    QString arrival;
    QStringList payloads;
};

class HeaderReadingTest : public AssemblerTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderReadingTest, ReadsHexUntilTheFirstNonHexCharacter) {
    FeedAll({GetParam().arrival});
    EXPECT_EQ(received, GetParam().payloads);
}

INSTANTIATE_TEST_SUITE_P(
    Framing, HeaderReadingTest,
    ::testing::Values(HeaderCase{"LowerCase", "000cTARGET", {"TARGET"}},
                      HeaderCase{"StopsAtNonHex", "00cZTARGET", {"TARGET"}},
                      HeaderCase{"OddLengthTakesTheWholeLastChar", "0001AB", {"A"}},
                      HeaderCase{"ZeroAfterAFrameRaisesNothing", "0008STOP0000", {"STOP"}},
                      HeaderCase{"GarbageAfterAFrameIsDropped", "0008STOPzz0008STOP", {"STOP"}}),
    ruvo::testing::CaseName());

class BadHeaderTest : public AssemblerTest, public ::testing::WithParamInterface<QString> {};

TEST_P(BadHeaderTest, ZeroAtTheStartOfAFrameRaisesAndLeavesAUsableAssembler) {
    try {
        assembler.Feed(GetParam(), record);
        FAIL() << "accepted";
    } catch (const ruvo::Error& e) {
        EXPECT_EQ(e.number, -20002);
        EXPECT_EQ(e.source, "MIREL.DataArival");
        EXPECT_EQ(e.description, QStringLiteral("トークン解析に失敗しました。"));
    }
    EXPECT_TRUE(received.isEmpty());
    FeedAll({"0008STOP"});
    EXPECT_EQ(received, QStringList{"STOP"});
}

INSTANTIATE_TEST_SUITE_P(Framing, BadHeaderTest,
                         ::testing::Values(QString("0000"), QString("0000TARGET"), QString("STOP"),
                                           QString(" 00C TARGET"), QString("zzzz0008STOP")));

TEST_F(AssemblerTest, ZeroHeaderCompletedByALaterArrivalRaises) {
    FeedAll({"0008STOP00"});
    EXPECT_THROW(assembler.Feed("00", record), ruvo::Error);
}

TEST_F(AssemblerTest, HandlerReturningFalseLeavesTheRestForTheNextArrival) {
    stopAt = "STOP";
    FeedAll({"0008STOP000ADEBUG"});
    EXPECT_EQ(received, QStringList{"STOP"});
    FeedAll({""});
    EXPECT_EQ(received, (QStringList{"STOP", "DEBUG"}));
}

TEST_F(AssemblerTest, ResetForgetsAPartialFrame) {
    FeedAll({"000CTAR"});
    assembler.Reset();
    FeedAll({"000ADEBUG"});
    EXPECT_EQ(received, QStringList{"DEBUG"});
}

// A nested arrival handled inside a handler: the outer loop must neither repeat nor skip a payload.
TEST_F(AssemblerTest, NestedFeedDispatchesInStreamOrderEachPayloadOnce) {
    bool fedNested = false;
    const FrameAssembler::PayloadHandler nesting = [&](const QString& payload) {
        received += payload;
        if (!fedNested) {
            fedNested = true;
            assembler.Feed(Frames({"C"}) + Frames({"D"}).left(3), nesting);
        }
        return true;
    };
    assembler.Feed(Frames({"A", "B"}), nesting);
    EXPECT_EQ(received, (QStringList{"A", "B", "C"}));
    assembler.Feed(Frames({"D"}).mid(3), nesting);
    EXPECT_EQ(received, (QStringList{"A", "B", "C", "D"}));
}

TEST_F(AssemblerTest, StopInANestedFeedAlsoEndsTheOuterOne) {
    stopAt = "STOP";
    bool fedNested = false;
    const FrameAssembler::PayloadHandler nesting = [&](const QString& payload) {
        if (!fedNested) {
            fedNested = true;
            assembler.Feed(Frames({"E"}), nesting);
        }
        return record(payload);
    };
    assembler.Feed(Frames({"A", "STOP", "D"}), nesting);
    EXPECT_EQ(received, (QStringList{"STOP", "A"}))
        << "A is recorded after its nested feed returns";
    assembler.Feed("", nesting);
    EXPECT_EQ(received, (QStringList{"STOP", "A", "D", "E"}));
}

TEST_F(AssemblerTest, BytesSplitInsideAUtf8CharacterAreJoined) {
    const QByteArray wire = FrameMessage(QStringLiteral("終了しました。"), "test").toUtf8();
    for (int cut = 0; cut <= wire.size(); ++cut) {
        FrameAssembler fresh("TOVRA.PostData");
        QStringList got;
        const auto collect = [&](const QString& p) {
            got += p;
            return true;
        };
        fresh.FeedBytes(wire.left(cut), collect);
        fresh.FeedBytes(wire.mid(cut), collect);
        ASSERT_EQ(got, QStringList{QStringLiteral("終了しました。")}) << "cut at byte " << cut;
    }
}

}  // namespace
