// The scan keeps a stack of open blocks. A block opens at DECLARE, at the IS or AS of a subprogram
// with a body or of a package, or at a BEGIN that no declarative part precedes; it closes at the
// END that is not END IF, END LOOP or END CASE. CASE opens a level of its own, which its END
// closes. While a block is in its declarative part, the first word of each declaration is a name.
#include "windows/declaration_scan.h"

#include "plsqltext/lexis.h"
#include "windows/plsql_tokens.h"

namespace ruvo::frontend {
namespace {

struct Word {
    QString text;  // upper case for names and keywords; punctuation as it is
    qint32 line = 0;
};

// The words and punctuation of the source outside comments and string literals.
QList<Word> Words(const QStringList& lines) {
    QList<Word> words;
    LexState state = kLexNormal;
    for (qint32 number = 1; number < lines.size(); ++number) {
        QString text = lines.at(number);
        for (const Token& token : LexLine(lines.at(number), state))
            if (token.kind == TokenClass::Comment || token.kind == TokenClass::String)
                text.replace(token.start, token.length, QString(token.length, u' '));
        for (qsizetype i = 0; i < text.size();) {
            const QChar c = text.at(i);
            if (c.isSpace()) {
                ++i;
            } else if (plsqltext::isNameStart(c)) {
                qsizetype end = i + 1;
                while (end < text.size() && plsqltext::isNameChar(text.at(end))) ++end;
                words.append({text.mid(i, end - i).toUpper(), number});
                i = end;
            } else if (c == u'"') {
                const qsizetype end = text.indexOf(u'"', i + 1);
                const qsizetype stop = end < 0 ? text.size() : end + 1;
                words.append({text.mid(i, stop - i), number});
                i = stop;
            } else {
                words.append({QString(c), number});
                ++i;
            }
        }
    }
    return words;
}

bool IsName(const QString& word) {
    return !word.isEmpty() && (word.at(0) == u'"' || plsqltext::isNameStart(word.at(0)));
}

// Words that start a declaration that declares no variable.
bool StartsOtherDeclaration(const QString& word) {
    static const QStringList kWords = {
        QStringLiteral("TYPE"),   QStringLiteral("SUBTYPE"),   QStringLiteral("CURSOR"),
        QStringLiteral("PRAGMA"), QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"),
        QStringLiteral("BEGIN"),  QStringLiteral("END"),       QStringLiteral("DECLARE"),
        QStringLiteral("CREATE"), QStringLiteral("PACKAGE"),   QStringLiteral("OVERRIDING"),
        QStringLiteral("MEMBER"), QStringLiteral("STATIC"),    QStringLiteral("CONSTRUCTOR"),
        QStringLiteral("MAP"),    QStringLiteral("ORDER"),     QStringLiteral("FINAL"),
    };
    return kWords.contains(word);
}

struct Block {
    qint32 start = 0;
    bool declaring = false;  // still in the declarative part
    bool isCase = false;     // a CASE level, which declares nothing
    bool package = false;
    QList<ScopedName> names;
};

}  // namespace

QList<ScopedName> NamesInScope(const QStringList& lines, qint32 line) {
    const QList<Word> words = Words(lines);
    QList<Block> open;
    // The names of the blocks open at `line`, taken when the scan passes it.
    QList<Block> atLine;
    bool taken = false;
    QList<ScopedName> parameters;  // of the subprogram whose IS or AS comes next
    bool packageNext = false;      // the next IS or AS opens a package
    bool subprogramNext = false;   // the next IS or AS opens a subprogram
    bool statementStart = true;    // the next word starts a declaration
    const auto take = [&] {
        if (!taken) atLine = open;
        taken = true;
    };
    for (qsizetype i = 0; i < words.size(); ++i) {
        const Word& word = words.at(i);
        if (word.line > line) take();
        const QString& w = word.text;
        const QString next = words.value(i + 1).text;
        const bool declaring = !open.isEmpty() && open.last().declaring;
        if (w == u";") {
            statementStart = true;
            // A subprogram declared without a body (a forward declaration, a specification).
            parameters.clear();
            subprogramNext = false;
            continue;
        }
        const bool startOfStatement = statementStart;
        statementStart = false;
        if (w == u"DECLARE") {
            open.append({word.line, true, false, false, {}});
            statementStart = true;
        } else if (w == u"PACKAGE") {
            packageNext = true;
        } else if ((w == u"PROCEDURE" || w == u"FUNCTION") && IsName(next)) {
            parameters.clear();
            subprogramNext = true;
            // The parameters: the first name after "(" and after each "," at depth 1.
            qsizetype j = i + 2;
            if (words.value(j).text == u"(") {
                int depth = 0;
                bool expectName = true;
                for (; j < words.size(); ++j) {
                    const QString& p = words.at(j).text;
                    if (p == u"(") {
                        ++depth;
                        if (depth == 1) expectName = true;
                        continue;
                    }
                    if (p == u")" && --depth == 0) break;
                    if (depth == 1 && p == u",") expectName = true;
                    else if (depth == 1 && expectName && IsName(p)) {
                        parameters.append({p, words.at(j).line, false});
                        expectName = false;
                    }
                }
                i = j;
            } else {
                i = i + 1;
            }
        } else if ((w == u"IS" || w == u"AS") && (packageNext || subprogramNext)) {
            // The declarative part of a subprogram with a body or of a package follows; the IS of
            // a cursor or a type, or one in a condition, comes without a head before it.
            if (next != u"LANGUAGE" && next != u"EXTERNAL") {
                open.append({word.line, true, false, packageNext, parameters});
                statementStart = true;
            }
            parameters.clear();
            packageNext = false;
            subprogramNext = false;
        } else if (w == u"BEGIN") {
            if (declaring) open.last().declaring = false;
            else open.append({word.line, false, false, false, {}});
            statementStart = true;
        } else if (w == u"CASE") {
            open.append({word.line, false, true, false, {}});
        } else if (w == u"END") {
            if (next == u"IF" || next == u"LOOP") {
                ++i;
            } else {
                if (next == u"CASE") ++i;
                if (!open.isEmpty()) open.removeLast();
            }
        } else if (declaring && startOfStatement && IsName(w) && !StartsOtherDeclaration(w) &&
                   next != u"EXCEPTION") {
            ScopedName name{w, word.line, open.last().package};
            if (word.line <= line) open.last().names.append(name);
        }
    }
    take();
    QList<ScopedName> names;
    for (const Block& block : atLine) {
        for (const ScopedName& name : block.names) {
            for (qsizetype k = 0; k < names.size(); ++k)
                if (names.at(k).name == name.name) names.removeAt(k--);
            names.append(name);
        }
    }
    return names;
}

}  // namespace ruvo::frontend
