// Setting and deleting breakpoints, and the kept breakpoints a run starts with. The entry is looked
// up again after the wait, because a stop of the run during the wait may have emptied the table.
#include "controller/breakpoint_commands.h"

#include "controller/debugger_controller.h"
#include "controller/run_position.h"
#include "log/error.h"
#include "log/log.h"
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

void DebuggerController::KeepLineBreakpoint(const QString& sourceKey, qint32 line, bool set) {
    const int index = units_.FindCachedSource(sourceKey);
    if (index < 0) return;
    const ProgramUnit& unit = units_.at(index);
    SavedBreakpoint breakpoint{unit.owner, unit.progName, unit.namespaceCd, line,
                               unit.lines.value(line).trimmed()};
    if (set) {
        KeepBreakpoint(conf_.BREAKPOINTS, breakpoint);
        return;
    }
    const int kept = FindSavedBreakpoint(conf_.BREAKPOINTS, sourceKey, line);
    if (kept >= 0) conf_.BREAKPOINTS.removeAt(kept);
}

bool DebuggerController::HasKeptBreakpoint(const QString& sourceKey, qint32 line) const {
    const int kept = FindSavedBreakpoint(conf_.BREAKPOINTS, sourceKey, line);
    return kept >= 0 && conf_.BREAKPOINTS.at(kept).enabled && conf_.BREAKPOINTS.at(kept).verified;
}

RefusalBox DebuggerController::ChangeKeptBreakpoint(int index, bool enabled, bool forget) {
    if (index < 0 || index >= conf_.BREAKPOINTS.size()) return {};
    const SavedBreakpoint kept = conf_.BREAKPOINTS.at(index);
    const bool wanted = enabled && !forget;
    const int unit = units_.FindCachedSource(kept.sourceKey());
    if (mode_ == Mode::Stopped && unit >= 0 && channel_.agent(AgentRole::Debug) &&
        (units_.at(unit).breakpointIds.value(kept.line) > 0) != wanted) {
        const BreakpointResult result = wanted ? SetBreakpoint(kept.sourceKey(), kept.line)
                                               : DeleteBreakpoint(kept.sourceKey(), kept.line);
        if (!result.succeeded()) return BreakpointRefusal(wanted, result.code);
    }
    // Looked up again: the list may have changed during the wait.
    const int again = FindSavedBreakpoint(conf_.BREAKPOINTS, kept.sourceKey(), kept.line);
    if (again < 0) return {};
    if (forget) conf_.BREAKPOINTS.removeAt(again);
    else conf_.BREAKPOINTS[again].enabled = enabled;
    return {};
}

void DebuggerController::SendKeptBreakpoints() {
    const quint64 run = runSerial_;
    try {
        QStringList keys;
        for (const SavedBreakpoint& kept : conf_.BREAKPOINTS)
            if (kept.enabled && !keys.contains(kept.sourceKey())) keys << kept.sourceKey();
        for (const QString& key : keys) {
            SavedBreakpoint unit;  // any of the unit's breakpoints names the unit
            for (const SavedBreakpoint& kept : conf_.BREAKPOINTS)
                if (kept.sourceKey() == key) unit = kept;
            QString shownKey = key, owner = unit.owner, progName = unit.name,
                    namespaceCd = unit.namespaceCd;
            if (key != kLocalSourceKey)
                view_.EnsureSourceShown(shownKey, owner, progName, namespaceCd);
            if (runSerial_ != run) return;
            const int index = units_.FindCachedSource(key);
            if (index < 0) {
                view_.DispLog(
                    QStringLiteral("ブレークポイントのユニットのソースを取得できません: ") + key);
                continue;
            }
            FollowLines(conf_.BREAKPOINTS, key, units_.at(index).lines);
            QList<qint32> lines;
            for (const SavedBreakpoint& kept : conf_.BREAKPOINTS)
                if (kept.sourceKey() == key && kept.enabled && kept.verified) lines << kept.line;
            for (const qint32 line : lines) {
                const BreakpointResult result = SetBreakpoint(key, line);
                if (runSerial_ != run) return;
                if (!result.succeeded()) {
                    const RefusalBox box = BreakpointRefusal(true, result.code);
                    view_.ShowRefusal(box.text, box.title);
                }
            }
        }
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("SendKeptBreakpoints"), e);
    }
}

}  // namespace ruvo::frontend
