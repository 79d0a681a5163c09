// Notices the front end going away while the agent's one thread is blocked in a database call
// (a program stopped under the debugger or a long block can keep it there for minutes, and the
// event loop that would see the closed connection does not run meanwhile). A thread of its own
// waits for the connection's hang-up; from then on it cancels the database call in progress,
// and every later one, until stopped, so the agent gets back to its event loop, ends its work in
// the database and exits.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace ruvo::agent {

class FrontEndWatch {
public:
    // cancelCall runs on the watch's thread: it must be safe to call from there at any moment.
    explicit FrontEndWatch(std::function<void()> cancelCall);
    ~FrontEndWatch();
    FrontEndWatch(const FrontEndWatch&) = delete;
    FrontEndWatch& operator=(const FrontEndWatch&) = delete;

    // Starts watching a connected socket. The watch keeps a duplicate of the descriptor, so the
    // socket's own closing never leaves it waiting on a number the system has handed out again.
    // False when the system gives no descriptor or thread for it (nothing is watched then).
    bool Start(int socketDescriptor);
    // Ends the watch and waits for its thread; the database calls after it are not cancelled.
    void Stop();

    // The watch has seen the front end go.
    bool Lost() const { return lost_.load(); }

    // Whether the peer of a connected socket has closed or reset it, waiting at most waitMs
    // (-1: until it has, or until wakeDescriptor becomes readable).
    static bool HungUp(int socketDescriptor, int waitMs, int wakeDescriptor = -1);

private:
    void Run(int socketDescriptor);
    // Waits up to waitMs for Stop; true once it has been asked.
    bool StopRequested(int waitMs) const;

    std::function<void()> cancelCall_;
    std::thread thread_;
    int wakeDescriptor_ = -1;  // an eventfd that Stop signals
    std::atomic<bool> lost_{false};
};

}  // namespace ruvo::agent
