// frmDocument: the program's own viewer for a document the desktop cannot open (a machine without
// a web browser or document opener): the help's HTML pages, whose links it follows, or a work
// file's text, such as the result file of an execute in context. Modeless, owned by the window
// that asked for it, deleted when closed.
#pragma once

#include <QDialog>
#include <functional>

class QTextBrowser;

namespace ruvo::frontend {

// Hands a file to the desktop (ShellOpen); false when the desktop cannot open it. Replaceable so
// that tests can stand in for a desktop with or without an opener.
extern std::function<bool(const QString& path)> DesktopOpen;

class frmDocument : public QDialog {
    Q_OBJECT
public:
    frmDocument(const QString& path, QWidget* owner);
    QTextBrowser* txtDocument() const { return txtDocument_; }

private:
    QTextBrowser* txtDocument_;
};

// Opens an existing file with the desktop, or else in a frmDocument owned by owner. False only
// when the file does not exist.
bool OpenDocument(QWidget* owner, const QString& path);

}  // namespace ruvo::frontend
