// The database is started and loaded once per program that needs it; each step waits on the
// child's own events (its output, its end) with generous limits, because a loaded two-core build
// machine can take many seconds for the schema load.
#include "real_programs.h"

#include "windows/main_window.h"
#include "windows/source_view.h"

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTreeWidget>
#include <unistd.h>

namespace ruvo::frontend {

namespace {

const QString kPassword = QStringLiteral("tovra-demo");
const QString kService = QStringLiteral("TOVRADEMO");
constexpr int kScriptMs = 180000;

}  // namespace

DemoDatabase::DemoDatabase(const QString& binDir, const QString& demoDir)
    : binDir_(binDir),
      demoDir_(demoDir),
      server_("tovra-demo", kPassword.toStdString(), kService.toStdString()) {}

bool DemoDatabase::RunToEnd(const QString& program, const QStringList& args, QString& output) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RUVOSQL_PASSWORD"), kPassword);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(binDir_ + u'/' + program, args);
    const bool finished = process.waitForFinished(kScriptMs);
    if (!finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    output = QString::fromUtf8(process.readAll());
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool DemoDatabase::Start(QString& error) {
    std::string why;
    if (!server_.start(why)) {
        error = QString::fromStdString(why);
        return false;
    }

    const QString logon = QStringLiteral("system@") + kService;
    QString output;
    if (!RunToEnd(QStringLiteral("ruvosql"),
                  {logon, u'@' + demoDir_ + QStringLiteral("/demo_schema.sql")}, output)) {
        error = QStringLiteral("the demo schema did not load: ") + output.right(4000);
        return false;
    }
    return true;
}

QString DemoDatabase::ConnectionTokens() const {
    return QStringLiteral("DBUSER=SYSTEM DBPWD=") + kPassword + QStringLiteral(" DBID=") + kService;
}

bool InstallRealAgents(const QString& folder, const QString& binDir, QString& error) {
    // One build, two names: a hard link where the file system allows it, a copy otherwise.
    const QString agent = binDir + QStringLiteral("/MIREL");
    for (const QString& name : {QStringLiteral("MIREL"), QStringLiteral("NUBIS")}) {
        const QString target = folder + u'/' + name;
        QFile::remove(target);
        if (::link(QFile::encodeName(agent).constData(), QFile::encodeName(target).constData()) !=
                0 &&
            !QFile::copy(agent, target)) {
            error = QStringLiteral("cannot install ") + agent + QStringLiteral(" as ") + target;
            return false;
        }
    }
    return true;
}

int ArrowLine(frmTOVRA& window) {
    const QTreeWidget* list = window.sourceView().lvwSource();
    if (!list->isVisibleTo(&window)) return 0;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        if (list->topLevelItem(row)->text(1) == u"⇒") return row + 1;
    return 0;
}

QString SelectedTab(frmTOVRA& window) {
    const QTabBar* tabs = window.sourceView().TabStrip1();
    return tabs->tabData(tabs->currentIndex()).toString();
}

QStringList LogPaneLines(frmTOVRA& window) {
    return window.findChild<QPlainTextEdit*>(QStringLiteral("txtLog"))->toPlainText().split(u'\n');
}

QAction* WindowAction(frmTOVRA& window, const QString& name) {
    return window.findChild<QAction*>(name);
}

}  // namespace ruvo::frontend
