// The tokeniser keeps the stub's quoting rule: only a token that begins with a double quote keeps
// its blanks, and a quote inside an unquoted token is an ordinary character.
#include "controller/command_line_args.h"

namespace ruvo::frontend {

QList<CommandLineArg> GetCommandLineArgs(const QString& text) {
    QList<CommandLineArg> args;
    const auto complete = [&args](const QString& token) {
        const int eq = token.indexOf(u'=');
        if (eq < 0) args.append({token, QString()});
        else args.append({token.left(eq).trimmed(), token.mid(eq + 1).trimmed()});
    };
    QString token;
    for (const QChar c : text) {
        if (c == u'"') {
            if (token.startsWith(u'"')) token.remove(0, 1);
            else token += c;
        } else if (c == u' ' || c == u'\t') {
            if (token.isEmpty()) continue;
            if (token.startsWith(u'"')) {
                token += c;
            } else {
                complete(token);
                token.clear();
            }
        } else {
            token += c;
        }
    }
    if (!token.isEmpty()) complete(token);
    return args;
}

bool ReadConnectionArgs(const QString& text, Conf& conf) {
    bool found = false;
    bool passwordTyped = false;
    for (const CommandLineArg& arg : GetCommandLineArgs(text)) {
        const QString name = arg.first.toUpper();
        if (name == u"DBUSER") {
            conf.DBUSER = arg.second;
        } else if (name == u"DBPWD") {
            conf.DBPWD = arg.second;
            passwordTyped = true;
        } else if (name == u"DBID") {
            conf.DBID = arg.second;
        } else {
            continue;
        }
        found = true;
    }
    if (qEnvironmentVariableIsSet(kPasswordVariable)) {
        if (!passwordTyped) conf.DBPWD = qEnvironmentVariable(kPasswordVariable);
        qunsetenv(kPasswordVariable);
    }
    return found;
}

bool ReadAttachArgs(const QString& text, StartupFlags& flags) {
    bool found = false;
    flags.AttachMode = 0;
    for (const CommandLineArg& arg : GetCommandLineArgs(text)) {
        const QString name = arg.first.toUpper();
        if (name == u"DBGID") {
            flags.AttachMode = 1;
            flags.AttachSessionId = arg.second;
            found = true;
        } else if (name == u"DBGOFF") {
            flags.DbgOffMode = 1;
            found = true;
        }
    }
    return found;
}

QString CommandLineText(const QStringList& arguments) {
    QStringList quoted;
    for (const QString& arg : arguments)
        quoted << ((arg.contains(u' ') || arg.contains(u'\t')) ? u'"' + arg + u'"' : arg);
    return quoted.join(u' ');
}

}  // namespace ruvo::frontend
