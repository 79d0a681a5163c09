// End-to-end tests of the stub on a private session bus: the real BRISEL installed into a scratch
// program folder (registering writes its activation file, its installer window is answered through
// the real window), then the real ruvosql, logged on to a real ruvodb, hands statements to it with
// DEBUG under dbus-run-session, so the bus starts BRISEL from the file the install wrote. The
// stub's windows are answered by scripted captions (RUVO_STUB_ANSWERS) and what they showed is read
// back from a transcript. Nothing depends on the machine's home folder or on a fixed port.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <ostream>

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
        for (const char* folder : {"prog", "data-home", "config", "home", "run"})
            ASSERT_TRUE(QDir(root_->path()).mkpath(QString::fromLatin1(folder)));
        // ruvodb insists on a private socket folder.
        QFile::setPermissions(root_->path() + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The install: BRISEL.EX_ copied to BRISEL with the execute bit, as TOVRA's install command does.
        ASSERT_TRUE(QFile::copy(QStringLiteral(BRISEL_PATH), program() + QStringLiteral("BRISEL")));
        QFile::setPermissions(program() + QStringLiteral("BRISEL"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QProcessEnvironment init = environment();
        init.insert(QStringLiteral("RUVODB_PASSWORD"), kPassword);
        const Finished created = run(QStringLiteral(RUVODB_PATH),
                                {QStringLiteral("--data"), root_->path() + QStringLiteral("/db"), QStringLiteral("--init")},
                                init);
        ASSERT_EQ(created.exitCode, 0) << created.output.toStdString();
        ASSERT_TRUE(QFile::exists(QStringLiteral(RUVOSQL_PATH)));
        server_ = new QProcess;
        server_->setProcessEnvironment(environment());
        server_->setStandardOutputFile(root_->path() + QStringLiteral("/server.log"));
        server_->setStandardErrorFile(root_->path() + QStringLiteral("/server.log"), QIODevice::Append);
        server_->start(QStringLiteral(RUVODB_PATH),
                       {QStringLiteral("--data"), root_->path() + QStringLiteral("/db"), QStringLiteral("--service"), kService});
        ASSERT_TRUE(server_->waitForStarted());
        const QString socket = root_->path() + QStringLiteral("/run/") + kService + QStringLiteral(".sock");
        for (int k = 0; k < 400 && !QFile::exists(socket); ++k) QThread::msleep(10);
        ASSERT_TRUE(QFile::exists(socket)) << "ruvodb did not start";
    }

    static void TearDownTestSuite() {
        if (server_) {
            server_->terminate();
            server_->waitForFinished(20000);
            delete server_;
            server_ = nullptr;
        }
        delete root_;
        root_ = nullptr;
    }

    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty())
            GTEST_SKIP() << "dbus-run-session is not installed (package dbus-bin)";
        QFile::remove(transcriptPath());
    }

    static QString program() { return root_->path() + QStringLiteral("/prog/"); }
    static QString activationFile() {
        return root_->path() + QStringLiteral("/data-home/dbus-1/services/org.ruvo.RUVOStub.service");
    }
    static QString transcriptPath() { return root_->path() + QStringLiteral("/transcript.txt"); }
    static QStringList transcript() { return ReadText(transcriptPath()).split(u'\n', Qt::SkipEmptyParts); }

    // The private environment every program of the test runs in.
    static QProcessEnvironment environment(const QString& answers = QString()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), root_->path() + QStringLiteral("/data-home"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root_->path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("HOME"), root_->path() + QStringLiteral("/home"));
        env.insert(QStringLiteral("RUVODB_RUNTIME_DIR"), root_->path() + QStringLiteral("/run"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        if (!answers.isNull()) {
            env.insert(QStringLiteral("RUVO_STUB_ANSWERS"), answers);
            env.insert(QStringLiteral("RUVO_STUB_TRANSCRIPT"), transcriptPath());
        }
        return env;
    }

    // Runs a program to its end (60 s at most) with standard input from `input`; standard output in
    // a file, so that a stub still running on a finished bus holds no pipe of ours. Standard error
    // goes to a file of its own: the bus passes it on to the stub, whose diagnostics are no part of
    // what the host prints.
    static Finished run(const QString& path, const QStringList& arguments, const QProcessEnvironment& env,
                   const QString& input = QString()) {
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
        process.start(path, arguments);
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return {-1, ReadText(base + QStringLiteral(".out"))};
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, ReadText(base + QStringLiteral(".out"))};
    }

    // ruvosql on a bus of its own, logged on to the test's server, reading `input`.
    static Finished ruvosqlOnPrivateBus(const QString& input, const QString& answers) {
        return run(QStringLiteral("dbus-run-session"),
                   {QStringLiteral("--"), QStringLiteral(RUVOSQL_PATH), QStringLiteral("-s"),
                    QStringLiteral("system/") + kPassword + u'@' + kService},
                   environment(answers), input);
    }

    // Starts the installed BRISEL directly, as TOVRA's install command does.
    static Finished startInstalledStub(const QStringList& arguments, const QString& answers) {
        return run(program() + QStringLiteral("BRISEL"), arguments, environment(answers));
    }

    static QTemporaryDir* root_;
    static QProcess* server_;
};

QTemporaryDir* StubBusEndToEnd::root_ = nullptr;
QProcess* StubBusEndToEnd::server_ = nullptr;

TEST_F(StubBusEndToEnd, DirectStartRegistersAndRecordsTheFolderThenUnregisterRemovesIt) {
    const Finished first = startInstalledStub({}, QStringLiteral("設定"));
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    EXPECT_EQ(ReadText(activationFile()), QStringLiteral("[D-BUS Service]\nName=org.ruvo.RUVOStub\nExec=") + program() +
                                              QStringLiteral("BRISEL\n"));
    EXPECT_EQ(transcript(), QStringList{QStringLiteral("RUVOStub\tインストールディレクトリ： インストールされていません。\t設定")});
    EXPECT_TRUE(ReadText(root_->path() + QStringLiteral("/config/RUVO/RUVO.conf"))
                    .contains(QStringLiteral("Dir=") + root_->path() + QStringLiteral("/prog")));

    const Finished second = startInstalledStub({}, QStringLiteral("設定"));
    ASSERT_EQ(second.exitCode, 0) << second.output.toStdString();
    EXPECT_EQ(transcript().value(1), QStringLiteral("RUVOStub\tインストールディレクトリ： インストール済みです。\t設定"));

    const Finished removed = startInstalledStub({QStringLiteral("/UNREGSERVER")}, QStringLiteral("設定"));
    EXPECT_EQ(removed.exitCode, 0) << removed.output.toStdString();
    EXPECT_FALSE(QFile::exists(activationFile()));
    EXPECT_EQ(transcript().size(), 2) << "no window when unregistering";

    EXPECT_EQ(startInstalledStub({}, QStringLiteral("設定")).exitCode, 0);  // registered again for the others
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
    const Finished r = ruvosqlOnPrivateBus(QStringLiteral("SET SERVEROUTPUT ON\n"
                                                     "DEBUG begin dbms_output.put_line('ran'); end;\nEXIT\n"),
                                      QStringLiteral("Cancel|OK"));
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_EQ(r.output, QStringLiteral("\nDEBUG result: 0\nStatement as run:\nbegin dbms_output.put_line('ran'); end;\n\n"));
    const QStringList shown = transcript();
    ASSERT_EQ(shown.size(), 2) << shown.join(u'\n').toStdString();
    EXPECT_EQ(shown.at(0), QStringLiteral("RUVOStub\tSQLをRUVOで実行しますか？\\nSQL文の実行中は、RUVOを閉じるまで待ち状態と"
                                          "なりますので注意してください。\tCancel"));
    EXPECT_EQ(shown.at(1), QStringLiteral("RUVOStub\tSQLは実行されませんでした。\tOK"));
}

TEST_F(StubDebugCall, NoRunsTheStatementInTheHostsOwnSession) {
    const Finished r = ruvosqlOnPrivateBus(QStringLiteral("SET SERVEROUTPUT ON\n"
                                                     "DEBUG begin dbms_output.put_line('ran in my session'); end;\nEXIT\n"),
                                      QStringLiteral("No"));
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_EQ(r.output, QStringLiteral("\nDEBUG result: 0\nStatement as run:\n"
                                       "begin dbms_output.put_line('ran in my session'); end;\n\nran in my session\n"))
        << "the host's own DBMS_OUTPUT buffer holds the line";
}

TEST_F(StubDebugCall, ErrorOfTheStatementReachesTheHost) {
    // Without a TOVRA in the install folder the stub says so and runs the statement undebugged.
    const Finished r = ruvosqlOnPrivateBus(
        QStringLiteral("DEBUG begin raise_application_error(-20123, 'stub says no'); end;\nEXIT SQL.SQLCODE\n"),
        QStringLiteral("Yes|OK"));
    EXPECT_EQ(r.exitCode, 20123 % 256) << r.output.toStdString();
    EXPECT_TRUE(r.output.startsWith(QStringLiteral("ERROR:\nORA-20123: stub says no\n"))) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral(", error 20123)\nStatement as run:\n"
                                                 "begin raise_application_error(-20123, 'stub says no'); end;\n")))
        << r.output.toStdString();
    const QStringList shown = transcript();
    ASSERT_EQ(shown.size(), 2) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown.at(0).endsWith(QStringLiteral("\tYes")));
    EXPECT_EQ(shown.at(1), QStringLiteral("RUVOStub\tTOVRA.EXEが起動できませんでした。\tOK"));
}

}  // namespace
