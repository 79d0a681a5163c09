// The interpreter's view of a session: the exception in flight, the handlers running, the value
// stack frames take their slots from, package instances, the DBMS_OUTPUT buffer, binds and the
// cache of compiled stored units. One thread uses it at a time; nothing ties it to a thread.
#pragma once

#include "runtime/catalog.h"
#include "runtime/debug_hook.h"
#include "runtime/errors.h"
#include "runtime/output_buffer.h"
#include "runtime/program.h"
#include "runtime/session.h"
#include "runtime/sql_executor.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace ruvo::engine {

struct CompiledUnit;

// Frames take their slots from here in LIFO order; chunks never move, so slot pointers stay
// valid while deeper frames come and go.
class ValueStack {
public:
    struct Mark {
        size_t chunk, used;
    };
    // Every call takes and gives back its slots: the common case (room left in the current
    // chunk, release within it) stays inline.
    Value* alloc(int n, Mark& mark) {
        mark = {chunk_, used_};
        if (current_ && used_ + size_t(n) <= kChunk) [[likely]] {
            Value* p = current_ + used_;
            used_ += size_t(n);
            return p;
        }
        return allocInNewChunk(n);
    }
    void release(const Mark& mark) {
        if (mark.chunk != chunk_) [[unlikely]]
            return releaseChunks(mark);
        // Reset the slots handed out since the mark so the next frame starts from NULLs.
        for (size_t i = mark.used; i < used_; ++i) current_[i].reset();
        used_ = mark.used;
    }

private:
    Value* allocInNewChunk(int n);
    void releaseChunks(const Mark& mark);

    static constexpr size_t kChunk = 8192;
    std::vector<std::unique_ptr<Value[]>> chunks_;
    size_t chunk_ = 0, used_ = 0;
    Value* current_ = nullptr;  // chunks_[chunk_] once the first chunk exists
};

struct PackageInstance {
    std::shared_ptr<const PackageCode> code;
    std::unique_ptr<Value[]> slots;
    Frame frame;
    bool initialised = false;
};

struct SessionState {
    std::string user;
    // Whose rights and schema names run with: the session's user, or the owner of the
    // definer's-rights unit running or the stored unit compiling (ActingAs).
    std::string currentUser;
    Catalog* catalog = nullptr;
    SqlExecutor* sql = nullptr;
    std::atomic<DebugHook*> hook{nullptr};
    OutputBuffer output;

    RaisedException pending;                // valid while Ctl::Raise travels
    std::vector<RaisedException> handling;  // exceptions whose handlers run, innermost last
    ValueStack stack;
    int depth = 0;
    Frame* top = nullptr;  // innermost running frame

    std::vector<Bind>* binds = nullptr;
    // Declared types of `binds` while a dynamic PL/SQL block compiles (its USING arguments');
    // otherwise empty and a bind's type is its value's.
    std::vector<TypePtr> bindTypes;

    // SQL% attributes of the implicit cursor: -1 = NULL (no statement yet).
    int sqlFound = -1;
    long long sqlRowCount = -1;
    // SQL%BULK_ROWCOUNT and SQL%BULK_EXCEPTIONS of the latest FORALL (NULL before the first).
    Value bulkRowCount, bulkExceptions;

    std::vector<std::unique_ptr<PackageInstance>> packages;  // by PackageCode::id

    // Compiled stored units, revalidated when the catalog generation moves.
    std::map<std::tuple<std::string, std::string, UnitType>, std::shared_ptr<CompiledUnit>> units;
    uint64_t unitsGeneration = 0;

    // Instance frame of a package, running its initialisation on first use. Returns null when
    // the initialisation raised (pending is set).
    Frame* packageFrame(Frame& caller, const PackageCode& code);

    // Parks an error as the pending exception, located at the frame's current line.
    void capture(const OraError& e, Frame& f);
    // Runs a unit's body in its own frame, with the debugger told of the call and the return; an
    // error leaves the body as Ctl::Raise with the exception pending.
    Ctl runBody(Frame& f, const XStmt& body);
    void locate(Frame& f) { pending.backtrace.push_back(f.routine->unit->backtraceLine(f.line)); }
    void fireException(Frame& f) {
        if (DebugHook* h = hook.load(std::memory_order_relaxed)) h->onException(f, pending);
    }
};

// For its lifetime the session acts with `user`'s rights and schema.
class ActingAs {
public:
    ActingAs(SessionState& s, const std::string& user);
    ~ActingAs();
    ActingAs(const ActingAs&) = delete;
    ActingAs& operator=(const ActingAs&) = delete;

private:
    SessionState& s_;
    std::string saved_;
};

}  // namespace ruvo::engine
