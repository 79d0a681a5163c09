// The backtrace command and the reading of its stack file.
#include "controller/backtrace_commands.h"

#include "controller/debugger_controller.h"
#include "controller/run_position.h"
#include "protocol/protocol.h"
#include "util/script_files.h"

#include <QFile>

namespace ruvo::frontend {

QList<StackFrame> ReadBackTraceFile(const QString& path) {
    QList<StackFrame> frames;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return frames;
    for (const QString& line : SplitLines(QString::fromUtf8(file.readAll()))) {
        if (line.isEmpty()) continue;  // the break after the last line
        // The line's trailing TAB gives an eighth, empty field, which is not read.
        const QStringList fields = protocol::SplitFields(line, 7);
        frames.append({FieldNumber(fields.at(0)), fields.at(1), FieldNumber(fields.at(2)),
                       fields.at(3), fields.at(4), fields.at(5), fields.at(6)});
    }
    return frames;
}

BacktraceResult DebuggerController::GetBacktrace() {
    // The stack of an earlier stop must never pass for the current one.
    QFile::remove(kBackTraceFilePath);
    const QStringList reply =
        Exchange(AgentRole::Debug, {protocol::msg::DBG_BACKTRACE2}, conf_.SESS_TIMEOUT, 2);
    const QString status = IsNoReply(reply) ? kNoReplyMessage : reply.value(2);
    if (!status.isEmpty()) return {true, status, {}};
    return {false, {}, ReadBackTraceFile(kBackTraceFilePath)};
}

}  // namespace ruvo::frontend
