// Setting and deleting breakpoints. The entry is looked up again after the wait, because a stop of
// the run during the wait may have emptied the table.
#include "controller/breakpoint_commands.h"

#include "controller/debugger_controller.h"
#include "controller/run_position.h"
#include "log/error.h"
#include "protocol/protocol.h"

namespace ruvo::frontend {

namespace msg = protocol::msg;

RefusalBox BreakpointRefusal(bool set, const QString& code) {
    if (code == u"0") return {};
    if (set) {
        if (code == u"12")
            return {QStringLiteral("この行にブレーク・ポイントは設定できません。"),
                    QStringLiteral("error_illegal_line")};
        if (code == u"16")
            return {QStringLiteral("該当するプログラム・ユニットが存在しません。"),
                    QStringLiteral("error_bad_handle")};
        return {QStringLiteral("エラーです。ret=") + code, msg::DBG_SET_BRKP};
    }
    if (code == u"13")
        return {QStringLiteral("該当するブレーク・ポイントが存在しません。"),
                QStringLiteral("error_no_such_breakpt")};
    if (code == u"14")
        return {QStringLiteral("未使用のブレーク・ポイントは削除できません。"),
                QStringLiteral("error_idle_breakpt")};
    if (code == u"15")
        return {QStringLiteral(
                    "ブレーク・ポイントが設定された後にプログラム・ユニットが再定義されました。"),
                QStringLiteral("error_stale_breakpt")};
    return {QStringLiteral("エラーです。ret=") + code, msg::DBG_DEL_BRKP};
}

const ProgramUnit& DebuggerController::BreakpointUnit(const QString& sourceKey) const {
    const int index = units_.FindCachedSource(sourceKey);
    if (index < 0)
        throw Error(9, QStringLiteral("BreakpointUnit"),
                    QStringLiteral("インデックスが有効範囲にありません。"));
    return units_.at(index);
}

void DebuggerController::RecordBreakpoint(const QString& sourceKey, qint32 line, qint32 id) {
    const int index = units_.FindCachedSource(sourceKey);
    if (index >= 0 && line >= 0 && line < units_.at(index).breakpointIds.size())
        units_.at(index).breakpointIds[line] = id;
}

BreakpointResult DebuggerController::SetBreakpoint(const QString& sourceKey, qint32 line) {
    const ProgramUnit& unit = BreakpointUnit(sourceKey);
    QString owner = unit.owner, progName = unit.progName, namespaceCd = unit.namespaceCd;
    // The anonymous block is named to the database as unit "1" in the anonymous-block namespace.
    if (owner.isEmpty() && progName.isEmpty() && namespaceCd.isEmpty()) {
        progName = QStringLiteral("1");
        namespaceCd = QStringLiteral("127");
    }
    const QStringList reply =
        Exchange(AgentRole::Debug,
                 {msg::DBG_SET_BRKP, QString::number(line), owner, progName, namespaceCd},
                 conf_.SESS_TIMEOUT, 3);
    const BreakpointResult result{reply.value(2), FieldNumber(reply.value(3))};
    if (result.succeeded()) RecordBreakpoint(sourceKey, line, result.id);
    return result;
}

BreakpointResult DebuggerController::DeleteBreakpoint(const QString& sourceKey, qint32 line) {
    const qint32 id = BreakpointUnit(sourceKey).breakpointIds.value(line);
    const QStringList reply =
        Exchange(AgentRole::Debug, {msg::DBG_DEL_BRKP, QString::number(id)}, conf_.SESS_TIMEOUT, 2);
    const BreakpointResult result{reply.value(2), 0};
    if (result.succeeded()) RecordBreakpoint(sourceKey, line, 0);
    return result;
}

}  // namespace ruvo::frontend
