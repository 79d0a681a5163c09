// Ctrl+C handling; see interrupt_canceller.h.
#include "interrupt_canceller.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace ruvo::ruvosql {

namespace {

volatile sig_atomic_t interruptPipe = -1;
struct sigaction formerAction {};

void onInterrupt(int) {
    const int savedErrno = errno;
    const char byte = 0;
    if (interruptPipe >= 0) (void)!::write(interruptPipe, &byte, 1);
    errno = savedErrno;
}

}  // namespace

InterruptCanceller::InterruptCanceller(std::function<void()> cancel) : cancel_(std::move(cancel)) {
    if (::pipe2(pipe_, O_CLOEXEC) != 0) return;
    // A full pipe already holds a request; the handler must never block on it.
    ::fcntl(pipe_[1], F_SETFL, O_NONBLOCK);
    interruptPipe = pipe_[1];
    waiter_ = std::thread([this] { wait(); });
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // reads and waits of the main thread go on as if nothing came
    ::sigaction(SIGINT, &action, &formerAction);
}

InterruptCanceller::~InterruptCanceller() {
    if (!waiter_.joinable()) return;
    ::sigaction(SIGINT, &formerAction, nullptr);
    interruptPipe = -1;
    ::close(pipe_[1]);  // the waiting thread reads the end of the pipe and returns
    waiter_.join();
    ::close(pipe_[0]);
}

void InterruptCanceller::wait() {
    for (;;) {
        char byte = 0;
        const ssize_t n = ::read(pipe_[0], &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        cancel_();
    }
}

}  // namespace ruvo::ruvosql
