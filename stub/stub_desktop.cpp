// The real desktop of the stub: QMessageBox for the boxes, Exec and the process handle for TOVRA.
#include "stub_desktop.h"

#include "tovra_command_line.h"

#include <QCoreApplication>

namespace ruvo::stub {

namespace {

constexpr int kWaitSliceMs = 100;

}  // namespace

QMessageBox::StandardButton QtStubDesktop::ShowMessage(const QString& text,
                                                       QMessageBox::StandardButtons buttons,
                                                       QMessageBox::Icon icon,
                                                       const QString& title) {
    QMessageBox box(icon, title.isEmpty() ? QCoreApplication::applicationName() : title, text,
                    buttons);
    box.exec();
    return box.standardButton(box.clickedButton());
}

qint32 QtStubDesktop::StartProgram(const QString& commandLine,
                                   const std::optional<QString>& password, ProcessHandle& handle) {
    // The child takes its environment from ours at the start; the stub keeps the password there
    // no longer than that.
    if (password) qputenv(kTovraPasswordVariable, password->toUtf8());
    qint32 processId = 0, threadId = 0, threadHandle = 0;
    const qint32 started = Exec(commandLine, processId, threadId, handle, threadHandle);
    if (password) qunsetenv(kTovraPasswordVariable);
    return started;
}

void QtStubDesktop::WaitForProgram(ProcessHandle& handle) {
    // The bus is served between short waits, so that other callers hear that the stub is busy.
    while (handle.IsOpen() && !handle.Wait(kWaitSliceMs))
        QCoreApplication::processEvents(QEventLoop::AllEvents, kWaitSliceMs);
    handle.Close();
}

}  // namespace ruvo::stub
