// DBG_SHOW_SOURCE: puts a program unit's source into the shared source store, where the front end
// reads it; the reply only names the record. A stored unit is read from all_source once and then
// served from the store; the anonymous block being debugged is not in the dictionary, so it is
// read from the debugger (show_source, get_more_source) and rebuilt under "LOCALSOURCE" each time.
#include "database_session.h"
#include "debugcalls/debug_calls.h"
#include "handler_support.h"
#include "plsqltext/plsqltext.h"
#include "runtime_info.h"
#include "sourcestore/sourcestore.h"

#include <memory>

namespace ruvo::agent {

namespace msg = protocol::msg;
using oracle::kIoInput;
using oracle::kIoInputOutput;
using oracle::kIoOutput;
using oracle::kServerTypeNumber;
using oracle::kServerTypeVarchar2;

namespace {

const QString kTag = msg::DBG_SHOW_SOURCE;
const QString kStorePath = QStringLiteral("VAR/SOURCEDB.MDB");
constexpr int kSourceBufferLength = 4096;
constexpr int kLastLine = 999;
constexpr int kProgressEvery = 100;
const QString kSourceOpenFailed = QStringLiteral("ソースのオープンに失敗しました。");
const QString kNameListOpenFailed = QStringLiteral("ソース名管理のオープンに失敗しました。");

// What the command has found out so far; the final reply carries it whether or not it succeeded.
struct Fetched {
    int lineCount = 0;
    QString key;
    ProgramIdentity unit;
};

// Raises the command's own error, unless errors are being passed over (see FetchAnonymousBlock).
void Fail(bool passOver, qint32 number, const QString& text) {
    if (!passOver) throw Error(number, kTag, text);
}

// Registers the key in the index and opens its record emptied, ready for AppendSource.
void OpenEmptyRecord(ISourceDB& store, const QString& key, const ProgramIdentity& unit,
                     qint32 failNumber, bool passOver) {
    if (!store.OpenSourceNameRecordset()) Fail(passOver, failNumber, kNameListOpenFailed);
    store.AppendSourceName(key, unit.owner, unit.name, unit.namespaceCode);
    store.CloseSourceNameRecordset();
    if (!store.OpenSourceRecordset(key)) Fail(passOver, failNumber, kSourceOpenFailed);
    store.ClearSourceRecordset();
}

void FetchStoredUnit(ReplyChannel& channel, BindScope& binds, ISourceDB& store,
                     const QString& typeList, Fetched& fetched) {
    if (!store.OpenDB(kStorePath)) throw Error(-20001, kTag, kSourceOpenFailed);
    const ProgramIdentity& unit = fetched.unit;
    fetched.key = plsqltext::MakeSourceKey(unit.owner, unit.name, unit.namespaceCode);
    if (store.HasRecordset(fetched.key)) return;
    OpenEmptyRecord(store, fetched.key, unit, -20002, false);
    // Owner and name are bind values: a quoted name such as O'NEIL is looked up as it is, and no
    // field of the request becomes statement text. The type list is the fixed text of the
    // namespace code.
    binds.Add(QStringLiteral("powner"), unit.owner, kIoInput, kServerTypeVarchar2);
    binds.Add(QStringLiteral("pname"), unit.name, kIoInput, kServerTypeVarchar2);
    const QString query = QStringLiteral(
                              " select text from all_source where owner=:powner and name=:pname"
                              " and type in (") +
                          typeList + QStringLiteral(") order by line");
    WriteLog(kTag, QStringLiteral("SQL> ") + query);
    std::unique_ptr<oracle::Dynaset> rows =
        binds.Open().CreateDynaset(query, oracle::kDynReadOnly + oracle::kDynNoCache);
    while (!rows->Eof()) {
        ++fetched.lineCount;
        store.AppendSource(fetched.lineCount, DbText(rows->Fields(QStringLiteral("TEXT"))));
        rows->MoveNext();
        if (fetched.lineCount % kProgressEvery == 0) SendProgress(channel);
    }
}

void FetchAnonymousBlock(ReplyChannel& channel, BindScope& binds, ISourceDB& store,
                         Fetched& fetched) {
    oracle::Database& database = binds.Open();
    binds.Set(QStringLiteral("pfrom"), 1);
    binds.Set(QStringLiteral("pto"), kLastLine);
    binds.Set(QStringLiteral("pwnd"), kLastLine);
    binds.Set(QStringLiteral("pbl"), kSourceBufferLength);
    binds.Set(QStringLiteral("pl01"), Blanks(kSourceBufferLength));
    database.ExecuteSQL(QString::fromStdString(debugcalls::kShowSource));
    const qint32 pieces = DbLong(binds.Value(QStringLiteral("pcnt")));
    QString text = DbText(binds.Value(QStringLiteral("pl01")));
    WriteLog(kTag, text + u'/' + QString::number(pieces));

    // A source that came in several pieces is kept as far as it could be had: from here on no
    // error ends the command.
    const bool passOver = pieces >= 2;
    for (qint32 piece = 2; piece <= pieces; ++piece) {
        try {
            binds.Set(QStringLiteral("pl01"), Blanks(kSourceBufferLength));
            binds.Set(QStringLiteral("ppiece"), piece);
            database.ExecuteSQL(QString::fromStdString(debugcalls::kMoreSource));
            const QString more = DbText(binds.Value(QStringLiteral("pl01")));
            WriteLog(QStringLiteral("GET"), QString::number(piece) + u'=' + more);
            text += more;
        } catch (const std::exception&) {
            // Carry on with what has arrived.
        }
        if (piece % kProgressEvery == 0) SendProgress(channel);
    }

    fetched.key = plsqltext::kLocalSourceKey;
    if (!store.OpenDB(kStorePath)) Fail(passOver, -20001, kSourceOpenFailed);
    OpenEmptyRecord(store, fetched.key, ProgramIdentity{}, -20001, passOver);
    // Only lines ended by a line feed count; anything after the last one is a cut-off line.
    qsizetype start = 0;
    for (qsizetype end = text.indexOf(u'\n'); end >= 0;
         start = end + 1, end = text.indexOf(u'\n', start)) {
        ++fetched.lineCount;
        store.AppendSource(fetched.lineCount,
                           plsqltext::StripLinePrefix(text.mid(start, end - start)));
        if (fetched.lineCount % kProgressEvery == 0) SendProgress(channel);
    }
}

}  // namespace

namespace handler {

QString DBG_SHOW_SOURCE(ReplyChannel& channel, const QString& message) {
    SendReply(channel, {msg::RE_SHOW_SOURCE_BEGIN, QString()});
    QString status;
    Fetched fetched;
    BindScope binds;
    {
        auto store = std::make_unique<CTextSourceDB>();
        try {
            const QStringList fields = protocol::SplitFields(message, 3);
            binds.Add(QStringLiteral("pl01"), QVariant(), kIoInputOutput, kServerTypeVarchar2);
            binds.Add(QStringLiteral("pcnt"), QVariant(), kIoOutput, kServerTypeNumber);
            for (const char* input : {"pfrom", "pto", "pwnd", "pbl", "ppiece"})
                binds.Add(QString::fromLatin1(input), QVariant(), kIoInput, kServerTypeNumber);

            ProgramIdentity& unit = fetched.unit;
            if (!fields[3].isEmpty()) {
                unit.namespaceCode = fields[3];
                unit.name = fields[2];
                unit.owner = OwnerOrSessionUser(binds.Open(), fields[1]);
            } else {
                const QString runtimeStatus = get_runtime_info(unit);
                WriteLog(kTag, protocol::JoinFields(
                                   {QStringLiteral("get_runtime_info:"), runtimeStatus}));
                if (!runtimeStatus.isEmpty())
                    throw Error(-20001, kTag, QStringLiteral("実行時情報の取得に失敗しました。"));
            }
            unit.namespaceCode = unit.namespaceCode.trimmed();
            // Databases report the anonymous block's namespace as NULL or as 0 (a cursor).
            const bool anonymousBlock =
                unit.namespaceCode.isEmpty() || (unit.namespaceCode == u"0" && unit.name.isEmpty());
            const QString typeList =
                anonymousBlock ? QString() : plsqltext::GetTypeList(unit.namespaceCode);
            WriteLog(kTag, protocol::JoinFields({QStringLiteral("source:"), unit.namespaceCode,
                                                 unit.name, unit.owner, typeList}));
            if (anonymousBlock) FetchAnonymousBlock(channel, binds, *store, fetched);
            else FetchStoredUnit(channel, binds, *store, typeList, fetched);
        } catch (const std::exception& error) {
            ReportError(kTag, error);
            status = protocol::status::ERR;
        }
        // Closed before the reply lets the front end open the record.
        store.reset();
    }
    SendReply(channel, {msg::RE_SHOW_SOURCE_END, status, fetched.lineCount, fetched.key,
                        fetched.unit.owner, fetched.unit.name, fetched.unit.namespaceCode});
    return status;
}

}  // namespace handler

}  // namespace ruvo::agent
