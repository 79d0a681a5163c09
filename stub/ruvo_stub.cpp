// The stub's debug run; see ruvo_stub.h. From the moment debugging is switched on, every step runs
// even when an earlier one failed: a half-finished run must still wait for TOVRA and detach, or the
// host's session would stay under a debugger nobody drives. Such errors are remembered as the
// "pending" error, the last one winning, and only the statement's own error is handed back.
#include "ruvo_stub.h"

#include "debugcalls/debug_calls.h"
#include "format_sql.h"
#include "install_setting.h"
#include "tovra_command_line.h"

#include <optional>

namespace ruvo::stub {

namespace {

const QString kTitle = QStringLiteral("RUVOStub");

// Runs one step of the guarded part of the run, keeping its error as the pending one.
template <typename Step> void Remember(std::optional<Error>& pending, Step&& step) {
    try {
        step();
    } catch (const Error& e) {
        pending = e;
    } catch (const std::exception& e) {
        pending = Error(0, kStubErrorSource, QString::fromUtf8(e.what()));
    }
}

bool Succeeds(oracle::Database& db, const QString& sql) {
    try {
        db.ExecuteSQL(sql);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

template <typename Step> void IgnoringErrors(Step&& step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}

}  // namespace

RUVOStub::RUVOStub(StubDesktop& desktop, QString stubFolder)
    : desktop_(desktop), stubFolder_(std::move(stubFolder)) {}

qint32 RUVOStub::DbgExecuteSQL(oracle::Database& odb, QString& strSQL, const QString& strOraUser,
                               const QString& strOraPwd, const QString& strOraService) {
    qint32 result = 0;
    savedThisCall_ = false;
    const QString question = QStringLiteral(
        "SQLをRUVOで実行しますか？\r\n"
        "SQL文の実行中は、RUVOを閉じるまで待ち状態となりますので注意してください。");
    const auto answer =
        desktop_.ShowMessage(question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                             QMessageBox::NoIcon, kTitle);
    if (answer == QMessageBox::No) return qint32(odb.ExecuteSQL(strSQL));
    if (answer != QMessageBox::Yes) {
        desktop_.ShowMessage(QStringLiteral("SQLは実行されませんでした。"), QMessageBox::Ok,
                             QMessageBox::Information, kTitle);
        return 0;
    }

    qint32 processId = 0;
    ProcessHandle tovra;
    QString attachCommandLine;
    QString debugSessionId;
    if (SetPlsqlDebug(odb) && InitDebugSession(odb, debugSessionId)) {
        IgnoringErrors([&] {
            attachCommandLine = TovraCommandLine(GetInstallDir(stubFolder_), debugSessionId,
                                                 strOraUser, strOraService);
            processId = desktop_.StartProgram(attachCommandLine,
                                              TovraPassword(strOraUser, strOraPwd), tovra);
        });
    }
    if (processId == 0) {
        odb.LastServerErrReset();
        desktop_.ShowMessage(QStringLiteral("TOVRA.EXEが起動できませんでした。"), QMessageBox::Ok,
                             QMessageBox::Warning, kTitle);
        return qint32(odb.ExecuteSQL(strSQL));
    }

    bool attached = false;
    if (DebugOn(odb)) {
        std::optional<Error> pending;
        strSQL = FormatSQL(strSQL);
        Remember(pending, [&] { odb.LastServerErrReset(); });
        Remember(pending, [&] { result = qint32(odb.ExecuteSQL(strSQL)); });
        Remember(pending, [&] {
            if (odb.LastServerErr() == 0 || odb.LastServerErrPos() <= 0) return;
            // The statement did not compile. The attached TOVRA is waiting for something to run, so
            // it gets a block that shows the compiler's message; the host gets the error itself.
            const Error compileError =
                pending.value_or(Error(odb.LastServerErr(), kStubErrorSource, QString()));
            odb.LastServerErrReset();
            IgnoringErrors([&] { odb.ExecuteSQL(ParseErrorBlock(compileError.description)); });
            if (odb.LastServerErr() != 0 && odb.LastServerErrPos() > 0) {
                odb.LastServerErrReset();
                IgnoringErrors([&] { odb.ExecuteSQL(ParseErrorFallbackBlock()); });
            }
            pending = compileError;
        });
        SaveError(pending);
        attached = true;
    }

    if (processId != 0) desktop_.WaitForProgram(tovra);
    if (attached) {
        IgnoringErrors([&] {
            desktop_.ShowMessage(
                QStringLiteral(
                    "デバッグ・セッションを切り離します。\r\n"
                    "(2回メッセージボックスが表示されますので、OKボタンを押してください。)"),
                QMessageBox::Ok, QMessageBox::NoIcon, QString());
        });
        ProcessHandle detacher;
        qint32 detacherId = 0;
        IgnoringErrors([&] {
            detacherId = desktop_.StartProgram(TovraDetachCommandLine(attachCommandLine),
                                               TovraPassword(strOraUser, strOraPwd), detacher);
        });
        DebugOff(odb);
        if (detacherId != 0) desktop_.WaitForProgram(detacher);
    }
    RaiseSavedError();
    return result;
}

std::unique_ptr<oracle::SqlStatement> RUVOStub::DbgCreateSQL(oracle::Database& odb,
                                                             const QString& strSQL,
                                                             qint32 dwOptions) {
    return odb.CreateSQL(strSQL, dwOptions);
}

void RUVOStub::DbgRefresh(oracle::SqlStatement& ostOraStmtObject) { ostOraStmtObject.Refresh(); }

bool RUVOStub::SetPlsqlDebug(oracle::Database& db) {
    return Succeeds(db, QStringLiteral("alter session set plsql_debug=true"));
}

bool RUVOStub::InitDebugSession(oracle::Database& db, QString& debugSessionId) {
    oracle::Parameters& parameters = db.parameters();
    bool ok = false;
    try {
        parameters.Add(QStringLiteral("pmajor"), 0, oracle::kIoOutput)
            .setServerType(oracle::kServerTypeNumber);
        parameters.Add(QStringLiteral("pminor"), 0, oracle::kIoOutput)
            .setServerType(oracle::kServerTypeNumber);
        parameters.Add(QStringLiteral("pret"), QString(), oracle::kIoOutput)
            .setServerType(oracle::kServerTypeVarchar2);
        db.ExecuteSQL(QString::fromStdString(debugcalls::kInitialize));
        ok = true;
    } catch (const std::exception&) {
    }
    IgnoringErrors(
        [&] { debugSessionId = parameters.item(QStringLiteral("pret")).Value().toString(); });
    for (const char* name : {"pmajor", "pminor", "pret"})
        IgnoringErrors([&] { parameters.Remove(QString::fromLatin1(name)); });
    return ok;
}

bool RUVOStub::DebugOn(oracle::Database& db) {
    return Succeeds(db, QString::fromStdString(debugcalls::kDebugOn));
}

bool RUVOStub::DebugOff(oracle::Database& db) {
    return Succeeds(db, QString::fromStdString(debugcalls::kDebugOff));
}

void RUVOStub::SaveError(const std::optional<Error>& pending) {
    if (!pending) return;
    savedNumber_ = pending->number;
    savedDescription_ = pending->description;
    savedThisCall_ = true;
}

void RUVOStub::RaiseSavedError() {
    if (!savedThisCall_ || savedNumber_ == 0) return;
    savedThisCall_ = false;
    throw Error(savedNumber_, kStubErrorSource, savedDescription_);
}

}  // namespace ruvo::stub
