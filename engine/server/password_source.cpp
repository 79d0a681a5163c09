// Password input without echo through termios on the controlling terminal.
#include "password_source.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace ruvo::server {
namespace {

std::optional<std::string> promptNoEcho(int tty, const char* prompt) {
    [[maybe_unused]] ssize_t ignored = ::write(tty, prompt, std::char_traits<char>::length(prompt));
    termios saved{};
    ::tcgetattr(tty, &saved);
    termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    quiet.c_lflag |= ECHONL;
    ::tcsetattr(tty, TCSAFLUSH, &quiet);
    std::string line;
    char c;
    bool complete = false;
    while (::read(tty, &c, 1) == 1) {
        if (c == '\n') {
            complete = true;
            break;
        }
        line.push_back(c);
    }
    ::tcsetattr(tty, TCSAFLUSH, &saved);
    if (!complete) return std::nullopt;
    return line;
}

}  // namespace

std::optional<std::string> readInitPassword(std::string& error) {
    if (const char* env = std::getenv("RUVODB_PASSWORD")) return std::string(env);
    int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (tty >= 0) {
        auto first = promptNoEcho(tty, "Password for SYSTEM: ");
        auto second = first ? promptNoEcho(tty, "Retype the password: ") : std::nullopt;
        ::close(tty);
        if (!first || !second) {
            error = "no password entered";
            return std::nullopt;
        }
        if (*first != *second) {
            error = "the two passwords differ";
            return std::nullopt;
        }
        return first;
    }
    std::string line;
    if (!std::getline(std::cin, line)) {
        error = "no password: set RUVODB_PASSWORD or run ruvodb --init from a terminal";
        return std::nullopt;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace ruvo::server
