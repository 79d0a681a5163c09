// Bounded random input for frame assembly and field handling: valid streams cut at random points
// (with random nested feeding) must come out exactly as sent; mutated streams and arbitrary texts
// must never crash, and the only error allowed is the bad-header error. The seed is fixed so a
// failure reproduces; the libFuzzer target under fuzz/ explores further.
#include "protocol/protocol.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using namespace ruvo::protocol;

// Characters that matter to the protocol: delimiters, escapes, hex digits, line breaks, wide and
// surrogate-pair characters.
const QString kAlphabet = QStringLiteral("\t\\tT0aFfgZ \r\n9行\U0001F600");

class RandomInput : public ::testing::Test {
protected:
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    QString RandomText(int maxChars) {
        QString text;
        const int n = Uniform(0, maxChars);
        for (int i = 0; i < n; ++i) text += kAlphabet.mid(Uniform(0, int(kAlphabet.size()) - 1), 1);
        return text;
    }
    // Cuts text at random points; an arrival may be empty.
    QStringList RandomArrivals(const QString& text) {
        QStringList arrivals;
        qsizetype at = 0;
        while (at < text.size()) {
            const int n = Uniform(0, 12);
            arrivals += text.mid(at, n);
            at += n;
        }
        return arrivals;
    }

    std::mt19937 rng{20260213};
};

TEST_F(RandomInput, ValidStreamsComeOutAsSentWhateverTheCutsAndNesting) {
    for (int round = 0; round < 2000; ++round) {
        QStringList sent;
        QString stream;
        for (int i = Uniform(1, 6); i > 0; --i) {
            QString payload = RandomText(40);
            if (payload.isEmpty()) payload = "x";
            sent += payload;
            stream += FrameMessage(payload, "test");
        }
        QStringList arrivals = RandomArrivals(stream);
        FrameAssembler assembler("MIREL.DataArival");
        QStringList received;
        // Like a handler whose send yields to the event loop, it sometimes takes the next arrival
        // itself.
        FrameAssembler::PayloadHandler handler = [&](const QString& payload) {
            received += payload;
            if (!arrivals.isEmpty() && Uniform(0, 2) == 0)
                assembler.Feed(arrivals.takeFirst(), handler);
            return true;
        };
        while (!arrivals.isEmpty()) assembler.Feed(arrivals.takeFirst(), handler);
        ASSERT_EQ(received, sent) << "round " << round;
        EXPECT_EQ(assembler.pendingLength(), 0);
        EXPECT_TRUE(assembler.buffer().isEmpty());
    }
}

TEST_F(RandomInput, MutatedStreamsNeverCrashAndRaiseOnlyTheHeaderError) {
    for (int round = 0; round < 5000; ++round) {
        QString stream;
        for (int i = Uniform(1, 4); i > 0; --i)
            stream += FrameMessage(RandomText(20) + "x", "test");
        for (int i = Uniform(1, 4); i > 0; --i) {
            const int at = Uniform(0, int(stream.size()));
            switch (Uniform(0, 2)) {
            case 0: stream.insert(at, RandomText(3)); break;
            case 1: stream.remove(at, Uniform(1, 3)); break;
            default: stream.replace(at, 1, RandomText(1)); break;
            }
        }
        FrameAssembler assembler("NUBIS.DataArival");
        for (const QString& arrival : RandomArrivals(stream)) {
            try {
                assembler.Feed(arrival, [&](const QString& payload) {
                    EXPECT_FALSE(payload.isEmpty());
                    return Uniform(0, 9) != 0;
                });
            } catch (const ruvo::Error& e) {
                ASSERT_EQ(e.number, kErrBadHeader) << "round " << round;
                ASSERT_EQ(e.source, "NUBIS.DataArival");
            }
            ASSERT_GE(assembler.pendingLength(), 0);
            ASSERT_LE(assembler.pendingLength(), 0xFFFF);
            if (assembler.pendingLength() == 0) {
                ASSERT_LT(assembler.buffer().size(), 4) << "round " << round;
            }
        }
    }
}

TEST_F(RandomInput, FieldsRoundTripAndArbitraryTextsSplitToTheAskedCount) {
    for (int round = 0; round < 10000; ++round) {
        const QString text = RandomText(30);
        ASSERT_EQ(DecodeField(EncodeField(text)), text);
        ASSERT_FALSE(EncodeField(text).contains(kFieldDelimiter));

        QStringList fields;
        for (int i = Uniform(1, 6); i > 0; --i) fields += RandomText(8);
        const QList<QVariant> values(fields.begin(), fields.end());
        ASSERT_EQ(SplitFields(JoinFields(values), int(fields.size()) - 1), fields);

        const int lastIndex = Uniform(-1, 6);
        ASSERT_EQ(SplitFields(text, lastIndex, kFieldDelimiter, Uniform(-1, 3)).size(),
                  lastIndex + 1);
        GetFirstField(text);
    }
}

}  // namespace
