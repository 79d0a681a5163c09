// Reason codes are the debugging interface's: 2 interpreter start, 3 breakpoint, 6 enter frame,
// 8 program end, 11 exception, 15 leave frame, 16 exception handler, 20 instantiation.
#include "controller/run_position.h"

#include "controller/conf.h"
#include "protocol/protocol.h"

namespace ruvo::frontend {

qint32 FieldNumber(const QString& field) {
    try {
        return LeadingNumber(field);
    } catch (const std::exception&) {
        return 0;
    }
}

ContinueReply ReadContinueReply(const QStringList& fields) {
    ContinueReply reply;
    const auto field = [&fields](int i) { return i < fields.size() ? fields.at(i) : QString(); };
    reply.received = !field(0).isEmpty();
    reply.line = FieldNumber(field(4));
    reply.terminated = FieldNumber(field(5)) == 1;
    reply.reason = field(8);
    reply.progName = field(9);
    reply.owner = field(10);
    reply.sourceKey = field(12);
    return reply;
}

QString ReasonText(const QString& reasonCode) {
    static const QList<QPair<QString, QString>> kReasons = {
        {QStringLiteral("3"), QStringLiteral(": ブレークポイント。")},
        {QStringLiteral("11"), QStringLiteral(": 例外が発生。")},
        {QStringLiteral("6"), QStringLiteral(": フレームへ進入。")},
        {QStringLiteral("15"), QStringLiteral(": フレームから離脱。")},
        {QStringLiteral("16"), QStringLiteral(": 例外ハンドラ。")},
        {QStringLiteral("2"),
         QStringLiteral(": インタプリタが起動しました。(インライン関数の展開)")},
        {QStringLiteral("20"), QStringLiteral(": インスタンス化。")},
        {QStringLiteral("8"), QStringLiteral(": プロシージャ終了。")},
    };
    for (const auto& [code, text] : kReasons)
        if (code == reasonCode) return text;
    return {};
}

QString PositionLine(const ContinueReply& reply) {
    const QString where =
        QString::number(reply.line) + QStringLiteral("行目") + ReasonText(reply.reason);
    if (!reply.progName.isEmpty()) return reply.owner + u'.' + reply.progName + u' ' + where;
    if (reply.line > 0) return QStringLiteral("無名ブロック ") + where;
    return {};
}

QStringList RunCommandMessage(RunCommand command, bool notStopOnTrappedException) {
    namespace msg = protocol::msg;
    const auto param = [](int flags) {
        return QStringList{msg::DBG_CONT_PARAM, QString::number(flags)};
    };
    const int exception = notStopOnTrappedException ? 0 : breakflag::kException;
    switch (command) {
    case RunCommand::StepIn:
        if (notStopOnTrappedException) return {msg::DBG_CONT};
        return param(breakflag::kAnyCall + breakflag::kException);
    case RunCommand::StepOver: return param(breakflag::kNextLine + exception);
    case RunCommand::StepOut: return param(breakflag::kAnyReturn + exception);
    case RunCommand::GoUntilException: break;
    }
    return {msg::DBG_CONT_EXCEPTION};
}

}  // namespace ruvo::frontend
