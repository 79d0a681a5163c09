// Colours chosen to stay readable on the source list's current-line yellow and orange; blue is
// left to the visited lines' line numbers.
#include "windows/plsql_highlighter.h"

namespace ruvo::frontend {

QTextCharFormat TokenFormat(TokenClass kind) {
    QTextCharFormat format;
    switch (kind) {
    case TokenClass::Keyword:
        format.setForeground(QColor(127, 0, 85));
        format.setFontWeight(QFont::Bold);
        break;
    case TokenClass::String: format.setForeground(QColor(163, 21, 21)); break;
    case TokenClass::Comment:
        format.setForeground(QColor(0, 120, 0));
        format.setFontItalic(true);
        break;
    case TokenClass::Number: format.setForeground(QColor(0, 110, 110)); break;
    }
    return format;
}

void PlsqlHighlighter::highlightBlock(const QString& text) {
    // A new document's blocks start with state -1.
    LexState state = qMax(previousBlockState(), 0);
    for (const Token& token : LexLine(text, state))
        setFormat(int(token.start), int(token.length), TokenFormat(token.kind));
    setCurrentBlockState(state);
}

}  // namespace ruvo::frontend
