// Starting other programs: Exec runs a command line in the caller's current directory without
// waiting and hands back the new process's identifiers and a handle the caller owns; ShellOpen
// asks the desktop to open a document with its associated program. Only the front end calls
// these (to start its agents and to open its help pages).
//
// The handle is a pidfd-backed object rather than a raw number so that a wait with a time-out
// needs no event loop and never polls, and so that a process cannot be confused with a later one
// that reuses its id: the child stays unreaped (its id reserved) until the handle has seen it end.
#pragma once

#include <QString>
#include <optional>
#include <sys/types.h>

namespace ruvo {

class ProcessHandle {
public:
    ProcessHandle() = default;
    ProcessHandle(pid_t pid, int pidfd);
    ProcessHandle(ProcessHandle&& other) noexcept;
    ProcessHandle& operator=(ProcessHandle&& other) noexcept;
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;
    // Closing never kills: a process still running is reaped later, when it has ended.
    ~ProcessHandle();

    bool IsOpen() const { return pid_ > 0; }

    // Waits until the process has ended, at most timeoutMs milliseconds (negative: no limit).
    // True once it has ended; the process is then reaped and ExitCode() holds its result.
    bool Wait(int timeoutMs);

    // Kills the process (SIGKILL). True when the signal was delivered or the process had already
    // ended; the caller still waits to collect it.
    bool Terminate();

    // The exit status once Wait has seen the end; 128 + the signal number for a process ended by
    // a signal (the shells' convention). Empty while it runs.
    std::optional<int> ExitCode() const { return exitCode_; }

    void Close();

private:
    void collect(int waitStatus);

    pid_t pid_ = 0;
    int pidfd_ = -1;
    std::optional<int> exitCode_;
};

// Starts commandLine (see command_line.h for how it is split into program and arguments) in the
// caller's current directory and logs "Exec" with "<command line> ret:<result>". The result is
// the new process's id (non-zero) when it was created, else 0 and every output is 0 (the handle
// closed). Thread id and thread handle have no counterpart here and are always 0.
qint32 Exec(const QString& commandLine, qint32& processId, qint32& threadId,
            ProcessHandle& processHandle, qint32& threadHandle);

// Asks the desktop to open folder/file (file alone when it is absolute). False without any
// dialog when the file does not exist or the desktop refuses. The parameters and the window
// state request have no counterpart in a desktop's "open" request and are not passed on.
bool ShellOpen(const QString& folder, const QString& file, const QString& parameters,
               qint32 showCommand);

}  // namespace ruvo
