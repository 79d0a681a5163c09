// ruvosql: the command-line SQL client of the embedded database. See command_line.h for the
// command line and client.h for what it does with it.
#include "client.h"
#include "command_line.h"
#include "oracle/database_error.h"

#include <QCoreApplication>
#include <unistd.h>

#include <cstring>
#include <iostream>

namespace {

// Blanks the password of the logon argument in place, so process listings do not show it.
void hidePassword(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-' || argv[i][0] == '@') continue;
        char* slash = std::strchr(argv[i], '/');
        if (!slash) return;
        char* at = std::strrchr(slash, '@');
        for (char* p = slash + 1; *p && p != at; ++p) *p = ' ';
        return;
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace ruvo::ruvosql;
    // The event loop serves the debugger's calls on this session while DEBUG waits (see stub_call.h).
    QCoreApplication application(argc, argv);
    std::string error;
    auto options = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
    hidePassword(argc, argv);
    if (!options) {
        std::cerr << "ruvosql: " << error << "\n" << kUsage;
        return 2;
    }
    if (options->help) {
        std::cout << kUsage;
        return 0;
    }
    std::ios::sync_with_stdio(false);
    try {
        Client client(std::cin, std::cout, std::move(*options), ::isatty(STDIN_FILENO) == 1);
        const int code = client.run();
        std::cout.flush();
        return code;
    } catch (const ruvo::oracle::DatabaseError& e) {
        std::cout << "ERROR:\n" << e.description.toStdString() << '\n';
        return 1;
    }
}
