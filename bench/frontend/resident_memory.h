// Resident memory of the programs a debug run involves, read from /proc: the driver's own process
// (the TOVRA window runs in it), the agents by their process ids, and ruvodb, found as the
// driver's child of that name.
#pragma once

#include <QString>
#include <sys/types.h>

namespace ruvo::bench {

// VmRSS of the process in KiB; -1 when the process or the line is not there.
long ResidentKib(pid_t pid);
// The first child process of parent whose command name is name; 0 when there is none.
pid_t ChildNamed(pid_t parent, const QString& name);

}  // namespace ruvo::bench
