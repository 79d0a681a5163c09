// Pure text helpers the agent uses to build PL/SQL and SQL from received values and to name
// program units in the local source store. None of them has side effects or fails: malformed text
// (an unterminated comment, a line without a full stop) is passed through by fixed rules.
#pragma once

#include <QString>

namespace ruvo::plsqltext {

// Fixed source keys: the anonymous block as shown in the front end, and the block the target
// agent runs.
inline const QString kLocalSourceKey = QStringLiteral("LOCALSOURCE");
inline const QString kEntryPointKey = QStringLiteral("ENTRYPOINT");

// Doubles every single quote, for the text of a PL/SQL string literal.
QString EscapeSqlText(const QString& text);

// Removes every complete /* */ comment, leaving nothing in its place. Markers count everywhere,
// inside quoted literals too; an unterminated "/*" and all after it stay.
QString StripBlockComments(const QString& text);

// One line without comments: block comments removed, the text split at CR LF pairs only (a lone
// CR or LF stays in its line), each line cut at its first "--" and followed by one space.
QString FlattenSql(const QString& text);

// owner + "@@" + name + "_" + namespace code with spaces made "_"; no trimming, no case change.
QString MakeSourceKey(const QString& owner, const QString& name, const QString& namespaceCode);

// Object types (quoted, comma-separated) that hold stored source for a namespace code "1", "2" or
// "3"; empty for any other code, which has no stored source. The code is compared exactly.
QString GetTypeList(const QString& namespaceCode);

// What follows two characters after the first full stop ("12. begin" gives "begin"); a line
// without one loses its first character.
QString StripLinePrefix(const QString& line);

}  // namespace ruvo::plsqltext
