// The agent's command line, read one character at a time as the front end writes it (see
// command_line.h). Token 1 is compared without regard to case because a hand-started agent may
// have been given "-debug"; everything else is taken literally.
#include "command_line.h"

#include "log/log.h"

namespace ruvo::agent {

namespace {

const QString kTokenizerTag = QStringLiteral("prvGetCommandLine");

}  // namespace

TokenizedCommandLine TokenizeCommandLine(const QString& commandLine) {
    TokenizedCommandLine result;
    QString token;
    bool inToken = false;  // a token has begun (even an empty quoted one)
    bool quoted = false;   // inside a token that opened with a double quote
    bool escaped = false;  // a backslash waits for the character it makes literal
    const qsizetype length = commandLine.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = commandLine[i];
        if (escaped) {
            token += c;
            escaped = false;
        } else if (c == u'\\') {
            escaped = true;
            inToken = true;
        } else if (c == u'"' && !inToken) {
            inToken = true;
            quoted = true;
        } else if (c == u'"') {
            // Closes the quoting; glued to a following character it ends the whole command line.
            quoted = false;
            if (i + 1 < length && commandLine[i + 1] != u' ') break;
        } else if (c == u' ' && !quoted) {
            if (inToken) result.tokens << token;
            token.clear();
            inToken = false;
        } else {
            token += c;
            inToken = true;
        }
    }
    if (inToken) result.tokens << token;
    if (quoted) result.problems << QStringLiteral("クォートが閉じられていない。");
    if (escaped) result.problems << QStringLiteral("エスケープが閉じられていない。");
    result.ok = result.problems.isEmpty();
    return result;
}

bool prvGetCommandLine(const QString& commandLine, QStringList& tokens) {
    const TokenizedCommandLine parsed = TokenizeCommandLine(commandLine);
    for (const QString& problem : parsed.problems) WriteLog(kTokenizerTag, problem);
    for (qsizetype i = 0; i < parsed.tokens.size(); ++i)
        WriteLog(kTokenizerTag,
                 QStringLiteral("parameter") + QString::number(i + 1) + u':' + parsed.tokens[i]);
    WriteLog(kTokenizerTag,
             parsed.ok ? QStringLiteral("result:True") : QStringLiteral("result:False"));
    tokens = parsed.tokens;
    return parsed.ok;
}

bool prvGetContext(const QStringList& tokens, qint32& port) {
    if (tokens.size() < 2) return false;
    if (tokens[0].compare(QStringLiteral("-DEBUG"), Qt::CaseInsensitive) != 0) {
        WriteLog(QStringLiteral("prvGetContext"),
                 QStringLiteral("ドライバプロセスから起動されていない。"));
        return false;
    }
    bool isNumber = false;
    const qint32 value = tokens[1].toInt(&isNumber);
    // 13 is the number a failed type conversion carries; the caller reports it and ends.
    if (!isNumber)
        throw Error(13, ProgramName() + QStringLiteral(".prvGetContext"),
                    QStringLiteral("型が一致しません。"));
    port = value;
    return true;
}

}  // namespace ruvo::agent
