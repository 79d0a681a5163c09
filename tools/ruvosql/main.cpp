// ruvosql: the command-line SQL client of the embedded database. See command_line.h for the
// command line and client.h for what it does with it.
#include "client.h"
#include "command_line.h"
#include "oracle/database_error.h"
#include "password_file.h"

#include <QCoreApplication>
#include <unistd.h>

#include <iostream>

int main(int argc, char** argv) {
    using namespace ruvo::ruvosql;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    removePasswordFromArguments(argc, argv);
    // The event loop serves the debugger's calls on this session while DEBUG waits (see
    // stub_call.h).
    QCoreApplication application(argc, argv);
    std::string error;
    auto options = parseCommandLine(arguments, error);
    if (!options) {
        std::cerr << "ruvosql: " << error << "\n" << kUsage;
        return 2;
    }
    if (options->help) {
        std::cout << kUsage;
        return 0;
    }
    if (options->passwordFile && !options->logon.password) {
        options->logon.password = readPasswordFile(*options->passwordFile, error);
        if (!options->logon.password) {
            std::cerr << "ruvosql: " << error << "\n";
            return 2;
        }
    }
    takePasswordFromEnvironment(options->logon);
    std::ios::sync_with_stdio(false);
    try {
        const bool terminal = ::isatty(STDIN_FILENO) == 1;
        Client client(std::cin, std::cout, std::move(*options), terminal,
                      terminal && ::isatty(STDOUT_FILENO) == 1);
        const int code = client.run();
        std::cout.flush();
        return code;
    } catch (const ruvo::oracle::DatabaseError& e) {
        std::cout << "ERROR:\n" << e.description.toStdString() << '\n';
        return 1;
    }
}
