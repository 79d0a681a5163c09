// Setting and deleting breakpoints from the source list. The reply's name and status are not
// looked at: a failed command, a time-out or a missing code all end in the "any other" box with
// whatever the code field holds. The row is found again by line after the wait, because a stop
// of the run during the wait may have rebuilt the list.
#include "windows/breakpoints.h"

#include "controller/debugger_controller.h"
#include "controller/run_position.h"
#include "log/log.h"
#include "protocol/protocol.h"
#include "windows/source_view.h"

#include <QMessageBox>
#include <QTabBar>
#include <QTreeWidget>

namespace ruvo::frontend {

namespace msg = protocol::msg;

RefusalBox BreakpointRefusal(bool set, const QString& code) {
    if (code == u"0") return {};
    if (set) {
        if (code == u"12") return {QStringLiteral("この行にブレーク・ポイントは設定できません。"), QStringLiteral("error_illegal_line")};
        if (code == u"16")
            return {QStringLiteral("該当するプログラム・ユニットが存在しません。"), QStringLiteral("error_bad_handle")};
        return {QStringLiteral("エラーです。ret=") + code, msg::DBG_SET_BRKP};
    }
    if (code == u"13") return {QStringLiteral("該当するブレーク・ポイントが存在しません。"), QStringLiteral("error_no_such_breakpt")};
    if (code == u"14") return {QStringLiteral("未使用のブレーク・ポイントは削除できません。"), QStringLiteral("error_idle_breakpt")};
    if (code == u"15")
        return {QStringLiteral("ブレーク・ポイントが設定された後にプログラム・ユニットが再定義されました。"),
                QStringLiteral("error_stale_breakpt")};
    return {QStringLiteral("エラーです。ret=") + code, msg::DBG_DEL_BRKP};
}

void SourceView::lvwSource_ItemCheck(QTreeWidgetItem* row) {
    CSection section;
    if (!section.TryEnter(&itemCheckGate_)) return;
    const bool ticked = row->checkState(0) == Qt::Checked;
    const QString key = tabStrip_->tabData(tabStrip_->currentIndex()).toString();
    const qint32 line = row->text(0).toInt();
    // The row as it is after the wait, if the list still shows that unit.
    const auto sameRow = [this, key, line]() -> QTreeWidgetItem* {
        return tabStrip_->tabData(tabStrip_->currentIndex()).toString() == key ? Row(line) : nullptr;
    };
    bool succeeded = false;
    try {
        ProgramUnitTable& units = controller_.units();
        const int index = units.FindCachedSource(key);
        if (index < 0) throw Error(9, QStringLiteral("ItemCheck"), QStringLiteral("インデックスが有効範囲にありません。"));
        const ProgramUnit& unit = units.at(index);
        QString owner = unit.owner, progName = unit.progName, namespaceCd = unit.namespaceCd;
        const qint32 oldId = unit.breakpointIds.value(line);
        if (owner.isEmpty() && progName.isEmpty() && namespaceCd.isEmpty()) {
            progName = QStringLiteral("1");  // the anonymous block
            namespaceCd = QStringLiteral("127");
        }
        controller_.SetMode(2);
        qint32 newId = 0;
        QString code;
        if (ticked) {
            const QStringList reply = controller_.Exchange(
                AgentRole::Debug, {msg::DBG_SET_BRKP, QString::number(line), owner, progName, namespaceCd},
                controller_.conf.SESS_TIMEOUT, 3);
            code = reply.value(2);
            newId = FieldNumber(reply.value(3));
        } else {
            code = controller_.Exchange(AgentRole::Debug, {msg::DBG_DEL_BRKP, QString::number(oldId)},
                                        controller_.conf.SESS_TIMEOUT, 2)
                       .value(2);
        }
        succeeded = code == u"0";
        if (!succeeded) {
            const RefusalBox box = BreakpointRefusal(ticked, code);
            QMessageBox(QMessageBox::NoIcon, box.title, box.text, QMessageBox::Ok, lvwSource_->window()).exec();
        }
        controller_.ReturnToStopped();
        if (!succeeded) {
            if (QTreeWidgetItem* again = sameRow()) SetRowCheck(again, !ticked);
            return;
        }
        // A stop during the wait may have emptied the table.
        const int after = units.FindCachedSource(key);
        if (after >= 0 && line < units.at(after).breakpointIds.size())
            units.at(after).breakpointIds[line] = ticked ? newId : 0;
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("ItemCheck"), e, true);
        if (!succeeded) {
            if (QTreeWidgetItem* again = sameRow()) SetRowCheck(again, false);
        }
        controller_.ReturnToStopped();
    }
}

}  // namespace ruvo::frontend
