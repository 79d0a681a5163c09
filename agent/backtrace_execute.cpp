// Backtrace and execute in context, for a stopped target. The results are too large for a reply, so
// they go to work files the front end reads: the call stack to VAR/BKTRC.DAT (as a table, or as
// the database's own listing), the output of a piece of PL/SQL run through dbms_debug.execute to a
// result file. A work file is opened only after the database call, so a failing call leaves the
// previous content in place.
#include "database_session.h"
#include "debugcalls/debug_calls.h"
#include "handler_support.h"
#include "plsqltext/plsqltext.h"

#include <QFile>

namespace ruvo::agent {

namespace msg = protocol::msg;
using oracle::kIoInputOutput;
using oracle::kIoOutput;
using oracle::kServerTypeCollection;
using oracle::kServerTypeNumber;
using oracle::kServerTypeVarchar2;

namespace {

const QString kBacktraceFile = QStringLiteral("VAR/BKTRC.DAT");
const QString kDefaultResultFile = QStringLiteral("VAR/RESULT.DAT");
constexpr int kMaxFrames = 100;
// Oracle names are up to 128 bytes since release 12.2.
constexpr int kMaxNameLength = 128;
constexpr int kMessageBufferLength = 4096;
const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

// A work file created anew; throws the platform's path/file access error when it cannot be.
class WorkFile {
public:
    explicit WorkFile(const QString& path) : file_(path) {
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Error(75, QStringLiteral("ruvo.agent"),
                        file_.fileName() + QStringLiteral(": ") + file_.errorString());
    }
    void Write(const QString& text) {
        if (file_.write(text.toUtf8()) < 0)
            throw Error(75, QStringLiteral("ruvo.agent"),
                        file_.fileName() + QStringLiteral(": ") + file_.errorString());
    }
    void WriteLine(const QString& text) { Write(text + QString::fromLatin1(kLineEnd)); }

private:
    QFile file_;
};

// One frame of the stack table: seven escaped fields, each followed by a TAB.
QString BacktraceLine(int level, const BindScope& binds, int k) {
    const QString namespaceCode = DbText(binds.Element(QStringLiteral("pns"), k)).trimmed();
    const QString name = DbText(binds.Element(QStringLiteral("pname"), k));
    const QString owner = DbText(binds.Element(QStringLiteral("powner"), k));
    const QString entryPoint = DbText(binds.Element(QStringLiteral("pep"), k));
    const qint32 line = DbLong(binds.Element(QStringLiteral("pline"), k));
    const QString key = name.isEmpty() ? plsqltext::kLocalSourceKey
                                       : plsqltext::MakeSourceKey(owner, name, namespaceCode);
    QString text;
    for (const QString& field : {QString::number(level), key, QString::number(line), entryPoint,
                                 owner, name, namespaceCode})
        text += protocol::EncodeField(field) + u'\t';
    return text;
}

}  // namespace

namespace handler {

QString DBG_BACKTRACE(ReplyChannel& channel, const QString&) {
    QString status;
    {
        BindScope binds;
        RunTrapped(msg::DBG_BACKTRACE, status, [&] {
            binds.Add(QStringLiteral("pmsg"), Blanks(kMessageBufferLength), kIoInputOutput,
                      kServerTypeVarchar2);
            binds.Open().ExecuteSQL(QString::fromStdString(debugcalls::kBacktraceText));
            WorkFile file(kBacktraceFile);
            file.WriteLine(DbText(binds.Value(QStringLiteral("pmsg")))
                               .replace(u'\n', QString::fromLatin1(kLineEnd)));
        });
    }
    SendReply(channel, {msg::RE_RESULT, msg::DBG_BACKTRACE, status});
    return {};
}

QString DBG_BACKTRACE2(ReplyChannel& channel, const QString&) {
    QString status;
    BindScope binds;
    RunTrapped(msg::DBG_BACKTRACE, status, [&] {
        binds.Add(QStringLiteral("pcnt"), 0, kIoOutput, kServerTypeVarchar2);
        binds.AddTable(QStringLiteral("pns"), kIoOutput, kServerTypeNumber, kMaxFrames);
        binds.AddTable(QStringLiteral("pline"), kIoOutput, kServerTypeNumber, kMaxFrames);
        binds.AddTable(QStringLiteral("pname"), kIoOutput, kServerTypeVarchar2, kMaxFrames,
                       kMaxNameLength);
        binds.AddTable(QStringLiteral("powner"), kIoOutput, kServerTypeVarchar2, kMaxFrames,
                       kMaxNameLength);
        binds.AddTable(QStringLiteral("pep"), kIoOutput, kServerTypeVarchar2, kMaxFrames, 512);
        // Counting stops one past the limit, so too deep a stack shows as a count over it.
        binds.Open().ExecuteSQL(QString::fromStdString(debugcalls::backtraceTable(kMaxFrames)));
        WorkFile file(kBacktraceFile);
        const qint32 count = DbLong(binds.Value(QStringLiteral("pcnt")));
        if (count > kMaxFrames) {
            status = protocol::status::STACK_TOO_DEEP;
            return;
        }
        for (int k = 0; k < count; ++k)
            file.WriteLine(BacktraceLine(k == 0 ? 0 : count - k, binds, k));
    });
    SendReply(channel, {msg::RE_RESULT, msg::DBG_BACKTRACE, status});
    return {};
}

QString DBG_EXECUTE(ReplyChannel& channel, const QString& message) {
    QString status;
    BindScope binds;
    RunTrapped(msg::DBG_EXECUTE, status, [&] {
        const QStringList fields = protocol::SplitFields(message, 3);
        const bool withBind = !fields[2].isEmpty() && fields[2] != QStringLiteral("0");
        const QString resultPath = fields[3].isEmpty() ? kDefaultResultFile : fields[3];
        const QString prepared = plsqltext::FlattenSql(plsqltext::EscapeSqlText(fields[1]));
        binds.Add(QStringLiteral("pcoll"), QVariant(), kIoOutput, kServerTypeCollection,
                  QStringLiteral("sys.dbms_debug_vc2coll"));
        binds.Add(QStringLiteral("pmsg"), QVariant(), kIoInputOutput, kServerTypeVarchar2);
        binds.Set(QStringLiteral("pmsg"), Blanks(kMessageBufferLength));
        WriteLog(msg::DBG_EXECUTE, QStringLiteral("Start Execute:") + prepared);
        binds.Open().ExecuteSQL(
            QString::fromStdString(debugcalls::executeInTarget(prepared.toStdString(), withBind)));
        WriteLog(msg::DBG_EXECUTE, QStringLiteral("End Execute"));
        const QVariant errorMessage = binds.Value(QStringLiteral("pmsg"));
        if (!IsDbNull(errorMessage)) {
            WriteLog(msg::DBG_EXECUTE, QStringLiteral("FAIL"));
            status = DbText(errorMessage);
            return;
        }
        WriteLog(msg::DBG_EXECUTE, QStringLiteral("SUCCESS"));
        WorkFile file(resultPath);
        WriteLog(msg::DBG_EXECUTE, QStringLiteral("Open File"));
        oracle::Collection& output = binds.Find(QStringLiteral("pcoll"))->collection();
        if (output.IsNull()) return;
        WriteLog(msg::DBG_EXECUTE, QStringLiteral("Start File Out"));
        output.CreateIterator();
        output.InitIterator();
        output.IterNext();
        // A NULL element is written as an empty text.
        for (int number = 1; !output.EOC(); ++number, output.IterNext())
            file.WriteLine(QStringLiteral("vc(") + QString::number(number) + QStringLiteral(")=") +
                           DbText(output.ElementValue()));
        output.DeleteIterator();
        WriteLog(msg::DBG_EXECUTE, QStringLiteral("End File Out"));
    });
    SendReply(channel, {msg::RE_RESULT, msg::DBG_EXECUTE, status});
    return {};
}

}  // namespace handler

}  // namespace ruvo::agent
