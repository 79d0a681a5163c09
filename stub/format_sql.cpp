// Statement texts of the stub; see format_sql.h.
#include "format_sql.h"

#include <QStringList>

namespace ruvo::stub {

QString FormatSQL(const QString& sql) {
    QString text = sql;
    text.remove(u'\r');
    text.remove(u'\n');
    QString out;
    out.reserve(text.size() + text.count(u';'));
    bool inQuotes = false;
    for (const QChar c : text) {
        out += c;
        if (c == u'\'') inQuotes = !inQuotes;
        else if (c == u';' && !inQuotes) out += u'\n';
    }
    return out;
}

QString ParseErrorBlock(const QString& description) {
    QString commented = description;
    commented.replace(u'\n', QStringLiteral("\n--"));
    return QStringList{QStringLiteral("--以下の解析エラーが発生したためPL/SQLブロックを実行できません。"),
                       QStringLiteral("--PL/SQLブロックを書き換えました。"),
                       QStringLiteral("----") + commented, QStringLiteral("begin null; end; ")}
        .join(u'\n');
}

QString ParseErrorFallbackBlock() {
    return QStringLiteral("--解析エラーが発生したためPL/SQLブロックを実行できません。\nbegin null; end; ");
}

}  // namespace ruvo::stub
