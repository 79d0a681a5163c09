// Native bodies of the breakpoint calls. Breakpoints belong to the attached debugger and live
// in the Target, numbered from 1 with freed numbers reused; the target copies them when told
// to. A unit is named by owner/name/namespace, by frame number (namespace_none), as the
// anonymous block (namespace_cursor) or, all NULL, as the unit the program stands in.
#include "body_support.h"
#include "code_lines.h"

#include "emulator_choices.h"
#include "frame_view.h"
#include "listings.h"

#include "runtime/collection.h"
#include "runtime/compilation_settings.h"
#include "runtime/program.h"
#include "runtime/session_state.h"

namespace ruvo::engine::dbgpkg {

namespace {

constexpr int kIllegalLine = 12;
constexpr int kNoSuchBreakpoint = 13;
constexpr int kIdleBreakpoint = 14;
constexpr int kBadHandle = 16;

struct Resolved {
    bool found = false;
    Breakpoint where;
    std::set<int> lines;
};

// The unit of a frame of the paused program.
Resolved fromFrame(SessionDebug& sd, int frameNumber) {
    Resolved r;
    runOnTarget(sd, [&](SessionState& s) {
        Frame* f = frameByNumber(s, frameNumber);
        if (!f) return;
        const UnitPtr& unit = f->routine->unit;
        r.found = true;
        r.where.anonymous = unit->anonymous;
        if (unit->anonymous) {
            r.where.unit = unit.get();
            r.where.unitRef = unit;
        }
        r.where.owner = unit->owner;
        r.where.name = unit->name;
        r.where.ns = unit->ns;
        r.where.type = unit->type;
        r.lines = codeLines(unit->source, !unit->anonymous, compilationSettings(s));
    });
    return r;
}

// A stored unit by owner, name and namespace, looked up in the catalog.
// `settings` are the debugging session's: the target compiles with its own, which this session
// cannot see when the unit is not running.
Resolved fromCatalog(Catalog& catalog, const std::string& owner, const std::string& name, int ns,
                     const CompilationSettings& settings) {
    Resolved r;
    std::vector<UnitType> kinds;
    if (ns == 1)
        kinds = {UnitType::Procedure, UnitType::Function, UnitType::Package, UnitType::Type};
    if (ns == 2) kinds = {UnitType::PackageBody, UnitType::TypeBody};
    if (ns == 3) kinds = {UnitType::Trigger};
    for (UnitType t : kinds) {
        std::optional<StoredUnit> u = catalog.find(owner, name, t);
        if (!u) continue;
        r.found = true;
        r.where.owner = owner;
        r.where.name = name;
        r.where.ns = ns == 1   ? CodeNamespace::PackageSpecOrTopLevel
                     : ns == 2 ? CodeNamespace::PackageBody
                               : CodeNamespace::Trigger;
        r.where.type = t;
        r.lines = codeLines(u->source, true, settings);
        break;
    }
    return r;
}

Resolved resolve(Frame& f, SessionDebug& sd, const Value& program) {
    std::optional<int> ns = intArg(field(program, "NAMESPACE"));
    std::string name = textArg(field(program, "NAME")), owner = textArg(field(program, "OWNER"));
    if (!ns && name.empty() && owner.empty()) return fromFrame(sd, 0);
    if (ns && choice::isFrameByNumber(*ns)) {
        char* end = nullptr;
        long n = std::strtol(name.c_str(), &end, 10);
        if (name.empty() || *end || n < 1 || n > INT32_MAX) return Resolved{};
        return fromFrame(sd, int(n));
    }
    if (ns && *ns == 0) return fromFrame(sd, 1);  // the block the program was started with
    if (!ns) return Resolved{};
    if (owner.empty()) {
        std::lock_guard lock(sd.attached->m);
        owner = sd.attached->user;
    }
    return fromCatalog(*f.session->catalog, owner, name, *ns, compilationSettings(*f.session));
}

void setBreakpoint(Frame& f, Value* p, Value& result) {
    SessionDebug& sd = debugOf(f);
    p[2] = Value();
    if (!sd.attached) {
        result = Value::ofInt(kBadHandle);
        return;
    }
    Resolved r = resolve(f, sd, p[0]);
    std::optional<int> line = intArg(p[1]);
    // Another schema's unit is no unit to a debugger without DEBUG on it.
    const SessionState& self = *f.session;
    if (!r.found ||
        (!r.where.anonymous && r.where.owner != self.user &&
         !self.catalog->hasObjectPrivilege(self.user, r.where.owner, r.where.name, "DEBUG"))) {
        result = Value::ofInt(kBadHandle);
        return;
    }
    if (!line || !r.lines.count(*line)) {
        result = Value::ofInt(kIllegalLine);
        return;
    }
    r.where.used = true;
    r.where.line = *line;
    Target& t = *sd.attached;
    std::lock_guard lock(t.m);
    size_t slot = 0;
    while (slot < t.breakpoints.size() && t.breakpoints[slot].used) ++slot;
    if (slot == t.breakpoints.size()) t.breakpoints.emplace_back();
    t.breakpoints[slot] = std::move(r.where);
    t.attention = true;
    p[2] = Value::ofInt(int(slot) + 1);
    result = Value::ofInt(0);
}

// Applies `change` to breakpoint number p[0] of the attached target.
template <class Change> void onBreakpoint(Frame& f, Value* p, Value& result, Change change) {
    SessionDebug& sd = debugOf(f);
    std::optional<int> n = intArg(p[0]);
    int rc = kNoSuchBreakpoint;
    if (sd.attached && n && *n >= 1) {
        Target& t = *sd.attached;
        std::lock_guard lock(t.m);
        if (size_t(*n) <= t.breakpoints.size()) {
            Breakpoint& b = t.breakpoints[size_t(*n - 1)];
            rc = b.used ? 0 : kIdleBreakpoint;
            if (b.used) change(b);
            t.attention = true;
        }
    }
    result = Value::ofInt(rc);
}

void deleteBreakpoint(Frame& f, Value* p, Value& result) {
    onBreakpoint(f, p, result, [](Breakpoint& b) { b = Breakpoint{}; });
}
void disableBreakpoint(Frame& f, Value* p, Value& result) {
    onBreakpoint(f, p, result, [](Breakpoint& b) { b.enabled = false; });
}
void enableBreakpoint(Frame& f, Value* p, Value& result) {
    onBreakpoint(f, p, result, [](Breakpoint& b) { b.enabled = true; });
}

void showBreakpoints(Frame& f, Value* p, Value&) {
    SessionDebug& sd = debugOf(f);
    std::vector<Breakpoint> list;
    if (sd.attached) {
        std::lock_guard lock(sd.attached->m);
        list = sd.attached->breakpoints;
    }
    if (paramType(f, 0)->kind != TKind::Coll) {
        p[0] = Value::ofStr(breakpointListing(list));
        return;
    }
    const TypePtr& type = paramType(f, 0);
    Value table = makeEmptyCollection(type);
    for (size_t k = 0; k < list.size(); ++k) {
        const Breakpoint& b = list[k];
        if (!b.used) continue;
        Value info = makeRecord(type->element);
        if (!b.anonymous) {
            setField(info, "NAME", Value::ofStr(b.name));
            setField(info, "OWNER", Value::ofStr(b.owner));
        }
        setField(info, "LINE#", Value::ofInt(b.line));
        setField(info, "LIBUNITTYPE", Value::ofInt(choice::libunitType(b.anonymous, b.type)));
        setField(info, "STATUS", Value::ofInt(b.enabled ? 1 : 1 + 4));
        table.mutableColl().set(CollKey{false, int64_t(k + 1), {}}, std::move(info));
    }
    p[0] = std::move(table);
}

}  // namespace

void addBreakpointBodies(NativePackage& pkg) {
    pkg.bodies["SET_BREAKPOINT"] = setBreakpoint;
    pkg.bodies["DELETE_BREAKPOINT"] = deleteBreakpoint;
    pkg.bodies["DISABLE_BREAKPOINT"] = disableBreakpoint;
    pkg.bodies["ENABLE_BREAKPOINT"] = enableBreakpoint;
    pkg.bodies["SHOW_BREAKPOINTS"] = showBreakpoints;
}

}  // namespace ruvo::engine::dbgpkg
