// State of the controller that outlives a run: the mode, the table, the shutdown of the window.
#include "controller/debugger_controller.h"

#include "log/log.h"

namespace ruvo::frontend {

DebuggerController::DebuggerController(IDebuggerView& view, QObject* parent)
    : QObject(parent), view_(view) {
    SetDefaultConf(conf_);
    tmrInit_.setSingleShot(true);
    connect(&tmrInit_, &QTimer::timeout, this, &DebuggerController::tmrInit_Timer);
    connect(&channel_, &AgentChannel::activity, this,
            &DebuggerController::ReleaseWorkFolderWhenIdle);
}

DebuggerController::~DebuggerController() {
    // The channel stops its agents as it goes; this object is no longer there to hear of it.
    disconnect(&channel_, nullptr, this, nullptr);
}

void DebuggerController::SetMode(Mode mode) {
    view_.ApplyMode(mode);
    mode_ = mode;
    ReleaseWorkFolderWhenIdle();
}

void DebuggerController::ReleaseWorkFolderWhenIdle() {
    if (mode_ != Mode::Idle || channel_.agent(AgentRole::Target) ||
        channel_.agent(AgentRole::Debug))
        return;
    // The port goes with the work folder: another window's next run may need both.
    channel_.CloseListener();
    workFolderLock_.Unlock();
}

void DebuggerController::ReturnToStopped() {
    SetMode(channel_.agent(AgentRole::Debug) ? Mode::Stopped : Mode::Idle);
}

void DebuggerController::ClearSourceTable() {
    units_.Clear();
    sourceDb_.reset();
}

void DebuggerController::ResetSourceView() {
    view_.ResetSourceView();
    ClearSourceTable();
}

void DebuggerController::Shutdown() {
    tmrInit_.stop();
    const auto ignoringErrors = [](auto&& step) {
        try {
            step();
        } catch (const std::exception&) {
            // Closing goes on whatever one step says.
        }
    };
    ignoringErrors([this] { DbgAbort(); });
    ignoringErrors([this] { channel_.EmptyAgent(AgentRole::Target); });
    ignoringErrors([this] { channel_.EmptyAgent(AgentRole::Debug); });
    ignoringErrors([this] { ClearSourceTable(); });
}

}  // namespace ruvo::frontend
