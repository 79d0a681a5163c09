// The real desktop of the stub: QMessageBox for the boxes, Exec and the process handle for TOVRA.
#include "stub_desktop.h"

#include <QCoreApplication>

namespace ruvo::stub {

QMessageBox::StandardButton QtStubDesktop::ShowMessage(const QString& text, QMessageBox::StandardButtons buttons,
                                                       QMessageBox::Icon icon, const QString& title) {
    QMessageBox box(icon, title.isEmpty() ? QCoreApplication::applicationName() : title, text, buttons);
    box.exec();
    return box.standardButton(box.clickedButton());
}

qint32 QtStubDesktop::StartProgram(const QString& commandLine, ProcessHandle& handle) {
    qint32 processId = 0, threadId = 0, threadHandle = 0;
    return Exec(commandLine, processId, threadId, handle, threadHandle);
}

void QtStubDesktop::WaitForProgram(ProcessHandle& handle) {
    if (handle.IsOpen()) handle.Wait(-1);
    handle.Close();
}

}  // namespace ruvo::stub
