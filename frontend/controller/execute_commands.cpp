// Execute in context and the exception query built on it.
#include "controller/execute_commands.h"

#include "controller/debugger_controller.h"
#include "log/log.h"
#include "protocol/protocol.h"

#include <QFile>

namespace ruvo::frontend {

ExecuteResult DebuggerController::ExecuteInContext(QString text, bool useBind,
                                                   const QString& resultPath) {
    // Lines go out broken by CR LF, as the agent joins them at CR LF when it strips comments.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(u'\n', QStringLiteral("\r\n"));
    // A result file left by an earlier execution must never pass for this one's.
    if (!resultPath.isEmpty()) QFile::remove(resultPath);
    const QStringList reply =
        Exchange(AgentRole::Debug,
                 {protocol::msg::DBG_EXECUTE, text,
                  useBind ? QStringLiteral("1") : QStringLiteral("0"), resultPath},
                 conf_.SESS_TIMEOUT);
    const QString status = IsNoReply(reply) ? kNoReplyMessage : reply.value(2);
    return {!status.isEmpty(), status};
}

ExecuteResult DebuggerController::DoExecuteInContext(const QString& text, bool useBind,
                                                     const QString& resultPath) {
    try {
        return ExecuteInContext(text, useBind, resultPath);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("DoExecuteInContext"), e);
        return {true, QString()};
    }
}

// The block is there for the error it raises: the database's answer to it in the stopped
// program's session is what the developer is shown as the exception information.
ExecuteResult DebuggerController::ExceptionInformation() {
    return DoExecuteInContext(
        QStringLiteral(
            "begin raise_application_error(-20001, 'この例外は以下の例外情報を取得するためにRUVOによって生成されました。'); end;"),
        false, QString());
}

}  // namespace ruvo::frontend
