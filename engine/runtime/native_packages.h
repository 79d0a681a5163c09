// Built-in packages written half in PL/SQL, half in C++: the specification is PL/SQL source
// (types, constants, subprogram headings, just as Oracle's own package specs), and each
// subprogram's body is a C++ function. DBMS_DEBUG is meant to be registered this way: its
// runtime_info record, its constants and its overloads then resolve like any stored package,
// and only the behaviour is native. A registered package is visible to every user under its
// own name (as a public synonym would make it) and is owned by SYS.
#pragma once

#include "runtime/value.h"

#include <functional>
#include <map>
#include <string>

namespace ruvo::engine {

struct Frame;
struct SessionState;

// A native subprogram body: `params` are the parameter slots in declaration order (OUT and
// IN OUT values are written back there); a function stores its result in `result`.
using NativeBody = std::function<void(Frame& frame, Value* params, Value& result)>;

struct NativePackage {
    std::string specSource;  // "PACKAGE name IS ... END;" as ALL_SOURCE would hold it
    // Bodies by subprogram name; overloads of one name share it and can tell themselves
    // apart by the parameters they receive. A subprogram without a body raises ORA-06508.
    std::map<std::string, NativeBody> bodies;
    // Called when a session ends, for packages that keep native state per session.
    std::function<void(SessionState&)> sessionEnded;
};

// Registers (or replaces) a package for all sessions created afterwards.
void registerNativePackage(const std::string& name, NativePackage package);
// The registered package of that name, or null.
const NativePackage* findNativePackage(const std::string& name);
// Tells every registered package that `session` is ending (Session's destructor calls it).
void nativePackagesSessionEnded(SessionState& session);

}  // namespace ruvo::engine
