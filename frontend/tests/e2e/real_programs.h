// The real programs of a debug run, for the end-to-end test and the front-end benchmarks: a
// private ruvodb with the demo schema, the real agents for a program folder (test_support.h's
// ProgramFolder), and readers of what the main window shows. Everything runs from the build's
// program folder, so a run exercises exactly what the README's run command starts.
#pragma once

#include "ruvodb_launcher.h"

#include <QString>
#include <QStringList>

class QAction;

namespace ruvo::frontend {

class frmTOVRA;

// A ruvodb serving a fresh data directory through a socket directory of its own, with the demo
// schema of docs/demo loaded. Start sets RUVODB_RUNTIME_DIR for this process, so the agents the
// window starts reach this server; the server is stopped when the object goes.
class DemoDatabase {
public:
    // binDir holds ruvodb and ruvosql; demoDir holds demo_schema.sql.
    DemoDatabase(const QString& binDir, const QString& demoDir);
    DemoDatabase(const DemoDatabase&) = delete;
    DemoDatabase& operator=(const DemoDatabase&) = delete;

    // Initialises, serves and loads the schema; on failure error says which step and why.
    bool Start(QString& error);
    // The connection tokens of TOVRA's command line for this database's SYSTEM account.
    QString ConnectionTokens() const;

private:
    bool RunToEnd(const QString& program, const QStringList& args, QString& output);

    QString binDir_;
    QString demoDir_;
    servertest::PrivateRuvodb server_;
};

// Puts the agent binary of binDir into a program folder under both its names, MIREL and NUBIS.
bool InstallRealAgents(const QString& folder, const QString& binDir, QString& error);

// What the window shows.
int ArrowLine(frmTOVRA& window);        // row holding the current-line arrow, 0 when none is shown
QString SelectedTab(frmTOVRA& window);  // caption of the selected tab
QStringList LogPaneLines(frmTOVRA& window);
QAction* WindowAction(frmTOVRA& window, const QString& name);

}  // namespace ruvo::frontend
