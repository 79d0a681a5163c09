// End-to-end tests of the stub on a private session bus: the real BRISEL installed into a scratch
// program folder (registering writes its activation file, its installer window is answered through
// the real window), then the real ruvosql, logged on to a real ruvodb, hands statements to it with
// DEBUG under dbus-run-session, so the bus starts BRISEL from the file the install wrote. The
// stub's windows are answered by scripted captions (RUVO_STUB_ANSWERS) and what they showed is read
// back from a transcript. For a debugged run, the program folder also holds the real agents and,
// as TOVRA, a driver around the front end's real window that steps through the attached run and
// writes what it saw to a transcript of its own. Nothing depends on the machine's home folder or
// on a fixed port; every program a call started, down to the agent, ends with the call.
#include "real_programs.h"
#include "ruvodb_launcher.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <ostream>
#include <csignal>
#include <unistd.h>

// Readable failure output for texts.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

const QString kPassword = QStringLiteral("Stub#Pass1");
const QString kService = QStringLiteral("STUBTEST");

QString ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

struct Finished {
    int exitCode = -1;
    QString output;
};

class StubBusEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = new QTemporaryDir;
        ASSERT_TRUE(root_->isValid());
        for (const char* folder : {"prog", "data-home", "config", "home"})
            ASSERT_TRUE(QDir(root_->path()).mkpath(QString::fromLatin1(folder)));
        // The install: BRISEL.EX_ copied to BRISEL with the execute bit, as TOVRA's install command
        // does.
        ASSERT_TRUE(QFile::copy(QStringLiteral(BRISEL_PATH), program() + QStringLiteral("BRISEL")));
        QFile::setPermissions(program() + QStringLiteral("BRISEL"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        ASSERT_TRUE(QFile::exists(QStringLiteral(RUVOSQL_PATH)));
        server_ = new ruvo::servertest::PrivateRuvodb("stub-e2e", kPassword.toStdString(),
                                                      kService.toStdString());
        std::string error;
        ASSERT_TRUE(server_->start(error)) << error;
    }

    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
        delete root_;
        root_ = nullptr;
    }

    void SetUp() override {
        ASSERT_NE(server_, nullptr) << "the suite's set-up failed";
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty())
            GTEST_SKIP() << "dbus-run-session is not installed (package dbus-bin)";
        QFile::remove(transcriptPath());
    }

    static QString program() { return root_->path() + QStringLiteral("/prog/"); }
    static QString activationFile() {
        return root_->path() +
               QStringLiteral("/data-home/dbus-1/services/org.ruvo.RUVOStub.service");
    }
    static QString transcriptPath() { return root_->path() + QStringLiteral("/transcript.txt"); }
    static QStringList transcript() {
        return ReadText(transcriptPath()).split(u'\n', Qt::SkipEmptyParts);
    }
    static QString tovraTranscriptPath() { return root_->path() + QStringLiteral("/tovra.txt"); }

    // The private environment every program of the test runs in.
    static QProcessEnvironment environment(const QString& answers = QString()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), root_->path() + QStringLiteral("/data-home"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root_->path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("HOME"), root_->path() + QStringLiteral("/home"));
        env.insert(QStringLiteral("RUVODB_RUNTIME_DIR"),
                   QString::fromStdString(server_->folder().runtime()));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        env.insert(QStringLiteral("RUVO_TOVRA_TRANSCRIPT"), tovraTranscriptPath());
        if (!answers.isNull()) {
            env.insert(QStringLiteral("RUVO_STUB_ANSWERS"), answers);
            env.insert(QStringLiteral("RUVO_STUB_TRANSCRIPT"), transcriptPath());
        }
        return env;
    }

    // Runs a program to its end (limitMs at most) with standard input from `input`; standard output
    // in a file, so that a stub still running on a finished bus holds no pipe of ours. Standard
    // error goes to a file of its own: the bus passes it on to the stub, whose diagnostics are no
    // part of what the host prints. The program leads a process group of its own, which is killed
    // at the end, so that whatever it started (bus, stub, TOVRA, agent) is gone too.
    static Finished run(const QString& path, const QStringList& arguments,
                        const QProcessEnvironment& env, const QString& input = QString(),
                        int limitMs = 60000) {
        static int runs = 0;
        const QString base = root_->path() + QStringLiteral("/run-") + QString::number(++runs);
        QFile in(base + QStringLiteral(".in"));
        if (in.open(QIODevice::WriteOnly)) in.write(input.toUtf8());
        in.close();
        QProcess process;
        process.setProcessEnvironment(env);
        process.setStandardInputFile(base + QStringLiteral(".in"));
        process.setStandardOutputFile(base + QStringLiteral(".out"));
        process.setStandardErrorFile(base + QStringLiteral(".err"));
        process.setChildProcessModifier([] { ::setpgid(0, 0); });
        process.start(path, arguments);
        const pid_t group = pid_t(process.processId());
        const bool ended = process.waitForFinished(limitMs);
        if (group > 0) ::kill(-group, SIGKILL);
        if (!ended) {
            process.waitForFinished();
            return {-1, ReadText(base + QStringLiteral(".out"))};
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                ReadText(base + QStringLiteral(".out"))};
    }

    // ruvosql on a bus of its own, logged on to the test's server (the password handed over in its
    // environment), reading `input`.
    static Finished ruvosqlOnPrivateBus(const QString& input, const QString& answers,
                                        int limitMs = 60000) {
        QProcessEnvironment env = environment(answers);
        env.insert(QStringLiteral("RUVOSQL_PASSWORD"), kPassword);
        return run(QStringLiteral("dbus-run-session"),
                   {QStringLiteral("--"), QStringLiteral(RUVOSQL_PATH), QStringLiteral("-s"),
                    QStringLiteral("system@") + kService},
                   env, input, limitMs);
    }

    // Starts the installed BRISEL directly, as TOVRA's install command does.
    static Finished startInstalledStub(const QStringList& arguments, const QString& answers) {
        return run(program() + QStringLiteral("BRISEL"), arguments, environment(answers));
    }

    static QTemporaryDir* root_;
    static ruvo::servertest::PrivateRuvodb* server_;
};

QTemporaryDir* StubBusEndToEnd::root_ = nullptr;
ruvo::servertest::PrivateRuvodb* StubBusEndToEnd::server_ = nullptr;

TEST_F(StubBusEndToEnd, DirectStartRegistersAndRecordsTheFolderThenUnregisterRemovesIt) {
    const Finished first = startInstalledStub({}, QStringLiteral("設定"));
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    EXPECT_EQ(ReadText(activationFile()),
              QStringLiteral("[D-BUS Service]\nName=org.ruvo.RUVOStub\nExec=") + program() +
                  QStringLiteral("BRISEL\n"));
    EXPECT_EQ(transcript(),
              QStringList{QStringLiteral(
                  "RUVOStub\tインストールディレクトリ： インストールされていません。\t設定")});
    EXPECT_TRUE(ReadText(root_->path() + QStringLiteral("/config/RUVO/RUVO.conf"))
                    .contains(QStringLiteral("Dir=") + root_->path() + QStringLiteral("/prog")));

    const Finished second = startInstalledStub({}, QStringLiteral("設定"));
    ASSERT_EQ(second.exitCode, 0) << second.output.toStdString();
    EXPECT_EQ(transcript().value(1),
              QStringLiteral("RUVOStub\tインストールディレクトリ： インストール済みです。\t設定"));

    const Finished removed =
        startInstalledStub({QStringLiteral("/UNREGSERVER")}, QStringLiteral("設定"));
    EXPECT_EQ(removed.exitCode, 0) << removed.output.toStdString();
    EXPECT_FALSE(QFile::exists(activationFile()));
    EXPECT_EQ(transcript().size(), 2) << "no window when unregistering";

    EXPECT_EQ(startInstalledStub({}, QStringLiteral("設定")).exitCode,
              0);  // registered again for the others
}

TEST_F(StubBusEndToEnd, RegserverRegistersThisBriselWithoutAWindow) {
    ASSERT_EQ(startInstalledStub({QStringLiteral("/UNREGSERVER")}, QStringLiteral("設定")).exitCode,
              0);
    const QStringList windowsBefore = transcript();

    const Finished registered =
        startInstalledStub({QStringLiteral("/REGSERVER")}, QStringLiteral("設定"));
    EXPECT_EQ(registered.exitCode, 0) << registered.output.toStdString();
    EXPECT_EQ(ReadText(activationFile()),
              QStringLiteral("[D-BUS Service]\nName=org.ruvo.RUVOStub\nExec=") + program() +
                  QStringLiteral("BRISEL\n"));
    EXPECT_EQ(transcript(), windowsBefore) << "no window when only registering";
}

class StubDebugCall : public StubBusEndToEnd {
protected:
    void SetUp() override {
        StubBusEndToEnd::SetUp();
        if (IsSkipped()) return;
        if (!QFile::exists(activationFile())) {
            ASSERT_EQ(startInstalledStub({}, QStringLiteral("設定")).exitCode, 0);
            QFile::remove(transcriptPath());
        }
    }
};

TEST_F(StubDebugCall, CancelRunsNothingAndLeavesTheStatement) {
    const Finished r =
        ruvosqlOnPrivateBus(QStringLiteral("SET SERVEROUTPUT ON\n"
                                           "DEBUG begin dbms_output.put_line('ran'); end;\nEXIT\n"),
                            QStringLiteral("Cancel|OK"));
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_EQ(
        r.output,
        QStringLiteral(
            "\nDEBUG result: 0\nStatement as run:\nbegin dbms_output.put_line('ran'); end;\n\n"));
    const QStringList shown = transcript();
    ASSERT_EQ(shown.size(), 2) << shown.join(u'\n').toStdString();
    EXPECT_EQ(
        shown.at(0),
        QStringLiteral(
            "RUVOStub\tSQLをRUVOで実行しますか？\\nSQL文の実行中は、RUVOを閉じるまで待ち状態と"
            "なりますので注意してください。\tCancel"));
    EXPECT_EQ(shown.at(1), QStringLiteral("RUVOStub\tSQLは実行されませんでした。\tOK"));
}

TEST_F(StubDebugCall, NoRunsTheStatementInTheHostsOwnSession) {
    const Finished r = ruvosqlOnPrivateBus(
        QStringLiteral("SET SERVEROUTPUT ON\n"
                       "DEBUG begin dbms_output.put_line('ran in my session'); end;\nEXIT\n"),
        QStringLiteral("No"));
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_EQ(r.output,
              QStringLiteral(
                  "\nDEBUG result: 0\nStatement as run:\n"
                  "begin dbms_output.put_line('ran in my session'); end;\n\nran in my session\n"))
        << "the host's own DBMS_OUTPUT buffer holds the line";
}

TEST_F(StubDebugCall, ErrorOfTheStatementReachesTheHost) {
    // Without a TOVRA in the install folder the stub says so and runs the statement undebugged.
    const Finished r = ruvosqlOnPrivateBus(
        QStringLiteral(
            "DEBUG begin raise_application_error(-20123, 'stub says no'); end;\nEXIT SQL.SQLCODE\n"),
        QStringLiteral("Yes|OK"));
    EXPECT_EQ(r.exitCode, 20123 % 256) << r.output.toStdString();
    EXPECT_TRUE(r.output.startsWith(QStringLiteral("ERROR:\nORA-20123: stub says no\n")))
        << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(
        QStringLiteral(", error 20123)\nStatement as run:\n"
                       "begin raise_application_error(-20123, 'stub says no'); end;\n")))
        << r.output.toStdString();
    const QStringList shown = transcript();
    ASSERT_EQ(shown.size(), 2) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown.at(0).endsWith(QStringLiteral("\tYes")));
    EXPECT_EQ(shown.at(1), QStringLiteral("RUVOStub\tTOVRA.EXEが起動できませんでした。\tOK"));
}

TEST_F(StubDebugCall, WhileAHostDoesNotAnswerTheStubStillServesTheBus) {
    const Finished r =
        run(QStringLiteral("dbus-run-session"), {QStringLiteral("--"), QStringLiteral(PROBE_PATH)},
            environment(QStringLiteral("Yes|OK")), QString(), 240000);
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_EQ(r.output.split(u'\n', Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("introspect OK names DbgExecuteSQL"),
                           QStringLiteral("second call org.ruvo.RUVOStub.Busy"),
                           QStringLiteral(
                               "unknown method org.freedesktop.DBus.Error.UnknownMethod"),
                           QStringLiteral("first call still waiting yes")}))
        << r.output.toStdString();
}

// Calls whose stub finds TOVRA installed: the driver as TOVRA beside the real agents.
class StubAttachedRun : public StubDebugCall {
protected:
    void SetUp() override {
        StubDebugCall::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(QFile::copy(QStringLiteral(TOVRA_DRIVER_PATH), tovra()));
        QString error;
        ASSERT_TRUE(
            ruvo::frontend::InstallRealAgents(program(), QStringLiteral(RUVO_BIN_DIR), error))
            << error.toStdString();
        QFile::remove(tovraTranscriptPath());
    }
    // The calls above without a TOVRA must not find one, whatever the order.
    void TearDown() override { QFile::remove(tovra()); }

    static QString tovra() { return program() + QStringLiteral("TOVRA"); }

    // The driver's transcript lines that start with one of the prefixes.
    static QStringList tovraSaw(const QStringList& prefixes) {
        QStringList lines;
        for (const QString& line : ReadText(tovraTranscriptPath()).split(u'\n', Qt::SkipEmptyParts))
            for (const QString& prefix : prefixes)
                if (line.startsWith(prefix)) lines << line;
        return lines;
    }
    static std::string everything(const Finished& r) {
        return (r.output + QStringLiteral("\n--- stub:\n") + ReadText(transcriptPath()) +
                QStringLiteral("--- TOVRA:\n") + ReadText(tovraTranscriptPath()))
            .toStdString();
    }

    // Two TOVRA starts, each with its agent, inside one call.
    static constexpr int kDebugCallMs = 240000;
};

TEST_F(StubAttachedRun, StepsThroughThePackageCallInTheHostsSessionThenDetaches) {
    const Finished r = ruvosqlOnPrivateBus(
        QStringLiteral("create or replace package attach_pkg as\n"
                       "  function twice(n number) return number;\n"
                       "end;\n/\n"
                       "create or replace package body attach_pkg as\n"
                       "  function twice(n number) return number is\n"
                       "    r number;\n"
                       "  begin\n"
                       "    r := n * 2;\n"
                       "    return r;\n"
                       "  end;\n"
                       "end;\n/\n"
                       "SET SERVEROUTPUT ON\n"
                       "DEBUG declare v number; begin v := attach_pkg.twice(21); "
                       "dbms_output.put_line('twice ' || v); end;\n"
                       "begin dbms_output.put_line('after ' || attach_pkg.twice(5)); end;\n/\n"
                       "EXIT\n"),
        QStringLiteral("Yes|OK"), kDebugCallMs);
    EXPECT_EQ(r.exitCode, 0) << everything(r);
    // The statement ran in ruvosql's own session (its DBMS_OUTPUT buffer holds the line), and the
    // session serves the next statement undebugged.
    EXPECT_TRUE(
        r.output.contains(QStringLiteral("\nDEBUG result: 0\nStatement as run:\n"
                                         "declare v number;\n begin v := attach_pkg.twice(21);\n"
                                         " dbms_output.put_line('twice ' || v);\n end;\n\n"
                                         "twice 42\nafter 10\n")))
        << everything(r);
    EXPECT_EQ(
        transcript(),
        (QStringList{
            QStringLiteral(
                "RUVOStub\tSQLをRUVOで実行しますか？\\nSQL文の実行中は、RUVOを閉じるまで待ち状態と"
                "なりますので注意してください。\tYes"),
            QStringLiteral(
                "BRISEL\tデバッグ・セッションを切り離します。\\n(2回メッセージボックスが表示されますので、"
                "OKボタンを押してください。)\tOK")}))
        << everything(r);

    // The first TOVRA attached to that session and was stepped through the block and the package
    // body to the end (the bare declarations of v and r are no lines to stop at); the second, with
    // DBGOFF, attached again, caught the detaching call (the session is still in debug mode, so
    // that call waits for it) and closed itself.
    const QStringList starts = tovraSaw({QStringLiteral("TOVRA ")});
    ASSERT_EQ(starts.size(), 2) << everything(r);
    EXPECT_TRUE(starts.at(0).startsWith(QStringLiteral("TOVRA DBGID="))) << everything(r);
    EXPECT_TRUE(starts.at(0).endsWith(QStringLiteral(" DBUSER=system DBID=") + kService))
        << everything(r);
    // The password reached TOVRA (it logged on) without standing on its command line.
    EXPECT_FALSE(starts.at(0).contains(kPassword)) << everything(r);
    EXPECT_EQ(starts.at(1), starts.at(0) + QStringLiteral(" DBGOFF"));
    const QString attached =
        QStringLiteral("box アタッチ: ターゲットセッションにアタッチしました。");
    EXPECT_EQ(tovraSaw({QStringLiteral("TOVRA "), QStringLiteral("stop "), QStringLiteral("box "),
                        QStringLiteral("closed")}),
              (QStringList{starts.at(0), QStringLiteral("stop LOCALSOURCE 2"),
                           QStringLiteral("stop SYSTEM@@ATTACH_PKG_2 5"),
                           QStringLiteral("stop SYSTEM@@ATTACH_PKG_2 6"),
                           QStringLiteral("stop LOCALSOURCE 3"), attached,
                           QStringLiteral("box 終了: 終了しました。"),
                           QStringLiteral("closed by the developer"), starts.at(1), attached,
                           QStringLiteral("box 終了: 終了しました。"),
                           QStringLiteral("closed itself")}))
        << everything(r);
    EXPECT_FALSE(ReadText(tovraTranscriptPath()).contains(QStringLiteral("still open")))
        << everything(r);
}

TEST_F(StubAttachedRun, ParseErrorRunsTheReplacementBlockAndBothErrorsReachTheHostAfterTheDetach) {
    const Finished r = ruvosqlOnPrivateBus(
        QStringLiteral(
            "DEBUG begin x := ; end;\n"
            "DEBUG begin raise_application_error(-20124, 'raised while debugged'); end;\n"
            "EXIT\n"),
        QStringLiteral("Yes|OK|Yes|OK"), 2 * kDebugCallMs);
    EXPECT_EQ(r.exitCode, 0) << everything(r);
    // The statement that does not compile and the one that raises both give their error back, only
    // after the detach, with the stub as its source.
    EXPECT_TRUE(r.output.startsWith(QStringLiteral("ERROR:\nORA-06550: "))) << everything(r);
    EXPECT_TRUE(r.output.contains(QStringLiteral(
        "\n(RUVO Stub Module, error 6550)\nStatement as run:\nbegin x := ;\n end;\n\n"
        "ERROR:\nORA-20124: raised while debugged\n")))
        << everything(r);
    EXPECT_TRUE(r.output.contains(
        QStringLiteral("\n(RUVO Stub Module, error 20124)\nStatement as run:\n"
                       "begin raise_application_error(-20124, 'raised while debugged');\n end;\n")))
        << everything(r);
    EXPECT_EQ(transcript().size(), 4) << everything(r);

    // Each call attached a TOVRA and detached with a second one. The first was stopped in the
    // replacement block, on its code line below the comment lines that carry the parse error,
    // never in the statement; the second saw the exception before the run ended.
    const QStringList starts = tovraSaw({QStringLiteral("TOVRA ")});
    ASSERT_EQ(starts.size(), 4) << everything(r);
    EXPECT_EQ(starts.at(1), starts.at(0) + QStringLiteral(" DBGOFF"));
    EXPECT_EQ(starts.at(3), starts.at(2) + QStringLiteral(" DBGOFF"));
    const QStringList stops = tovraSaw({QStringLiteral("stop ")});
    ASSERT_EQ(stops.size(), 3) << everything(r);
    EXPECT_TRUE(stops.at(0).startsWith(QStringLiteral("stop LOCALSOURCE "))) << everything(r);
    EXPECT_GT(stops.at(0).section(u' ', 2).toInt(), 3) << everything(r);
    EXPECT_EQ(stops.mid(1), QStringList(2, QStringLiteral("stop LOCALSOURCE 1"))) << everything(r);
    EXPECT_EQ(tovraSaw({QStringLiteral("log 無名ブロック 1行目: 例外が発生。")}).size(), 1)
        << everything(r);
    // Every TOVRA, the detaching ones too, saw its run to the end.
    EXPECT_EQ(tovraSaw({QStringLiteral("box 終了: 終了しました。")}).size(), 4) << everything(r);
    EXPECT_EQ(tovraSaw({QStringLiteral("closed")}).size(), 4) << everything(r);
}

// A block typed over several lines, its words split only by line breaks, runs as typed.
TEST_F(StubAttachedRun, MultiLineStatementRunsWithItsLineBreaksAsBlanks) {
    const Finished r =
        ruvosqlOnPrivateBus(QStringLiteral("SET SERVEROUTPUT ON\n"
                                           "declare\nv number;\nbegin\nv := 6\n*\n7;\n"
                                           "dbms_output.put_line('product '\n||\nv);\nend;\n.\n"
                                           "DEBUG\nEXIT\n"),
                            QStringLiteral("Yes|OK"), kDebugCallMs);
    EXPECT_EQ(r.exitCode, 0) << everything(r);
    EXPECT_TRUE(r.output.contains(
        QStringLiteral("\nDEBUG result: 0\nStatement as run:\n"
                       "declare v number;\n begin v := 6 * 7;\n"
                       " dbms_output.put_line('product ' || v);\n end;\n\nproduct 42\n")))
        << everything(r);
    EXPECT_EQ(tovraSaw({QStringLiteral("box 終了: 終了しました。")}).size(), 2) << everything(r);
}

}  // namespace
