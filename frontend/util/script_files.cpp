// Line-break handling of the file menu, kept apart from the dialogs so that it can be tested
// without a window.
#include "util/script_files.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace ruvo::frontend {

QStringList SplitLines(const QString& text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    return text.split(lineBreak);
}

QString ScriptTextFromFile(const QByteArray& content) {
    // SplitLines already yields the trailing empty line that stands for a final line break.
    return SplitLines(QString::fromUtf8(content)).join(u'\n');
}

QByteArray ScriptFileFromText(const QString& text) {
    return (SplitLines(text).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

QByteArray LogFileFromText(const QString& logText, const QDateTime& savedAt) {
    const QString header =
        QStringLiteral("Saved: ") + savedAt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) +
        QStringLiteral("\r\n") +
        QStringLiteral("-------8<-------8<-------8<-------8<-------8<-------8<-------8<-------") +
        QStringLiteral("\r\n");
    return (header + SplitLines(logText).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))
        .toUtf8();
}

bool ReadWholeFile(const QString& path, QByteArray& content, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    content = file.readAll();
    return true;
}

bool WriteWholeFile(const QString& path, const QByteArray& content, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(content) != content.size()) {
        error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace ruvo::frontend
