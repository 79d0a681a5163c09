// The agent object's side of the wire. Sends are written and flushed at once, because Term blocks
// in a process wait right after sending STOP and nothing else would push the bytes out.
#include "controller/agent_exec.h"

#include "log/log.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QTcpSocket>

namespace ruvo::frontend {

CExec::CExec() : assembler_(ProgramName() + QStringLiteral(".PostData")) {}

CExec::~CExec() { Term(); }

bool CExec::Init(const QString& path, qint32 port) {
    QString commandLine;
    try {
        if (tcpServer_) {
            if (tcpServer_->state() != QAbstractSocket::UnconnectedState) tcpServer_->close();
            tcpServer_ = nullptr;
        }
        name_ = path;
        commandLine = path + QStringLiteral(" -DEBUG ") + QString::number(port);
        terminated_ = false;
        if (Exec(commandLine, processId_, threadId_, process_, threadHandle_) != 0) return true;
    } catch (const std::exception&) {
        // Falls through to the one failure line below.
    }
    WriteLog(QStringLiteral("CExec.Init"), QStringLiteral("Exec failed:") + commandLine);
    return false;
}

void CExec::Term() {
    if (terminated_) return;
    terminated_ = true;
    if (tcpServer_ && tcpServer_->state() == QAbstractSocket::ConnectedState) {
        WriteLog(QStringLiteral("Term"), QStringLiteral("STOP") + QStringLiteral(" :") + name_);
        SetCommand(protocol::msg::STOP, true);
        QCoreApplication::processEvents();
    }
    // An object that never started a process (bound to a connection only) has nothing to wait for.
    if (process_.IsOpen() && !process_.Wait(kStopWaitMs)) {
        WriteLog(QStringLiteral("Term"), QStringLiteral("Force!") + QStringLiteral(" :") + name_);
        process_.Terminate();
        process_.Wait(kStopWaitMs);
    }
    process_.Close();
    processId_ = threadId_ = threadHandle_ = 0;
    queue_.clear();
}

bool CExec::SetCommand(const QString& message, bool force) {
    const QString source = ProgramName() + QStringLiteral(".SetCommand");
    if (!force) {
        if (busy_)
            throw Error(protocol::kErrTooLongOrBusy, source,
                        QStringLiteral("送信中に別のメッセージを送信しようとしました。"));
        busy_ = true;
    }
    // Throws -20001 for an over-long message, which goes to the caller like the busy error.
    const QString frame = protocol::FrameMessage(message, source);
    try {
        if (!tcpServer_ || tcpServer_->state() != QAbstractSocket::ConnectedState)
            throw Error(91, source, QStringLiteral("接続がありません。"));
        const QByteArray bytes = frame.toUtf8();
        if (tcpServer_->write(bytes) != bytes.size())
            throw Error(75, source, tcpServer_->errorString());
        tcpServer_->flush();
        QCoreApplication::processEvents();
        return true;
    } catch (const Error& e) {
        ReportError(QStringLiteral("CExec.SetCommand"), e);
        return false;
    }
}

bool CExec::PostData(const QString& text) {
    try {
        assembler_.Feed(text, [this](const QString& payload) {
            queue_.enqueue(payload);
            WriteLog(QStringLiteral("PostData"), payload);
            return true;
        });
    } catch (const Error&) {
        assembler_.Reset();
        throw;
    }
    if (!queue_.isEmpty()) emit payloadQueued();
    return true;
}

bool CExec::GetCommand(QString& message) {
    if (queue_.isEmpty()) return false;
    message = queue_.dequeue();
    busy_ = false;
    return true;
}

}  // namespace ruvo::frontend
