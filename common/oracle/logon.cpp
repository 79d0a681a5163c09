// Splitting of logon texts, shared by the drivers and the settings that hold a whole logon.
#include "oracle/logon.h"

#include "oracle/database_error.h"

namespace ruvo::oracle {
namespace {

QString unquoted(const QString& text) {
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        return text.mid(1, text.size() - 2);
    return text;
}

// Position of the last c outside double quotes, -1 when none.
qsizetype lastOutsideQuotes(const QString& text, QChar c) {
    qsizetype found = -1;
    bool quoted = false;
    for (qsizetype k = 0; k < text.size(); ++k) {
        if (text.at(k) == u'"') quoted = !quoted;
        else if (!quoted && text.at(k) == c) found = k;
    }
    return found;
}

}  // namespace

Credentials SplitCredentials(const QString& connect) {
    const qsizetype slash = connect.indexOf(u'/');
    if (slash < 0) return {connect.trimmed(), QString()};
    return {connect.left(slash).trimmed(), connect.mid(slash + 1)};
}

Logon ParseLogon(const QString& text) {
    const qsizetype at = lastOutsideQuotes(text, u'@');
    Logon logon;
    logon.credentials = SplitCredentials(at < 0 ? text : text.left(at));
    logon.credentials.password = unquoted(logon.credentials.password);
    if (at >= 0) logon.connectIdentifier = text.mid(at + 1).trimmed();
    if (logon.credentials.user.isEmpty())
        throwInvalidCall(QStringLiteral("the logon names no user"));
    return logon;
}

}  // namespace ruvo::oracle
