// Stands in for TOVRA in the stub's end-to-end tests. Offscreen, the real program's window cannot
// be worked from outside, so this program is TOVRA's own main window and controller run in-process
// (as TOVRA's main does: its folder, its command line) with a developer at the keys: every message
// box is confirmed, an attach start is stepped into line by line until the run ends, and then the
// window is closed. A DBGOFF start is left to itself, since the window steps out and closes on its
// own there; a window left open by a failed start is closed. What happened goes to the file named
// by RUVO_TOVRA_TRANSCRIPT, appended, one line an event, so that the test sees both starts of one
// debug call in order:
//   TOVRA <command line>
//   stop <tab> <line>      where the arrow stood before each step the developer took
//   box <title>: <text>    the message boxes, in the order they were shown
//   log <line>             the log pane when the window closed
//   closed itself | closed by the developer | still open (nothing settled within the limit)
#include "controller/command_line_args.h"
#include "log/log.h"
#include "real_programs.h"
#include "test_support.h"
#include "windows/main_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <functional>

using namespace ruvo::frontend;

namespace {

// A debug run crosses the host, the stub, the database and the agent; a loaded machine is slow.
constexpr int kLimitMs = 120000;
constexpr int kMaxSteps = 200;

// Runs the event loop until the condition holds; a ticking timer keeps the loop waking up. Only
// this outermost loop checks, so a step never starts inside one of the window's own waits.
bool WaitUntil(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.start(20);
    while (!condition()) {
        if (clock.elapsed() > kLimitMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

bool LogShows(frmTOVRA& window, const QString& line) { return LogPaneLines(window).contains(line); }

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ruvo::SetProgramName(QStringLiteral("TOVRA"));
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    ruvo::SetErrorBoxPresenter([](const QString& description) {
        QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("エラー"), description);
    });
    const QString commandLine = CommandLineText(app.arguments().mid(1));
    QStringList events{QStringLiteral("TOVRA ") + commandLine};

    test::MessageBoxAcceptor boxes;
    frmTOVRA window(commandLine);
    // Tests run side by side: the agents call back on a port nobody else uses.
    window.controller().conf().PORT = test::FreePort();
    window.ShowAsConfigured();

    // A DBGOFF start steps out and closes the window by itself; an attach start waits for the
    // developer. A start that failed leaves the window open, and the developer closes it.
    const bool detaching = window.controller().startup().DbgOffMode == 1;
    const bool settled = WaitUntil([&] {
        return !window.isVisible() || LogShows(window, QStringLiteral("強制終了。")) ||
               (!detaching && LogShows(window, QStringLiteral("デバッグを開始しました。")));
    });
    for (int steps = 0;
         !detaching && window.isVisible() && window.NowMode() == Mode::Stopped && steps < kMaxSteps;
         ++steps) {
        events << QStringLiteral("stop ") + SelectedTab(window) + u' ' +
                      QString::number(ArrowLine(window));
        WindowAction(window, QStringLiteral("itemDebugStepIn"))->trigger();
    }
    const bool closedItself = !window.isVisible();
    window.close();

    for (const QString& box : boxes.boxes) events << QStringLiteral("box ") + box;
    for (const QString& line : LogPaneLines(window))
        if (!line.isEmpty()) events << QStringLiteral("log ") + line;
    events << (!settled       ? QStringLiteral("still open")
               : closedItself ? QStringLiteral("closed itself")
                              : QStringLiteral("closed by the developer"));
    QFile transcript(qEnvironmentVariable("RUVO_TOVRA_TRANSCRIPT"));
    if (transcript.open(QIODevice::WriteOnly | QIODevice::Append))
        transcript.write((events.join(u'\n') + u'\n').toUtf8());
    return settled ? 0 : 1;
}
