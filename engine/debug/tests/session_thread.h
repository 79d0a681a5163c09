// A client session on a thread of its own, as the server gives each connection: statements are
// handed to the thread and their results come back through futures, so a test can leave the
// target blocked inside the debugged block while it drives the debugger from another session.
#pragma once

#include "runtime/session_state.h"
#include "sql/sql_session.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ruvo::engine::test {

struct Outcome {
    RunResult result;
    std::vector<Bind> binds;
};

class SessionThread {
public:
    SessionThread(const std::string& databasePath, const std::string& user)
        : thread_([this, databasePath, user] { loop(databasePath, user); }) {}
    ~SessionThread() {
        {
            std::lock_guard lock(m_);
            stopping_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }

    std::future<Outcome> submit(std::string text, std::vector<Bind> binds = {}) {
        auto job = std::make_shared<std::packaged_task<Outcome()>>(
            [this, text = std::move(text), binds]() mutable {
                Outcome o;
                o.result = session_->run(text, &binds);
                o.binds = std::move(binds);
                if (o.result.ok) session_->commit();
                else session_->rollback();
                return o;
            });
        std::future<Outcome> f = job->get_future();
        {
            std::lock_guard lock(m_);
            jobs_.push_back([job] { (*job)(); });
        }
        cv_.notify_all();
        return f;
    }
    Outcome run(std::string text, std::vector<Bind> binds = {}) {
        return submit(std::move(text), std::move(binds)).get();
    }

    // Runs on the session's thread (DBMS_OUTPUT, state inspection).
    template <class F> auto call(F f) {
        auto job = std::make_shared<std::packaged_task<decltype(f(std::declval<SqlSession&>()))()>>(
            [this, f] { return f(*session_); });
        auto fut = job->get_future();
        {
            std::lock_guard lock(m_);
            jobs_.push_back([job] { (*job)(); });
        }
        cv_.notify_all();
        return fut.get();
    }

    // The engine session's state, for interrupting it from the test thread as the server does.
    SessionState& state() { return session_->session().state(); }

private:
    void loop(const std::string& path, const std::string& user) {
        session_ = std::make_unique<SqlSession>(path, user);
        while (true) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_);
                cv_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty()) break;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
        session_.reset();  // ends the engine session on its own thread, as the server does
    }

    std::unique_ptr<SqlSession> session_;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace ruvo::engine::test
