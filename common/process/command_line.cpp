// Splitting an unquoted command line into program and arguments; the rule is in command_line.h.
#include "command_line.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace ruvo {

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Blank-separated arguments; a double-quoted stretch keeps its blanks.
QStringList splitArguments(const QString& text) {
    QStringList arguments;
    QString current;
    bool inToken = false;
    bool quoted = false;
    for (QChar c : text) {
        if (c == u'"') {
            quoted = !quoted;
            inToken = true;
        } else if (isBlank(c) && !quoted) {
            if (inToken) arguments << current;
            current.clear();
            inToken = false;
        } else {
            current += c;
            inToken = true;
        }
    }
    if (inToken) arguments << current;
    return arguments;
}

std::optional<SplitProgram> take(const QString& program, const QString& rest,
                                 const ProgramResolver& resolve) {
    const QString executable = program.isEmpty() ? QString() : resolve(program);
    if (executable.isEmpty()) return std::nullopt;
    return SplitProgram{executable, QStringList{program} + splitArguments(rest)};
}

}  // namespace

std::optional<SplitProgram> SplitCommandLine(const QString& commandLine,
                                             const ProgramResolver& resolve) {
    qsizetype start = 0;
    while (start < commandLine.size() && isBlank(commandLine[start])) ++start;
    const QString line = commandLine.mid(start);

    if (line.startsWith(u'"')) {
        qsizetype close = line.indexOf(u'"', 1);
        if (close < 0) close = line.size();
        return take(line.mid(1, close - 1), line.mid(close + 1), resolve);
    }
    for (qsizetype i = 1; i < line.size(); ++i) {
        if (!isBlank(line[i]) || isBlank(line[i - 1])) continue;
        if (auto split = take(line.left(i), line.mid(i), resolve)) return split;
    }
    qsizetype end = line.size();
    while (end > 0 && isBlank(line[end - 1])) --end;
    return take(line.left(end), QString(), resolve);
}

QString ResolveExecutable(const QString& candidate) {
    if (!candidate.contains(u'/')) return QStandardPaths::findExecutable(candidate);
    const QFileInfo info(candidate);
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

}  // namespace ruvo
