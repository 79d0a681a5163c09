// What the file menu writes and reads: debug scripts and saved logs. The text boxes hold lines
// separated by "\n"; files are UTF-8 with CR LF, and a script written by another editor may use
// CR LF, LF or CR, so reading accepts all three and keeps the line count.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace ruvo::frontend {

// The text for the script box: the file's lines joined with "\n", with a final "\n" when the
// file's last line had a line break. An empty file gives an empty text.
QString ScriptTextFromFile(const QByteArray& content);

// The script box's text with CR LF line breaks, followed by CR LF.
QByteArray ScriptFileFromText(const QString& text);

// "Saved: yyyy/MM/dd hh:mm:ss", the scissors line, then the log pane's text and CR LF.
QByteArray LogFileFromText(const QString& logText, const QDateTime& savedAt);

// Splits at CR LF, LF or lone CR. A text ending in a break yields a last, empty line.
QStringList SplitLines(const QString& text);

bool ReadWholeFile(const QString& path, QByteArray& content, QString& error);
bool WriteWholeFile(const QString& path, const QByteArray& content, QString& error);

}  // namespace ruvo::frontend
