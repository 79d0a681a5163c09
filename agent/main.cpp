// The session agent, installed as MIREL (target session) and NUBIS (debug session): one program
// whose role is its executable's name. Main enters the folder that holds the work folder VAR (the
// program folder when built, the user's state folder when installed: the one TOVRA uses), logs how
// it was started, lets only one instance of each name run there, reads the command line and
// connects to the front end; the process then lives in the event loop until the connection ends it.
#include "agent_connection.h"
#include "command_line.h"
#include "log/log.h"
#include "paths/process_lock.h"
#include "paths/user_files.h"

#include <QCoreApplication>

namespace {

using namespace ruvo;
using namespace ruvo::agent;

// The arguments as one text, program name excluded: what the tokeniser reads.
QString RawCommandLine() { return QCoreApplication::arguments().mid(1).join(u' '); }

// An agent holds the lock for a whole debug run; one whose holder has died is free again. A folder
// where no lock can be made does not stop the agent.
bool IsFirstInstance(paths::ProcessLock& lock) {
    qint64 holder = 0;
    return lock.TryLock(holder) != paths::ProcessLock::Outcome::HeldElsewhere;
}

// F01.DoSomething: the role from the executable's name, then the connection.
bool DoSomething(AgentConnection& f01, qint32 port) {
    try {
        const QString name = ProgramName();
        if (name == QStringLiteral("NUBIS")) f01.SessionName = protocol::msg::DEBUG;
        if (name == QStringLiteral("MIREL")) f01.SessionName = protocol::msg::TARGET;
        if (f01.SessionName.isEmpty()) {
            // The front end starts only the two names; any other copy has nothing to announce.
            WriteLog(QStringLiteral("DoSomething"),
                     QStringLiteral("No role for the executable name ") + name);
            return false;
        }
        f01.ConnectToServer(port);
        return true;
    } catch (const std::exception& error) {
        ReportError(QStringLiteral("DoSomething"), error);
        f01.Unload();
        return false;
    }
}

int Main() {
    const QString commandLine = RawCommandLine();
    QString folderError;
    const bool entered = paths::EnterRunningCopy(folderError);
    WriteLog(QStringLiteral("Main"), QStringLiteral("Kicked:") + commandLine);
    if (!entered) WriteLog(QStringLiteral("Main"), folderError);
    paths::ProcessLock lock(AppendIfMissing(paths::WorkRoot(), u'/') + ProgramName() +
                            QStringLiteral(".lock"));
    if (!IsFirstInstance(lock)) return 0;

    AgentConnection f01;
    try {
        QStringList tokens;
        qint32 port = 0;
        // The connection may already have ended while connecting yielded to the event loop.
        if (prvGetCommandLine(commandLine, tokens) && prvGetContext(tokens, port) &&
            DoSomething(f01, port) && f01.IsLoaded())
            return QCoreApplication::exec();
    } catch (const std::exception& error) {
        ReportError(QStringLiteral("Main"), error);
        f01.Unload();
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    return Main();
}
