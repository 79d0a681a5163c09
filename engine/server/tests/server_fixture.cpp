// Shared server test support; see server_fixture.h.
#include "server_fixture.h"

#include "wire/frame_io.h"
#include "wire/ora_failure.h"

#include <poll.h>
#include <unistd.h>

namespace ruvo::servertest {

QStringList walkCollection(oracle::Collection& collection) {
    QStringList walked;
    collection.CreateIterator();
    collection.InitIterator();
    for (collection.IterNext(); !collection.EOC(); collection.IterNext())
        walked << (collection.ElementValue().isNull() ? QStringLiteral("<null>")
                                                      : collection.ElementValue().toString());
    collection.DeleteIterator();
    return walked;
}

qint32 errorNumber(const std::function<void()>& call, QString* message, qint32* position) {
    try {
        call();
    } catch (const oracle::DatabaseError& e) {
        if (message) *message = e.description;
        if (position) *position = e.position;
        return e.number;
    }
    return 0;
}

void RuvodbTest::SetUp() {
    folder_ = std::make_unique<TestFolder>("e2e");
    root_ = folder_->root();
    runtime_ = folder_->runtime();
    data_ = folder_->data();
}

std::map<std::string, std::string> RuvodbTest::env(const std::string& password) const {
    return {{"RUVODB_RUNTIME_DIR", runtime_}, {"RUVODB_PASSWORD", password}};
}

int RuvodbTest::init(const std::string& password) {
    RuvodbProcess p({"--data", data_, "--init"}, env(password), root_);
    return p.wait();
}

std::unique_ptr<RuvodbProcess> RuvodbTest::serve(const std::string& service,
                                                 const std::vector<std::string>& extraArgs) {
    std::vector<std::string> args{"--data", data_, "--service", service};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    auto server = std::make_unique<RuvodbProcess>(args, env(), root_);
    if (!awaitServing(*server, runtime_ + "/" + service + ".sock"))
        ADD_FAILURE() << "ruvodb did not start: " << server->err();
    return server;
}

int RuvodbTest::rawLogon() {
    const int fd = connectTo(runtime_ + "/ORCL.sock");
    if (fd < 0) return -1;
    try {
        dbwire::writeMessage(fd, dbwire::Connect{dbwire::kProtocolVersion, "ORCL", "system",
                                                 "manager"});
        std::optional<dbwire::Message> reply = replyWithin(fd, std::chrono::seconds(30));
        if (reply && std::holds_alternative<dbwire::Connected>(*reply)) return fd;
    } catch (const dbwire::OraFailure&) {
    }
    ::close(fd);
    return -1;
}

std::optional<dbwire::Message> RuvodbTest::replyWithin(int fd, std::chrono::milliseconds limit) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(limit.count())) <= 0) return std::nullopt;
    try {
        return dbwire::readMessage(fd);
    } catch (const dbwire::OraFailure&) {
        return std::nullopt;
    }
}

std::shared_ptr<oracle::Database> RuvodbTest::open(const QString& connect, const QString& service) {
    return session_->OpenDatabase(service, connect, oracle::kDbOracleMode);
}

}  // namespace ruvo::servertest
