// What the stub needs of the desktop during a debug run: modal message boxes and starting TOVRA and
// waiting for it. An interface so the run's sequence can be tested with scripted answers and
// recorded starts; QtStubDesktop is the real one.
#pragma once

#include "process/process.h"

#include <QMessageBox>
#include <QString>
#include <optional>

namespace ruvo::stub {

class StubDesktop {
public:
    virtual ~StubDesktop() = default;

    // Shows a modal box and answers the button pressed. An empty title stands for the program's
    // default title.
    virtual QMessageBox::StandardButton ShowMessage(const QString& text,
                                                    QMessageBox::StandardButtons buttons,
                                                    QMessageBox::Icon icon,
                                                    const QString& title) = 0;

    // Starts a command line in a normal, focused window, with `password` (when given) in the new
    // process's environment as kTovraPasswordVariable: the process id, or 0 when nothing started
    // (handle then closed).
    virtual qint32 StartProgram(const QString& commandLine, const std::optional<QString>& password,
                                ProcessHandle& handle) = 0;

    // Waits without a time-out until the process has ended, then closes the handle. The real one
    // keeps the event loop (and with it the bus) running meanwhile.
    virtual void WaitForProgram(ProcessHandle& handle) = 0;
};

class QtStubDesktop final : public StubDesktop {
public:
    QMessageBox::StandardButton ShowMessage(const QString& text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::Icon icon, const QString& title) override;
    qint32 StartProgram(const QString& commandLine, const std::optional<QString>& password,
                        ProcessHandle& handle) override;
    void WaitForProgram(ProcessHandle& handle) override;
};

}  // namespace ruvo::stub
