// DBMS_OUTPUT buffer rules: disabled buffers drop text, limits raise ORU-10027 in ORA-20000,
// unterminated text is not returned, unread lines vanish at the next write after a read.
#include "runtime/output_buffer.h"

#include "values/ora_error.h"

#include <gtest/gtest.h>

namespace ruvo::engine {
namespace {

TEST(OutputBuffer, DisabledBufferDiscardsText) {
    OutputBuffer b;
    b.putLine("lost");
    b.enable(std::nullopt);
    EXPECT_FALSE(b.getLine());
}

TEST(OutputBuffer, PartialLineIsNotReturnedUntilTerminated) {
    OutputBuffer b;
    b.enable(std::nullopt);
    b.put("a");
    b.put("b");
    EXPECT_FALSE(b.getLine());
    b.newLine();
    EXPECT_EQ(b.getLine().value(), "ab");
}

TEST(OutputBuffer, LinesLeftAfterAReadAreDroppedByTheNextWrite) {
    OutputBuffer b;
    b.enable(std::nullopt);
    b.putLine("1");
    b.putLine("2");
    EXPECT_EQ(b.getLine().value(), "1");
    b.putLine("3");
    EXPECT_EQ(b.getLine().value(), "3");
}

TEST(OutputBuffer, LimitRaisesOru10027InsideOra20000) {
    OutputBuffer b;
    b.enable(2000);
    std::string line(999, 'x');
    b.putLine(line);
    b.putLine(line);
    try {
        b.putLine(line);
        FAIL() << "no overflow";
    } catch (const OraError& e) {
        EXPECT_EQ(e.formatted(), "ORA-20000: ORU-10027: buffer overflow, limit of 2000 bytes");
    }
}

TEST(OutputBuffer, DisableDropsBufferedLines) {
    OutputBuffer b;
    b.enable(std::nullopt);
    b.putLine("x");
    b.disable();
    b.enable(std::nullopt);
    EXPECT_FALSE(b.getLine());
}

}  // namespace
}  // namespace ruvo::engine
