// tovra_drive: drives the real TOVRA window through debug runs of the demo script against the
// real agents and a private ruvodb with the demo schema, either to time it or to take a picture
// of it stopped in a package body.
//
//   tovra_drive --bench [--runs N] [--steps N] [--trace]
//                                                F5 to the first stop, and each step to the arrow
//                                                on its new line, as medians over all runs; --trace
//                                                prints when each log-pane line of the first start
//                                                appeared, to see where a start spends its time
//   tovra_drive --leak N [--sample-every M]      N debug runs in a row (F5, a step in, a step
//                                                over, stop); the resident memory of TOVRA, both
//                                                agents and ruvodb every M runs (default 100),
//                                                and TOVRA's with the demo package open
//   tovra_drive --screenshot FILE                the window stopped in DEMO_PKG's body, as PNG
//   common options: --bin DIR (ruvodb, ruvosql and the agent; default: this program's folder),
//                   --demo DIR (demo_schema.sql and debug_script.sql)
//
// Commands are the window's own menu actions, so a timing covers everything the key does. A step
// runs to its end inside the action (the window waits for the agent's reply there), so its time
// is the action's; the start returns early and finishes in the window's start timer, so F5 is
// timed until the window is stopped with the arrow shown.
#include "real_programs.h"
#include "resident_memory.h"
#include "test_support.h"
#include "windows/main_window.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

using namespace ruvo::frontend;

namespace {

constexpr int kRunMs = 60000;
const QString kPackageBody = QStringLiteral("SYSTEM@@DEMO_PKG_2");

struct Options {
    bool bench = false;
    QString screenshot;
    int leakRuns = 0;
    int sampleEvery = 100;
    int runs = 5;
    int steps = 10;
    bool trace = false;
    QString binDir;
    QString demoDir = QStringLiteral(RUVO_DEMO_DIR);
};

[[noreturn]] void Fail(const QString& text) {
    std::fprintf(stderr, "tovra_drive: %s\n", qPrintable(text));
    std::exit(1);
}

Options ReadOptions(const QStringList& args) {
    Options options;
    options.binDir = QCoreApplication::applicationDirPath();
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size()) Fail(arg + QStringLiteral(" needs a value"));
            return args.at(++i);
        };
        const auto count = [&]() {
            bool ok = false;
            const int n = value().toInt(&ok);
            if (!ok || n < 1) Fail(arg + QStringLiteral(" needs a whole number of at least 1"));
            return n;
        };
        if (arg == u"--bench") options.bench = true;
        else if (arg == u"--screenshot") options.screenshot = value();
        else if (arg == u"--leak") options.leakRuns = count();
        else if (arg == u"--sample-every") options.sampleEvery = count();
        else if (arg == u"--runs") options.runs = count();
        else if (arg == u"--steps") options.steps = count();
        else if (arg == u"--trace") options.trace = true;
        else if (arg == u"--bin") options.binDir = QFileInfo(value()).absoluteFilePath();
        else if (arg == u"--demo") options.demoDir = QFileInfo(value()).absoluteFilePath();
        else
            Fail(QStringLiteral("unknown argument '") + arg +
                 QStringLiteral("' (see the head of tovra_drive.cpp)"));
    }
    if (int(options.bench) + int(!options.screenshot.isEmpty()) + int(options.leakRuns > 0) != 1)
        Fail(QStringLiteral("give one of --bench, --leak N or --screenshot FILE"));
    return options;
}

// Runs the event loop until the condition holds; a ticking timer keeps the loop waking up.
bool WaitUntil(const std::function<bool()>& condition, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.start(10);
    while (!condition()) {
        if (clock.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

class Driver {
public:
    explicit Driver(const Options& options) : database_(options.binDir, options.demoDir) {
        QString error;
        if (!database_.Start(error)) Fail(error);
        if (!InstallRealAgents(folder_.path(), options.binDir, error)) Fail(error);
        window_ =
            std::make_unique<frmTOVRA>(database_.ConnectionTokens() + QStringLiteral(" SCRIPT=") +
                                       options.demoDir + QStringLiteral("/debug_script.sql"));
        window_->controller().conf().PORT = test::FreePort();
        window_->resize(1100, 760);
        window_->show();
    }

    // Time from the start command to the first stop shown, in milliseconds.
    double Start(bool trace = false) {
        QElapsedTimer clock;
        QMetaObject::Connection tracing;
        if (trace) {
            auto* log = window_->findChild<QPlainTextEdit*>(QStringLiteral("txtLog"));
            tracing = QObject::connect(log, &QPlainTextEdit::textChanged, [this, &clock] {
                std::fprintf(stderr, "%9.2f ms  %s\n", clock.nsecsElapsed() / 1e6,
                             qPrintable(LogPaneLines(*window_).constLast()));
            });
        }
        clock.start();
        Trigger("itemDebugStart");
        if (!WaitUntil(
                [this] { return window_->NowMode() == Mode::Stopped && ArrowLine(*window_) > 0; },
                kRunMs))
            Fail(QStringLiteral("the run did not stop:\n") + LogPaneLines(*window_).join(u'\n'));
        QObject::disconnect(tracing);
        return clock.nsecsElapsed() / 1e6;
    }

    // Time of one step in milliseconds; negative when the program is no longer stopped after it.
    double Step(const char* action) {
        QElapsedTimer clock;
        clock.start();
        Trigger(action);
        const double ms = clock.nsecsElapsed() / 1e6;
        return window_->NowMode() == Mode::Stopped && ArrowLine(*window_) > 0 ? ms : -1;
    }

    // Steps in until the package body's tab is selected: the demo package open.
    void StepIntoPackageBody() {
        for (int steps = 0; SelectedTab(*window_) != kPackageBody; ++steps)
            if (steps > 20 || Step("itemDebugStepIn") < 0)
                Fail(QStringLiteral("the run never entered DEMO_PKG's body"));
    }

    // Process id of an agent of the running debug run.
    pid_t AgentPid(AgentRole role) {
        const std::shared_ptr<CExec> exec = window_->controller().channel().agent(role);
        if (!exec) Fail(QStringLiteral("no agent runs"));
        return pid_t(exec->processId());
    }

    void Stop() {
        Trigger("itemDebugStop");
        if (!WaitUntil([this] { return window_->NowMode() == Mode::Idle; }, kRunMs))
            Fail(QStringLiteral("the run did not stop"));
    }

    frmTOVRA& window() { return *window_; }

private:
    void Trigger(const char* name) {
        QAction* action = WindowAction(*window_, QLatin1String(name));
        if (!action) Fail(QStringLiteral("the window has no action ") + QLatin1String(name));
        action->trigger();
    }
    DemoDatabase database_;
    test::ProgramFolder folder_;  // the current directory from here on
    test::MessageBoxAcceptor boxes_;
    std::unique_ptr<frmTOVRA> window_;
};

void Report(const char* what, const std::vector<double>& ms, double targetMs) {
    if (ms.empty()) Fail(QStringLiteral("no timing for ") + QLatin1String(what));
    const auto [low, high] = std::minmax_element(ms.begin(), ms.end());
    const double median = Median(ms);
    std::printf("%-28s median %8.2f ms  min %8.2f  max %8.2f  n %3zu  target < %.0f ms: %s\n", what,
                median, *low, *high, ms.size(), targetMs, median < targetMs ? "met" : "MISSED");
}

int Bench(const Options& options) {
    Driver driver(options);
    std::vector<double> starts, stepIns, stepOvers;
    for (int run = 0; run < options.runs; ++run) {
        starts.push_back(driver.Start(options.trace && run == 0));
        for (int i = 0; i < options.steps; ++i)
            if (const double ms = driver.Step("itemDebugStepIn"); ms >= 0) stepIns.push_back(ms);
        for (int i = 0; i < options.steps; ++i)
            if (const double ms = driver.Step("itemDebugStepOver"); ms >= 0)
                stepOvers.push_back(ms);
        driver.Stop();
    }
    Report("F5 to first stop", starts, 150);
    Report("step in to arrow", stepIns, 10);
    Report("step over to arrow", stepOvers, 10);
    return 0;
}

// Resident memory in KiB; a process that cannot be read makes the check worthless.
long Resident(pid_t pid, const char* what) {
    const long kib = pid > 0 ? ruvo::bench::ResidentKib(pid) : -1;
    if (kib < 0) Fail(QStringLiteral("cannot read the resident memory of ") + QLatin1String(what));
    return kib;
}

// Runs after runs; the samples are taken while a run is stopped, so that both agents are there.
int Leak(const Options& options) {
    Driver driver(options);
    const pid_t self = getpid();
    const pid_t server = ruvo::bench::ChildNamed(self, QStringLiteral("ruvodb"));
    driver.Start();
    driver.StepIntoPackageBody();
    std::printf("TOVRA resident with the demo package open: %ld KiB\n", Resident(self, "TOVRA"));
    driver.Stop();
    std::printf("%6s %12s %12s %12s %12s   (resident KiB)\n", "run", "TOVRA", "MIREL", "NUBIS",
                "ruvodb");
    std::vector<long> first, last;
    for (int run = 1; run <= options.leakRuns; ++run) {
        driver.Start();
        driver.Step("itemDebugStepIn");
        driver.Step("itemDebugStepOver");
        if (run % options.sampleEvery == 0 || run == 1) {
            last = {Resident(self, "TOVRA"), Resident(driver.AgentPid(AgentRole::Target), "MIREL"),
                    Resident(driver.AgentPid(AgentRole::Debug), "NUBIS"),
                    Resident(server, "ruvodb")};
            if (first.empty()) first = last;
            std::printf("%6d %12ld %12ld %12ld %12ld\n", run, last[0], last[1], last[2], last[3]);
            std::fflush(stdout);
        }
        driver.Stop();
    }
    std::printf("%6s %+12ld %+12ld %+12ld %+12ld   (last sample minus run 1)\n", "growth",
                last[0] - first[0], last[1] - first[1], last[2] - first[2], last[3] - first[3]);
    return 0;
}

int Screenshot(const Options& options) {
    Driver driver(options);
    driver.Start();
    driver.StepIntoPackageBody();
    // One more line, so the picture shows a visited line beside the arrow.
    driver.Step("itemDebugStepOver");
    QApplication::processEvents();
    if (!driver.window().grab().save(options.screenshot))
        Fail(QStringLiteral("cannot write ") + options.screenshot);
    driver.Stop();
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const Options options = ReadOptions(app.arguments());
    if (options.leakRuns > 0) return Leak(options);
    return options.bench ? Bench(options) : Screenshot(options);
}
