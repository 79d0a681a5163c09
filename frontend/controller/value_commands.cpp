// Readings of a dotted name and the attempt loop shared by Get and Set; the controller's value
// commands, which run that loop against the debug agent.
#include "controller/value_commands.h"

#include "controller/debugger_controller.h"
#include "controller/run_position.h"
#include "log/error.h"
#include "protocol/protocol.h"

namespace ruvo::frontend {

namespace msg = protocol::msg;

namespace {

// From five parts on the readings would not depend on the attempt; such a name is refused.
constexpr int kMaxNameParts = 4;
// The database's answer for a variable that holds NULL.
constexpr qint32 kNullValueCode = 32;

// Get and Set differ only in the messages they send.
ValueResult TryReadings(const ValueExchange& exchange, qint32 frame, const QString& unitName,
                        const QString& name, const QString* newValue) {
    if (name.split(u'.').size() > kMaxNameParts)
        return {{}, ValueErrorText(QStringLiteral("3"), true), true};
    bool packageTried = false;
    bool replied = false;
    QStringList reply;
    QString owner, package, variable;
    bool isPackage = false;
    for (int attempt = 0; ParseVariableName(name, attempt, owner, package, variable, isPackage);
         ++attempt) {
        if (isPackage) {
            packageTried = true;
            if (package.isEmpty()) package = unitName;
            if (!package.isEmpty()) {
                owner = owner.toUpper();
                package = package.toUpper();
                reply = exchange(
                    newValue
                        ? QStringList{msg::DBG_SET_VALUE_PACK, variable, *newValue, owner, package}
                        : QStringList{msg::DBG_GET_VALUE_PACK, variable, owner, package});
                replied = true;
            }
        } else {
            const QString frameText = QString::number(frame);
            reply =
                exchange(newValue ? QStringList{msg::DBG_SET_VALUE, variable, *newValue, frameText}
                                  : QStringList{msg::DBG_GET_VALUE, variable, frameText});
            replied = true;
        }
        if (!replied)
            throw Error(5, newValue ? QStringLiteral("SetVariable") : QStringLiteral("GetVariable"),
                        QStringLiteral("変数名を解釈できません。") + name);
        if (IsNoReply(reply)) return {{}, kNoReplyMessage, true};
        if (!reply.value(1).isEmpty() || FieldNumber(reply.value(2)) != 3) break;
    }
    if (!reply.value(1).isEmpty())
        return {{}, QStringLiteral("エラーです。result=") + reply.value(1), true};
    const qint32 code = FieldNumber(reply.value(2));
    if (code == kNullValueCode) return {{}, kNullValueMessage, false};
    if (code != 0) return {{}, ValueErrorText(reply.value(2), packageTried), true};
    return {newValue ? QString() : reply.value(3), {}, false};
}

}  // namespace

bool ParseVariableName(const QString& name, int attempt, QString& owner, QString& package,
                       QString& variable, bool& isPackage) {
    const QStringList parts = name.split(u'.');
    owner.clear();
    package.clear();
    variable.clear();
    isPackage = true;
    const auto frameReading = [&] {
        variable = name;
        isPackage = false;
        return true;
    };
    switch (parts.size()) {
    case 1:
        if (attempt == 0) return frameReading();
        if (attempt == 1) return variable = name, true;  // package = the current unit
        return false;
    case 2:
        if (attempt == 0) return package = parts[0], variable = parts[1], true;
        if (attempt == 1) return frameReading();  // a field of a record
        return false;
    case 3:
        if (attempt == 0) return package = parts[0], variable = parts[1] + u'.' + parts[2], true;
        if (attempt == 1) return owner = parts[0], package = parts[1], variable = parts[2], true;
        return false;
    case 4:
        if (attempt == 0)
            return owner = parts[0], package = parts[1], variable = parts[2] + u'.' + parts[3],
                   true;
        return false;
    default: return false;
    }
}

QString ValueErrorText(const QString& code, bool packageTried) {
    switch (FieldNumber(code)) {
    case 1: return QStringLiteral("フレームが存在しません。(error_bogus_frame)");
    case 2:
        return QStringLiteral("エントリポイントにデバッグ情報がありません。(error_no_debug_info)");
    case 3:
        return packageTried
                   ? QStringLiteral(
                         "パッケージが存在しないか、インスタンス化されていません。または、オブジェクトがパッケージ内に"
                         "存在しません。あるいは、デバッグ権限がありません。(error_no_such_object)")
                   : QStringLiteral(
                         "指定された変数はフレームに存在しません。パッケージ変数の場合は、パッケージ名で修飾してくだ"
                         "さい。(error_no_such_object)");
    case 4: return QStringLiteral("デバッグ情報内のタイプ情報が判読不能です。(error_unknown_type)");
    case 5: return QStringLiteral("指定した値を設定できません。(error_illegal_value)");
    case 6:
        return QStringLiteral(
            "オブジェクト・タイプは'NOT NULL'で指定されているため、NULLは設定できません。(error_illegal_null)");
    case 7: return QStringLiteral("値がスカラー値ではありません。(error_value_malformed)");
    case 11: return QStringLiteral("代入文をスカラーに変換できません。(error_name_incomplete)");
    case 18:
        return QStringLiteral(
            "オブジェクトは表ですが、索引が提供されていません。(error_indexed_table)");
    case kNullValueCode: return kNullValueMessage;
    default: return QStringLiteral("エラーです。ret=") + code;
    }
}

ValueResult GetVariable(const ValueExchange& exchange, qint32 frame, const QString& unitName,
                        const QString& name) {
    return TryReadings(exchange, frame, unitName, name, nullptr);
}

ValueResult SetVariable(const ValueExchange& exchange, qint32 frame, const QString& unitName,
                        const QString& name, const QString& newValue) {
    return TryReadings(exchange, frame, unitName, name, &newValue);
}

QString DebuggerController::UnitNameOf(const QString& sourceKey) {
    if (!sourceDb_)
        throw Error(91, QStringLiteral("UnitNameOf"),
                    QStringLiteral(
                        "オブジェクト変数または With ブロック変数が設定されていません。"));
    sourceDb_->OpenSourceNameRecordset();
    const QStringList record = sourceDb_->SeekSourceName(sourceKey);
    sourceDb_->CloseSourceNameRecordset();
    return record.value(2);
}

ValueExchange DebuggerController::DebugAgentExchange() {
    return [this](const QStringList& message) {
        return Exchange(AgentRole::Debug, message, conf_.SESS_TIMEOUT, 3);
    };
}

ValueResult DebuggerController::GetValue(const QString& sourceKey, const QString& name) {
    return GetVariable(DebugAgentExchange(), selectedFrame_, UnitNameOf(sourceKey), name);
}

ValueResult DebuggerController::SetValue(const QString& sourceKey, const QString& name,
                                         const QString& newValue) {
    return SetVariable(DebugAgentExchange(), selectedFrame_, UnitNameOf(sourceKey), name, newValue);
}

}  // namespace ruvo::frontend
