// ruvodb: the embedded database server. Creates a data directory (--init) or serves one service
// from one until SIGTERM/SIGINT. Exit status: 0 done, 1 failed (message on stderr), 2 usage.
#include "accounts.h"
#include "cancel_watcher.h"
#include "data_directory.h"
#include "engine_bridge.h"
#include "options.h"
#include "password_source.h"
#include "server.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <pthread.h>
#include <sys/stat.h>

using namespace ruvo::server;

namespace {

int initDataDirectory(const Options& options) {
    std::string error;
    std::optional<std::string> password = readInitPassword(error);
    if (!password) {
        std::fprintf(stderr, "ruvodb: %s\n", error.c_str());
        return 1;
    }
    DataDirectory::create(options.dataDir, *password);
    std::printf("ruvodb: created %s with the account SYSTEM\n", options.dataDir.c_str());
    return 0;
}

int serve(const Options& options) {
    // Before any thread starts, so every thread inherits the mask and only the server's
    // signalfd receives these.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    DataDirectory data(options.dataDir);
    Accounts accounts(data.database());
    std::unique_ptr<ExecutorFactory> executors = makeEngineExecutorFactory(data, accounts);
    CancelWatcher watcher;
    LogonThrottle throttle;
    ServerContext context{options.service,
                          accounts,
                          *executors,
                          watcher,
                          throttle,
                          options.logonTimeout,
                          options.sessionMemoryMiB << 20};
    Server server(context);
    std::printf("ruvodb: serving %s on %s\n", options.service.c_str(), server.socketPath().c_str());
    std::fflush(stdout);
    server.run();
    std::printf("ruvodb: stopped\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    ::umask(077);  // the data files and the socket are for this user alone
    std::string error;
    std::optional<Options> options =
        parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "ruvodb: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    try {
        switch (options->mode) {
        case Options::Mode::Help: std::fputs(kUsage, stdout); return 0;
        case Options::Mode::Version: std::puts("ruvodb 1.0.0"); return 0;
        case Options::Mode::Init: return initDataDirectory(*options);
        case Options::Mode::Serve: return serve(*options);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ruvodb: %s\n", e.what());
    }
    return 1;
}
