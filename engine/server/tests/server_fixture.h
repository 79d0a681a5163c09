// What the server tests share beside the launcher (ruvodb_launcher.h): the Oracle error number of
// a failing driver call, raw protocol replies, and a fixture that runs the real ruvodb program in
// a private folder per test.
#pragma once

#include "oracle/database.h"
#include "ruvodb_launcher.h"
#include "wire/messages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ruvo::servertest {

// The database error number a call throws (0 when it does not), with its text and position.
qint32 errorNumber(const std::function<void()>& call, QString* message = nullptr,
                   qint32* position = nullptr);

// The elements of an output collection as its iterator walks them ("<null>" for NULL), the
// iterator deleted again.
QStringList walkCollection(oracle::Collection& collection);

// A test with its own folder, a data directory made by `ruvodb --init` and servers started on it,
// reached through the embedded driver.
class RuvodbTest : public ::testing::Test {
protected:
    void SetUp() override;

    std::map<std::string, std::string> env(const std::string& password = "manager") const;
    int init(const std::string& password = "manager");
    // Starts serving (with `extraArgs` on the command line) and waits until the socket accepts
    // connections.
    std::unique_ptr<RuvodbProcess> serve(const std::string& service = "ORCL",
                                         const std::vector<std::string>& extraArgs = {});
    // A raw connection to the ORCL socket, logged on as SYSTEM; -1 when that failed.
    int rawLogon();
    // The reply to one frame on a raw connection, waiting at most `limit`; nullopt when none
    // arrived, the connection closed, or it was broken.
    static std::optional<dbwire::Message> replyWithin(int fd, std::chrono::milliseconds limit);
    std::shared_ptr<oracle::Database> open(
        const QString& connect = QStringLiteral("system/manager"),
        const QString& service = QStringLiteral("ORCL"));

    std::unique_ptr<TestFolder> folder_;
    std::string root_, runtime_, data_;
    std::unique_ptr<oracle::Session> session_ = oracle::CreateSession();
};

}  // namespace ruvo::servertest
