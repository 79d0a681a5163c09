// The statement texts the stub rewrites or composes: the host's statement laid out one statement
// per line before it runs under the debugger (so the debugger's line numbers match what the
// developer sees), and the two harmless blocks that stand in for a statement that does not
// compile, carrying the compiler's message as comments.
#pragma once

#include <QString>

namespace ruvo::stub {

// Ends the line after each ';' of the code and lays the rest out as one line: a line break (CR LF,
// LF or CR) becomes a blank, so that words on both sides stay apart. A break inside a quoted
// literal or name is kept, since it is part of the value, and the break that ends a "--" comment
// stays a line feed, since otherwise the comment would swallow the code after it. Semicolons in
// literals, quoted names and comments end no line.
QString FormatSQL(const QString& sql);

// The block that runs in place of a statement that did not compile: two comment lines, the
// error's description as comment lines (its first line therefore starts with four hyphens), and
// an empty block.
QString ParseErrorBlock(const QString& description);

// The last resort when even ParseErrorBlock does not compile (a description that breaks out of
// its comments cannot, but the database decides).
QString ParseErrorFallbackBlock();

}  // namespace ruvo::stub
