// Ctrl+C while a statement runs: the database is asked to stop it (it then fails with ORA-01013)
// and ruvosql goes on. A signal handler may do next to nothing, so the SIGINT handler only writes
// a byte into a pipe; a thread waiting on the pipe makes the cancel call, which the database
// interface allows from another thread. Ctrl+C with no statement running does nothing.
#pragma once

#include <functional>
#include <thread>

namespace ruvo::ruvosql {

class InterruptCanceller {
public:
    // Installs the SIGINT handler (one instance at a time); `cancel` runs on the waiting thread.
    explicit InterruptCanceller(std::function<void()> cancel);
    // Gives SIGINT its former handling back.
    ~InterruptCanceller();
    InterruptCanceller(const InterruptCanceller&) = delete;
    InterruptCanceller& operator=(const InterruptCanceller&) = delete;

private:
    void wait();

    std::function<void()> cancel_;
    int pipe_[2] = {-1, -1};
    std::thread waiter_;
};

}  // namespace ruvo::ruvosql
