// The database is started and loaded once per program that needs it; each step waits on the
// child's own events (its output, its end) with generous limits, because a loaded two-core build
// machine can take many seconds for the schema load.
#include "real_programs.h"

#include "windows/main_window.h"
#include "windows/source_view.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTreeWidget>
#include <unistd.h>

namespace ruvo::frontend {

namespace {

const QString kPassword = QStringLiteral("tovra-demo");
const QString kService = QStringLiteral("TOVRADEMO");
constexpr int kStartMs = 60000;
constexpr int kScriptMs = 180000;

}  // namespace

DemoDatabase::DemoDatabase(const QString& binDir, const QString& demoDir)
    : binDir_(binDir), demoDir_(demoDir), dir_(QDir::tempPath() + QStringLiteral("/ruvo-demo-XXXXXX")) {}

DemoDatabase::~DemoDatabase() {
    if (server_.state() == QProcess::NotRunning) return;
    server_.terminate();
    if (!server_.waitForFinished(20000)) {
        server_.kill();
        server_.waitForFinished(5000);
    }
}

bool DemoDatabase::RunToEnd(const QString& program, const QStringList& args, QString& output) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RUVODB_PASSWORD"), kPassword);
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
    if (!dir_.isValid()) {
        error = QStringLiteral("no temporary folder: ") + dir_.errorString();
        return false;
    }
    const QString data = dir_.filePath(QStringLiteral("data"));
    const QString runtime = dir_.filePath(QStringLiteral("run"));
    qputenv("RUVODB_RUNTIME_DIR", QFile::encodeName(runtime));
    QString output;
    if (!RunToEnd(QStringLiteral("ruvodb"), {QStringLiteral("--data"), data, QStringLiteral("--init")}, output)) {
        error = QStringLiteral("ruvodb --init failed: ") + output;
        return false;
    }

    server_.setProcessChannelMode(QProcess::MergedChannels);
    server_.start(binDir_ + QStringLiteral("/ruvodb"), {QStringLiteral("--data"), data, QStringLiteral("--service"), kService});
    QByteArray said;
    // The server says so once its socket accepts connections.
    while (!said.contains("serving") && server_.waitForReadyRead(kStartMs)) said += server_.readAll();
    if (!said.contains("serving")) {
        error = QStringLiteral("ruvodb did not start serving: ") + QString::fromUtf8(said + server_.readAll());
        return false;
    }

    const QString logon = QStringLiteral("system@") + kService;
    if (!RunToEnd(QStringLiteral("ruvosql"), {logon, u'@' + demoDir_ + QStringLiteral("/demo_schema.sql")}, output)) {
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
        if (::link(QFile::encodeName(agent).constData(), QFile::encodeName(target).constData()) != 0 &&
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
    return tabs->tabText(tabs->currentIndex());
}

QStringList LogPaneLines(frmTOVRA& window) {
    return window.findChild<QPlainTextEdit*>(QStringLiteral("txtLog"))->toPlainText().split(u'\n');
}

QAction* WindowAction(frmTOVRA& window, const QString& name) { return window.findChild<QAction*>(name); }

}  // namespace ruvo::frontend
