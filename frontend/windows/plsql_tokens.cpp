// A small hand-written scanner: PL/SQL's lexical rules for comments, string literals (with
// doubled quotes), alternative quoting q'x...x' and numeric literals are all local, so one pass
// over a line with the carried-over state is enough.
#include "windows/plsql_tokens.h"

#include "plsqltext/lexis.h"

#include <QSet>

namespace ruvo::frontend {
namespace {

// Accepts only the ASCII digits 0 to 9, unlike QChar::isDigit, which also accepts digits of other
// scripts.
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Packs a q-quote state: kInQuote sits in the low byte and the closing character's UTF-16 code
// from bit 8 up, so QuoteState(']') is 3 | (0x5D << 8) = 0x5D03, and it never equals kLexNormal,
// kInComment or kInString.
LexState QuoteState(QChar close) { return kInQuote | (LexState(close.unicode()) << 8); }
// Reverses QuoteState: the right shift drops the low byte that holds kInQuote and leaves the
// closing character's code.
QChar QuoteClose(LexState state) { return QChar(char16_t(state >> 8)); }

// Scans an open construct from `i`; answers where it ends (after its closing characters) or the
// line's length with `state` left open.
qsizetype ScanOpen(const QString& line, qsizetype i, LexState& state) {
    // `i` is the first character after the opening characters, or 0 when the construct began on an
    // earlier line.
    const qsizetype n = line.size();
    if (state == kInComment) {
        const qsizetype end = line.indexOf(QStringLiteral("*/"), i);
        if (end < 0) return n;
        state = kLexNormal;
        return end + 2;
    }
    if (state == kInString) {
        while (i < n) {
            if (line.at(i) == u'\'') {
                // Two quotes in a row are an escaped quote inside the literal, not its end. In
                // 'it''s' the scan skips the pair and stops at the last quote.
                if (i + 1 < n && line.at(i + 1) == u'\'') {
                    i += 2;
                    continue;
                }
                state = kLexNormal;
                return i + 1;
            }
            ++i;
        }
        // The line ends inside the literal, so `state` stays kInString.
        return n;
    }
    // Every state other than kInComment and kInString is read as a q-quote, with its closing
    // character taken from the bits above the low byte.
    const QChar close = QuoteClose(state);
    // The loop stops one character early because the end needs two characters: the closing
    // character and then a quote. With close ']' the literal ends at the first "]'".
    for (; i + 1 < n; ++i) {
        if (line.at(i) == close && line.at(i + 1) == u'\'') {
            state = kLexNormal;
            return i + 2;
        }
    }
    // No closing pair on this line, so `state` is left as it is and the next line goes on with the
    // same closing character.
    return n;
}

// Called at the first digit, or just after a leading '.'. Returns the index just past the literal:
// digits, then an optional fraction or a bare trailing dot, then an optional exponent, then an
// optional f/F/d/D suffix.
qsizetype ScanNumber(const QString& line, qsizetype i) {
    const qsizetype n = line.size();
    while (i < n && IsDigit(line.at(i))) ++i;
    // A '.' is a decimal point only when a digit follows it, as in "1.5".
    if (i + 1 < n && line.at(i) == u'.' && IsDigit(line.at(i + 1))) {
        ++i;
        while (i < n && IsDigit(line.at(i))) ++i;
    } else if (i < n && line.at(i) == u'.' && !(i + 1 < n && line.at(i + 1) == u'.')) {
        // A bare trailing dot is taken only when another '.' does not follow it. For "1..10" the
        // number stops at "1" and leaves both dots.
        ++i;  // "1." is a number; "1..10" is a range
    }
    // The exponent is consumed only when at least one digit follows the 'e' and its optional sign.
    // For "1e+" the scan stays at the 'e', and the literal is just "1".
    if (i < n && (line.at(i) == u'e' || line.at(i) == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (line.at(j) == u'+' || line.at(j) == u'-')) ++j;
        if (j < n && IsDigit(line.at(j))) {
            i = j;
            while (i < n && IsDigit(line.at(i))) ++i;
        }
    }
    // The suffix counts only when no name character follows it. For "1day" the 'd' is followed by
    // 'a', so the number is "1" and "day" is scanned later as a name.
    if (i < n && QStringLiteral("fFdD").contains(line.at(i)) &&
        !(i + 1 < n && plsqltext::isNameChar(line.at(i + 1))))
        ++i;
    return i;
}

}  // namespace

// Matches on the upper-cased word, so "begin", "Begin" and "BEGIN" are all keywords.
bool IsPlsqlKeyword(QStringView word) {
    // The set is built once, on the first call, through a function-local static; C++ makes that
    // first initialisation thread-safe.
    static const QSet<QString> keywords = [] {
        QSet<QString> set;
        for (const char* w : {"ACCESSIBLE",
                              "AGGREGATE",
                              "ALL",
                              "ALTER",
                              "AND",
                              "ANY",
                              "ARRAY",
                              "AS",
                              "ASC",
                              "AT",
                              "AUTHID",
                              "AUTONOMOUS_TRANSACTION",
                              "BEGIN",
                              "BETWEEN",
                              "BINARY_INTEGER",
                              "BODY",
                              "BOOLEAN",
                              "BULK",
                              "BY",
                              "BYTE",
                              "CASE",
                              "CHAR",
                              "CHECK",
                              "CLOB",
                              "CLOSE",
                              "COLLECT",
                              "COMMIT",
                              "CONSTANT",
                              "CONSTRAINT",
                              "CONTINUE",
                              "CREATE",
                              "CURRENT",
                              "CURSOR",
                              "DATE",
                              "DECIMAL",
                              "DECLARE",
                              "DEFAULT",
                              "DEFINER",
                              "DELETE",
                              "DESC",
                              "DETERMINISTIC",
                              "DISTINCT",
                              "DROP",
                              "EDITIONABLE",
                              "ELSE",
                              "ELSIF",
                              "END",
                              "EXCEPTION",
                              "EXCEPTION_INIT",
                              "EXECUTE",
                              "EXISTS",
                              "EXIT",
                              "EXTEND",
                              "FALSE",
                              "FETCH",
                              "FOR",
                              "FORALL",
                              "FROM",
                              "FUNCTION",
                              "GOTO",
                              "GROUP",
                              "HAVING",
                              "IF",
                              "IMMEDIATE",
                              "IN",
                              "INDEX",
                              "INSERT",
                              "INTEGER",
                              "INTERSECT",
                              "INTO",
                              "IS",
                              "JOIN",
                              "LIKE",
                              "LIMIT",
                              "LOOP",
                              "MERGE",
                              "MINUS",
                              "NOCOPY",
                              "NOT",
                              "NULL",
                              "NUMBER",
                              "OF",
                              "ON",
                              "OPEN",
                              "OR",
                              "ORDER",
                              "OTHERS",
                              "OUT",
                              "PACKAGE",
                              "PARALLEL_ENABLE",
                              "PIPELINED",
                              "PIPE",
                              "PLS_INTEGER",
                              "PRAGMA",
                              "PRIOR",
                              "PROCEDURE",
                              "RAISE",
                              "RAISE_APPLICATION_ERROR",
                              "RANGE",
                              "RECORD",
                              "REF",
                              "REPLACE",
                              "RESULT_CACHE",
                              "RETURN",
                              "RETURNING",
                              "REVERSE",
                              "ROLLBACK",
                              "ROWTYPE",
                              "SAVEPOINT",
                              "SELECT",
                              "SERIALLY_REUSABLE",
                              "SET",
                              "SQL",
                              "SUBTYPE",
                              "TABLE",
                              "THEN",
                              "TIMESTAMP",
                              "TO",
                              "TRIGGER",
                              "TRUE",
                              "TYPE",
                              "UNION",
                              "UPDATE",
                              "USING",
                              "VALUES",
                              "VARCHAR",
                              "VARCHAR2",
                              "VARRAY",
                              "VIEW",
                              "WHEN",
                              "WHERE",
                              "WHILE",
                              "WITH",
                              "WORK"})
            set.insert(QLatin1String(w));
        return set;
    }();
    // Each lookup copies the word and upper-cases the copy before searching the set.
    return keywords.contains(word.toString().toUpper());
}

QList<Token> LexLine(const QString& line, LexState& state) {
    QList<Token> tokens;
    const qsizetype n = line.size();
    qsizetype i = 0;
    // Scans the rest of an open construct from the current `i`, which the caller has already moved
    // past the opening characters. The token starts at `start`, so it covers the opening
    // characters too. Both `i` and `state` are updated.
    const auto open = [&](qsizetype start, TokenClass kind) {
        const qsizetype end = ScanOpen(line, i, state);
        tokens.append({start, end - start, kind});
        i = end;
    };
    // A line that starts inside a construct first gets a token from column 0 to that construct's
    // end, or to the end of the line.
    if (state != kLexNormal)
        open(0, state == kInComment ? TokenClass::Comment : TokenClass::String);
    while (i < n) {
        const QChar c = line.at(i);
        const QChar next = i + 1 < n ? line.at(i + 1) : QChar();
        if (c == u'-' && next == u'-') {
            // A "--" comment runs to the end of the line and leaves `state` as it is, so the next
            // line is not inside it.
            tokens.append({i, n - i, TokenClass::Comment});
            break;
        }
        if (c == u'/' && next == u'*') {
            const qsizetype start = i;
            i += 2;
            state = kInComment;
            open(start, TokenClass::Comment);
            continue;
        }
        if (c == u'\'') {
            // `i` is moved past the opening quote, so ScanOpen does not stop at it.
            const qsizetype start = i++;
            state = kInString;
            open(start, TokenClass::String);
            continue;
        }
        if (c == u'"') {  // a quoted identifier: plain, and nothing inside it is a keyword
            const qsizetype end = line.indexOf(u'"', i + 1);
            // An unclosed quoted identifier uses up the rest of the line, but no state is carried
            // to the next line.
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (plsqltext::isNameStart(c)) {
            const qsizetype start = i;
            // q'x...x', nq'x...x' and n'...' are literals, not identifiers.
            qsizetype p = i;
            // An n or N counts as a prefix only when a q or a quote follows it. Otherwise `p`
            // stays at `i`, and the checks below look at the word itself.
            if ((line.at(p) == u'n' || line.at(p) == u'N') && p + 1 < n &&
                (line.at(p + 1) == u'q' || line.at(p + 1) == u'Q' || line.at(p + 1) == u'\''))
                ++p;
            // A delimiter that is whitespace does not start a q-quote. For "nq'[ab]'" `start` is
            // 0, `p` is 1 and `i` becomes 4, just past the '['.
            if ((line.at(p) == u'q' || line.at(p) == u'Q') && p + 2 < n &&
                line.at(p + 1) == u'\'' && !line.at(p + 2).isSpace()) {
                i = p + 3;
                state = QuoteState(plsqltext::closingQuoteDelimiter(line.at(p + 2)));
                open(start, TokenClass::String);
                continue;
            }
            // `p > i` holds only when an n prefix was taken. So "n'x'" is a string, while a lone
            // "q'" with whitespace after it falls through and is read as a name.
            if (p > i && line.at(p) == u'\'') {
                i = p + 1;
                state = kInString;
                open(start, TokenClass::String);
                continue;
            }
            while (i < n && plsqltext::isNameChar(line.at(i))) ++i;
            // Only keywords get a token. Other names are left plain.
            if (IsPlsqlKeyword(QStringView(line).mid(start, i - start)))
                tokens.append({start, i - start, TokenClass::Keyword});
            continue;
        }
        // Without this check, the ".10" of "1..10" would start a number at its second dot. The 10
        // is still coloured when the scan reaches its digit.
        const bool afterRange = i > 0 && line.at(i - 1) == u'.';  // the 10 of 1..10
        if (IsDigit(c) || (c == u'.' && IsDigit(next) && !afterRange)) {
            const qsizetype start = i;
            // For a leading dot, as in ".5", the dot is skipped before the call, so ScanNumber
            // reads the fraction digits in its first loop.
            i = ScanNumber(line, c == u'.' ? i + 1 : i);
            tokens.append({start, i - start, TokenClass::Number});
            continue;
        }
        // Any other character, such as an operator, punctuation or whitespace, stays plain.
        ++i;
    }
    return tokens;
}

}  // namespace ruvo::frontend
