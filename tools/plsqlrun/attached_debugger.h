// A debugger attached to plsqlrun's session the way the session agents attach one through
// DBMS_DEBUG, to measure what a debugger costs a program that runs without stopping: a second
// session on a thread of its own attaches, sets a breakpoint in a procedure the script never
// calls, and runs every program of the script on to its end without step flags.
#pragma once

#include "sql/sql_session.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

class AttachedDebugger {
public:
    // Attaches to `target` (a session over the database file `path`); throws OraError when a
    // step of the set-up fails.
    AttachedDebugger(const std::string& path, ruvo::engine::SqlSession& target);
    ~AttachedDebugger();
    AttachedDebugger(const AttachedDebugger&) = delete;
    AttachedDebugger& operator=(const AttachedDebugger&) = delete;

private:
    void runPrograms();

    ruvo::engine::SqlSession& target_;
    std::unique_ptr<ruvo::engine::SqlSession> debugger_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
