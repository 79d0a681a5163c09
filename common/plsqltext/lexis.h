// PL/SQL's lexical classes of characters, for the scanners that read statements without parsing
// them (bind names, syntax colouring).
#pragma once

#include <QChar>

namespace ruvo::plsqltext {

inline bool isNameStart(QChar c) { return c.isLetter(); }
inline bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// The character that closes q'x...: the partner of a bracket, otherwise the same character.
inline QChar closingQuoteDelimiter(QChar open) {
    switch (open.unicode()) {
    case u'(': return u')';
    case u'[': return u']';
    case u'{': return u'}';
    case u'<': return u'>';
    default: return open;
    }
}

}  // namespace ruvo::plsqltext
