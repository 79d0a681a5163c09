// The compiled, executable form of PL/SQL: a tree of resolved nodes. Names are gone by now:
// variables are frame slots reached through static links, subprograms are Routine pointers,
// built-ins are node types of their own. Each expression node carries its static type and
// offers typed fast paths (evalInt for PLS_INTEGER chains, evalCond for conditions, evalRef to
// read a variable without copying it), which is what keeps the benchmark loops free of
// allocation and lookups.
//
// Control flow between statements is a returned code; a raised PL/SQL exception is
// Ctl::Raise with the exception parked in the session, so RAISE/handler round trips cost no C++
// exception. Errors detected inside expressions (ZERO_DIVIDE, VALUE_ERROR ...) are C++
// OraError throws, and a called subprogram that ends by an exception unwinds the caller's
// expression with PendingRaise; blocks with handlers turn both back into Ctl::Raise.
#pragma once

#include "runtime/catalog.h"
#include "runtime/debug_hook.h"
#include "runtime/errors.h"
#include "runtime/types.h"
#include "runtime/value.h"
#include "syntax/ast.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ruvo::engine {

struct SessionState;
struct Frame;
struct Routine;

// Goto leaves statements until the sequence holding the label the frame's gotoLabel names.
enum class Ctl : uint8_t { Normal, Exit, Continue, Return, Raise, Goto };

// Unwinds expression evaluation when a callee left with the session's pending exception.
struct PendingRaise {};

// The program unit code belongs to: what ORA-06512 lines, the call stack and the debugger show.
struct UnitInfo {
    bool anonymous = true;
    std::string owner;
    std::string name;
    UnitType type = UnitType::Procedure;
    CodeNamespace ns = CodeNamespace::AnonymousBlock;
    std::string source;          // the text lines are counted in
    bool invokerRights = false;  // AUTHID CURRENT_USER: runs with its caller's rights
    int lineOffset = 0;  // a trigger's error lines count from its PL/SQL block, not its source

    // "at line 3" / "at \"SCOTT.P\", line 3"
    std::string backtraceLine(int line) const;
};
using UnitPtr = std::shared_ptr<const UnitInfo>;

struct XExpr {
    virtual ~XExpr() = default;
    virtual Value eval(Frame& f) const = 0;
    // PLS_INTEGER fast path: false when the value is NULL.
    virtual bool evalInt(Frame& f, int32_t& out) const;
    // Condition: 1 TRUE, 0 FALSE, -1 NULL.
    virtual int evalCond(Frame& f) const;
    // Read without copying when the value already lives somewhere (a variable).
    virtual const Value& evalRef(Frame& f, Value& tmp) const {
        tmp = eval(f);
        return tmp;
    }
    // Storage of an assignable expression; forWrite creates associative-array elements.
    virtual Value* locate(Frame&, bool /*forWrite*/) const { return nullptr; }
    virtual bool assignable() const { return false; }
    // Assignment of an already converted value (collection elements override: some
    // collections keep their elements unboxed, without a Value to point at).
    virtual void store(Frame& f, Value v) const { *locate(f, true) = std::move(v); }

    TypePtr type;
    int line = 0, column = 0;
};
using XExprPtr = std::unique_ptr<XExpr>;

struct XStmt {
    virtual ~XStmt() = default;
    virtual Ctl exec(Frame& f) const = 0;
    int line = 0, column = 0;
    bool runsCode = true;  // false: not a line of its own (a declaration with nothing to evaluate)
};
using XStmtPtr = std::unique_ptr<XStmt>;

// A statement sequence; sets the frame's line and fires the debugger's line event.
struct XStmtList {
    std::vector<XStmtPtr> stmts;
    // GOTO targets in this sequence: label id and the index of the statement it labels.
    std::vector<std::pair<int, size_t>> labels;
    Ctl run(Frame& f) const;
};

// A variable as the debugger sees it: name, slot and the lines of the block declaring it.
struct VarInfo {
    std::string name;
    int slot = 0;
    TypePtr type;
    int firstLine = 0, lastLine = 0;
};

struct ParamInfo {
    std::string name;
    ast::ParamMode mode = ast::ParamMode::In;
    TypePtr type;
    int slot = 0;
    XExprPtr defaultValue;  // null when the parameter has no default
};

struct PackageCode;

struct Routine {
    UnitPtr unit;
    std::string name;  // subprogram name; empty for a unit's top-level block
    int level = 0;     // static nesting level: 0 = unit top level (or package)
    int nslots = 0;
    std::vector<ParamInfo> params;
    bool isFunction = false;
    TypePtr returnType;
    XStmtPtr body;
    bool defined = false;
    // Body of a native package's subprogram (instead of `body`); see native_packages.h.
    std::function<void(Frame&, Value*, Value&)> native;
    std::vector<VarInfo> vars;
    const PackageCode* package = nullptr;  // routines of a package run under its instance frame
    int line = 0;
};
using RoutinePtr = std::shared_ptr<Routine>;

struct Frame {
    SessionState* session = nullptr;
    const Routine* routine = nullptr;
    Frame* up = nullptr;      // static link: frame of the enclosing routine
    Frame* caller = nullptr;  // dynamic link
    Value* slots = nullptr;
    int line = 0;
    int exitLabel = 0;  // label id targeted by EXIT/CONTINUE label (0 = innermost)
    int gotoLabel = 0;  // label id a travelling Ctl::Goto looks for
    Value result;       // function result travelling with Ctl::Return

    Frame* atLevel(int hops) {
        Frame* fr = this;
        while (hops-- > 0) fr = fr->up;
        return fr;
    }
};

// A compiled package: its routines run with the package instance frame as static parent.
struct PackageCode {
    int id = 0;  // index of the per-session instance
    UnitPtr specUnit, bodyUnit;
    std::shared_ptr<Routine> instanceRoutine;  // slots of all package variables, init section
    XStmtPtr initialiser;                      // declarations then the BEGIN section of the body
    bool hasBody = false;
    std::string brokenBody;  // "OWNER.NAME" when the body has compile errors
};

// Runs a routine in a new frame: arguments already in `args` (moved into parameter slots).
// Returns Ctl::Normal/Return, or Ctl::Raise with the session's pending exception set.
Ctl callRoutine(Frame& caller, const Routine& r, Frame* staticParent, Value* args, int nargs);

}  // namespace ruvo::engine
