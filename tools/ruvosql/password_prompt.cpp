// Password prompt; see password_prompt.h. Echo is restored by a guard object on every path, and
// the line is read byte by byte from the descriptor so nothing of it sits in a stdio buffer.
#include "password_prompt.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace ruvo::ruvosql {

namespace {

class EchoOff {
public:
    explicit EchoOff(int fd) : fd_(fd) {
        if (::tcgetattr(fd_, &saved_) != 0) return;
        termios quiet = saved_;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL;
        active_ = ::tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff() {
        if (active_) ::tcsetattr(fd_, TCSAFLUSH, &saved_);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    int fd_;
    termios saved_{};
    bool active_ = false;
};

// While the prompt waits, Ctrl+C wakes it through a pipe: the signal may reach any thread, and
// without a handler of its own it would either be ignored (the statement canceller's handler
// restarts the read) or end the program with the terminal's echo still off.
volatile sig_atomic_t promptInterruptPipe = -1;

void onPromptInterrupt(int) {
    const int savedErrno = errno;
    const char byte = 0;
    if (promptInterruptPipe >= 0) (void)!::write(promptInterruptPipe, &byte, 1);
    errno = savedErrno;
}

class InterruptAbandons {
public:
    InterruptAbandons() {
        if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
        promptInterruptPipe = pipe_[1];
        struct sigaction action {};
        action.sa_handler = onPromptInterrupt;
        sigemptyset(&action.sa_mask);
        active_ = ::sigaction(SIGINT, &action, &former_) == 0;
    }
    ~InterruptAbandons() {
        if (active_) ::sigaction(SIGINT, &former_, nullptr);
        promptInterruptPipe = -1;
        for (const int fd : pipe_)
            if (fd >= 0) ::close(fd);
    }
    InterruptAbandons(const InterruptAbandons&) = delete;
    InterruptAbandons& operator=(const InterruptAbandons&) = delete;

    int wakeFd() const { return pipe_[0]; }

private:
    int pipe_[2] = {-1, -1};
    struct sigaction former_ {};
    bool active_ = false;
};

// True once Ctrl+C was pressed; otherwise returns when `fd` has input (or was closed).
bool interruptedBeforeInput(int fd, const InterruptAbandons* interrupt) {
    if (!interrupt || interrupt->wakeFd() < 0) return false;
    pollfd ready[2] = {{fd, POLLIN, 0}, {interrupt->wakeFd(), POLLIN, 0}};
    for (;;) {
        if (::poll(ready, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (ready[1].revents & POLLIN) return true;
        if (ready[0].revents) return false;
    }
}

PasswordAnswer readLine(int fd, const InterruptAbandons* interrupt = nullptr) {
    std::string line;
    char c = 0;
    for (;;) {
        if (interruptedBeforeInput(fd, interrupt)) return {std::nullopt, true};
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {line.empty() ? std::nullopt : std::optional<std::string>(line)};
        if (c == '\n') break;
        line += c;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return {line};
}

}  // namespace

PasswordAnswer promptPassword(const std::string& prompt) {
    const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (tty < 0) {
        return readLine(STDIN_FILENO);
    }
    PasswordAnswer answer;
    {
        InterruptAbandons interrupt;
        EchoOff quiet(tty);
        (void)!::write(tty, prompt.data(), prompt.size());
        answer = readLine(tty, &interrupt);
    }
    // Echo is off, so the terminal showed nothing of the Ctrl+C: end the prompt's line.
    if (answer.interrupted) (void)!::write(tty, "\n", 1);
    ::close(tty);
    return answer;
}

}  // namespace ruvo::ruvosql
