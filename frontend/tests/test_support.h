// Shared pieces of the front-end tests: a private program folder as the current directory (with
// VAR for the debug log), reading the debug log, and a folder with the scripted agent installed
// as MIREL and NUBIS.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

class QAction;
class QTimer;

namespace ruvo::frontend::test {

// A command line with a connection, so that the main window starts without its connection dialog.
inline const QString kConnectionArgs = QStringLiteral("DBUSER=u DBPWD=p DBID=svc");

class ProgramFolder {
public:
    ProgramFolder();
    ~ProgramFolder();
    QString path() const { return dir_.path(); }
    // Copies the scripted agent in as MIREL and NUBIS.
    void InstallScriptedAgents() const;
    // The debug log's lines (tag and text of each, TAB-joined).
    QStringList LogLines() const;
    bool LogContains(const QString& tag, const QString& text) const;

private:
    QTemporaryDir dir_;
    QString previous_;
};

// Accepts every message box that opens while it lives (the default button) and keeps its
// "title: text", so a test can run the real window through commands that end in a box.
class MessageBoxAcceptor {
public:
    MessageBoxAcceptor();
    ~MessageBoxAcceptor();
    QStringList boxes;

private:
    QTimer* timer_;
};

// Opens the other-settings dialog through `item`, unticks the line colouring and confirms; true
// when the dialog had its DBMS_OUTPUT and commit boxes disabled.
bool ConfirmOtherSettingsWithoutColouring(QAction* item);

// Stands in for the desktop's document opener while it lives: records the files it is asked to
// open and answers `opens` (false: a desktop without any opener).
class DesktopStandIn {
public:
    explicit DesktopStandIn(bool opens);
    ~DesktopStandIn();
    QStringList opened;

private:
    std::function<bool(const QString&)> previous_;
};

// A port nobody listens on right now.
quint16 FreePort();

}  // namespace ruvo::frontend::test
