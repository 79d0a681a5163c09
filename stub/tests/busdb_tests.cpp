// The host's database object across D-Bus: the export (host side) and the proxy (stub side) talk
// over a private peer-to-peer connection, the proxy from a thread of its own as the stub is a
// process of its own. A recording database stands in for the host's session, so the tests see
// what the host's collection held while a statement ran and what came back.
#include "busdb/bus_types.h"
#include "busdb/database_export.h"
#include "busdb/database_proxy.h"
#include "oracle/database_error.h"

#include <QCoreApplication>
#include <QDBusServer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <functional>
#include <optional>

namespace ruvo::busdb {
namespace {

const QString kPath = QStringLiteral("/org/ruvo/test/Database");

// Records each statement with the parameters the host held while it ran; a statement containing
// `failOn` raises `failure`. The parameter "pret" receives "X1".
class RecordingDatabase final : public oracle::Database {
public:
    QStringList statements;
    QStringList parametersSeen;  // "name io type value" while the last statement ran
    QString failOn;
    std::optional<oracle::DatabaseError> failure;
    int refreshes = 0;

    qint64 ExecuteSQL(const QString& sql) override {
        statements << sql;
        parametersSeen.clear();
        for (int i = 0; i < parameters().Count(); ++i) {
            const oracle::Parameter& p = parameters().at(i);
            parametersSeen << QStringLiteral("%1 %2 %3 %4")
                                  .arg(p.Name())
                                  .arg(p.IOType())
                                  .arg(p.serverType())
                                  .arg(p.Value().isNull() ? QStringLiteral("NULL")
                                                          : p.Value().toString());
        }
        if (failure && sql.contains(failOn)) {
            recordServerError(failure->number, failure->position);
            throw *failure;
        }
        if (oracle::Parameter* ret = parameters().find(QStringLiteral("pret")))
            ret->SetValue(QStringLiteral("X1"));
        return 3;
    }
    QString Connect() const override { return QStringLiteral("SCOTT"); }
    std::unique_ptr<oracle::Dynaset> CreateDynaset(const QString&, int) override { return nullptr; }
    std::unique_ptr<oracle::SqlStatement> CreateSQL(const QString& sql, int) override {
        struct Statement final : oracle::SqlStatement {
            explicit Statement(int& refreshes) : refreshes(refreshes) {}
            void Refresh() override { ++refreshes; }
            int& refreshes;
        };
        statements << sql;
        return std::make_unique<Statement>(refreshes);
    }
    void Close() override {}
};

class BusDatabaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "busdb_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }

    void SetUp() override {
        ASSERT_TRUE(socketDir.isValid());
        server = std::make_unique<QDBusServer>(QStringLiteral("unix:path=") + socketDir.path() +
                                               QStringLiteral("/bus"));
        ASSERT_TRUE(server->isConnected()) << server->lastError().message().toStdString();
        server->setAnonymousAuthenticationAllowed(true);
        QObject::connect(server.get(), &QDBusServer::newConnection,
                         [this](const QDBusConnection& connection) {
                             exported = std::make_unique<DatabaseExport>(host, connection, kPath);
                         });
    }

    // Runs `body` on a connection of its own in another thread while this thread serves the export.
    void asStub(const std::function<void(QDBusConnection&)>& body) {
        QThread* thread = QThread::create([&] {
            QDBusConnection connection =
                QDBusConnection::connectToPeer(server->address(), QStringLiteral("stub"));
            body(connection);
            QDBusConnection::disconnectFromPeer(QStringLiteral("stub"));
        });
        bool done = false;
        QObject::connect(thread, &QThread::finished, [&] { done = true; });
        thread->start();
        while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        thread->wait();
        delete thread;
    }

    static DatabaseProxy proxyOn(QDBusConnection& connection) {
        return DatabaseProxy(connection, ObjectRef{QString(), QDBusObjectPath(kPath)});
    }

    QTemporaryDir socketDir;
    std::shared_ptr<RecordingDatabase> host = std::make_shared<RecordingDatabase>();
    std::unique_ptr<QDBusServer> server;
    std::unique_ptr<DatabaseExport> exported;
};

TEST_F(BusDatabaseTest, ParametersTravelWithTheStatementAndLeaveTheHostsCollectionAsItWas) {
    host->parameters().Add(QStringLiteral("hostown"), QStringLiteral("kept"), oracle::kIoInput);
    qint64 rows = 0;
    QVariant ret, major, text;
    asStub([&](QDBusConnection& connection) {
        DatabaseProxy proxy = proxyOn(connection);
        proxy.parameters()
            .Add(QStringLiteral("pmajor"), 0, oracle::kIoOutput)
            .setServerType(oracle::kServerTypeNumber);
        proxy.parameters()
            .Add(QStringLiteral("pret"), QString(), oracle::kIoOutput)
            .setServerType(oracle::kServerTypeVarchar2);
        proxy.parameters().Add(QStringLiteral("ptext"), QStringLiteral("a b"), oracle::kIoInput);
        rows = proxy.ExecuteSQL(QStringLiteral("begin :pret := 'x'; end;"));
        ret = proxy.parameters().item(QStringLiteral("pret")).Value();
        major = proxy.parameters().item(QStringLiteral("pmajor")).Value();
        text = proxy.parameters().item(QStringLiteral("ptext")).Value();
    });
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(host->statements, QStringList{QStringLiteral("begin :pret := 'x'; end;")});
    EXPECT_EQ(host->parametersSeen,
              (QStringList{QStringLiteral("hostown 1 1 kept"), QStringLiteral("pmajor 2 2 0"),
                           QStringLiteral("pret 2 1 NULL"), QStringLiteral("ptext 1 1 a b")}));
    EXPECT_EQ(ret.toString(), QStringLiteral("X1"));
    EXPECT_EQ(major.toString(), QStringLiteral("0"));
    EXPECT_EQ(text.toString(), QStringLiteral("a b"));
    EXPECT_EQ(host->parameters().Count(), 1) << "only the host's own parameter is left";
}

TEST_F(BusDatabaseTest, HostErrorsArriveWithNumberMessageAndPosition) {
    host->failOn = QStringLiteral("nope");
    host->failure =
        oracle::DatabaseError(6550, QStringLiteral("ORA-06550: line 1, column 7:\nPLS-00201"), 7);
    std::optional<oracle::DatabaseError> caught;
    qint32 number = 0, position = 0, afterReset = -1;
    asStub([&](QDBusConnection& connection) {
        DatabaseProxy proxy = proxyOn(connection);
        try {
            proxy.ExecuteSQL(QStringLiteral("begin nope; end;"));
        } catch (const oracle::DatabaseError& e) {
            caught = e;
        }
        number = proxy.LastServerErr();
        position = proxy.LastServerErrPos();
        proxy.LastServerErrReset();
        afterReset = proxy.LastServerErr();
    });
    ASSERT_TRUE(caught);
    EXPECT_EQ(caught->number, 6550);
    EXPECT_EQ(caught->description, QStringLiteral("ORA-06550: line 1, column 7:\nPLS-00201"));
    EXPECT_EQ(number, 6550);
    EXPECT_EQ(position, 7);
    EXPECT_EQ(afterReset, 0);
}

TEST_F(BusDatabaseTest, StatementObjectsStayWithTheHost) {
    asStub([&](QDBusConnection& connection) {
        DatabaseProxy proxy = proxyOn(connection);
        auto statement = proxy.CreateSQL(QStringLiteral("update t set x = 1"), 0);
        statement->Refresh();
        statement->Refresh();
        EXPECT_EQ(proxy.Connect(), QStringLiteral("SCOTT"));
    });
    EXPECT_EQ(host->statements, QStringList{QStringLiteral("update t set x = 1")});
    EXPECT_EQ(host->refreshes, 2);
}

TEST_F(BusDatabaseTest, MalformedCallsAndUnsendableParametersAreRefused) {
    QDBusMessage reply;
    std::optional<oracle::DatabaseError> arrayRefused;
    asStub([&](QDBusConnection& connection) {
        QDBusMessage call = QDBusMessage::createMethodCall(QString(), kPath, kOraDatabaseInterface,
                                                           QStringLiteral("ExecuteSQL"));
        call << 42;
        reply = connection.call(call);
        DatabaseProxy proxy = proxyOn(connection);
        proxy.parameters().AddTable(QStringLiteral("lines"), oracle::kIoOutput,
                                    oracle::kServerTypeVarchar2, 10, 100);
        try {
            proxy.ExecuteSQL(QStringLiteral("begin null; end;"));
        } catch (const oracle::DatabaseError& e) {
            arrayRefused = e;
        }
    });
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    ASSERT_TRUE(arrayRefused);
    EXPECT_EQ(arrayRefused->number, oracle::kInvalidCallNumber);
    EXPECT_TRUE(host->statements.isEmpty()) << "nothing reached the host's session";
}

}  // namespace
}  // namespace ruvo::busdb
