// Session: runs unit texts. Anonymous blocks compile and run; CREATE statements store the unit
// in the catalog and compile it to record its status and errors; stored units are compiled
// into a per-session cache on first use and revalidated when the catalog changes.
#include "runtime/compilation_settings.h"
#include "runtime/session.h"

#include "runtime/block_cache.h"
#include "runtime/compiler.h"
#include "runtime/native_packages.h"
#include "runtime/supplied_packages.h"
#include "runtime/nodes.h"
#include "runtime/session_state.h"
#include "runtime/triggers.h"
#include "syntax/parser.h"

#include <set>

namespace ruvo::engine {

namespace {

std::optional<UnitType> unitTypeOf(ast::UnitKind k) {
    switch (k) {
    case ast::UnitKind::Procedure: return UnitType::Procedure;
    case ast::UnitKind::Function: return UnitType::Function;
    case ast::UnitKind::Package: return UnitType::Package;
    case ast::UnitKind::PackageBody: return UnitType::PackageBody;
    case ast::UnitKind::Type: return UnitType::Type;
    case ast::UnitKind::TypeBody: return UnitType::TypeBody;
    case ast::UnitKind::Trigger: return UnitType::Trigger;
    default: return std::nullopt;
    }
}

const char* createdKindName(UnitType t) {
    switch (t) {
    case UnitType::Procedure: return "Procedure";
    case UnitType::Function: return "Function";
    case UnitType::Package: return "Package";
    case UnitType::PackageBody: return "Package Body";
    case UnitType::Type: return "Type";
    case UnitType::TypeBody: return "Type Body";
    case UnitType::Trigger: return "Trigger";
    }
    return "";
}

// A CREATE whose unit name is missing or not a name.
std::string missingNameError(UnitType type) {
    switch (type) {
    case UnitType::Trigger: return "ORA-04070: invalid trigger name";
    case UnitType::Type:
    case UnitType::TypeBody: return "ORA-02302: invalid or missing type name";
    default: return "ORA-04050: invalid or missing procedure, function, or package name";
    }
}

// The system privilege CREATE [OR REPLACE] of a unit takes, in one's own schema or in another's.
const char* creationPrivilege(UnitType t, bool own) {
    switch (t) {
    case UnitType::Trigger: return own ? "CREATE TRIGGER" : "CREATE ANY TRIGGER";
    case UnitType::Type:
    case UnitType::TypeBody: return own ? "CREATE TYPE" : "CREATE ANY TYPE";
    default: return own ? "CREATE PROCEDURE" : "CREATE ANY PROCEDURE";
    }
}

// Passwords are case-sensitive: the word after IDENTIFIED BY keeps the case it was typed in,
// quoted or not, where the lexer upper-cased it like any other word.
void keepPasswordSpelling(std::vector<Token>& tokens, std::string_view text) {
    for (size_t i = 2; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (t.kind != TokenKind::Identifier || !tokens[i - 1].isWord("BY") ||
            !tokens[i - 2].isWord("IDENTIFIED"))
            continue;
        if (t.offset + t.length > text.size()) continue;
        t.kind = TokenKind::QuotedIdentifier;
        t.text = std::string(text.substr(t.offset, t.length));
    }
}

std::vector<StoredError> storedErrors(const std::vector<CompileError>& errors) {
    std::vector<StoredError> out;
    for (auto& e : errors) out.push_back(StoredError{e.line, e.column, diagnosticText(e.error)});
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Stored unit cache

namespace {

// The unit type of a specification's body: packages and types have one.
std::optional<UnitType> bodyTypeOf(UnitType t) {
    if (t == UnitType::Package) return UnitType::PackageBody;
    if (t == UnitType::Type) return UnitType::TypeBody;
    return std::nullopt;
}

void revalidate(SessionState& s) {
    uint64_t gen = s.catalog->generation();
    if (gen == s.unitsGeneration) return;
    s.unitsGeneration = gen;
    std::set<const CompiledUnit*> stale;
    for (auto& [key, u] : s.units) {
        if (u->owner == "SYS" && findNativePackage(u->name)) continue;
        auto spec = s.catalog->find(u->owner, u->name, u->type);
        std::string now;
        // A unit compiled with errors may compile now that something changed; one the catalog
        // marked INVALID (something it depends on changed) compiles again.
        bool invalidated = !u->valid();
        if (spec) {
            now = spec->source;
            invalidated = invalidated || !spec->valid;
            if (auto bodyType = bodyTypeOf(u->type)) {
                auto body = s.catalog->find(u->owner, u->name, *bodyType);
                if (body) {
                    now += "\n/\n" + body->source;
                    invalidated =
                        invalidated || (!body->valid && u->package && u->package->hasBody);
                }
            }
        }
        if (!spec || now != u->sourceText || invalidated) stale.insert(u.get());
    }
    bool changed = true;
    while (changed) {
        changed = false;
        for (auto& [key, u] : s.units) {
            if (stale.count(u.get())) continue;
            for (auto& d : u->dependencies)
                if (stale.count(d.get())) {
                    stale.insert(u.get());
                    changed = true;
                    break;
                }
        }
    }
    for (auto it = s.units.begin(); it != s.units.end();) {
        if (stale.count(it->second.get())) {
            if (it->second->package && size_t(it->second->package->id) < s.packages.size())
                s.packages[size_t(it->second->package->id)].reset();
            it = s.units.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

namespace {

// A native package compiled from its specification, its subprograms bound to their C++ bodies.
CompiledUnitPtr nativePackageUnit(SessionState& s, const std::string& name) {
    const NativePackage* native = findNativePackage(name);
    if (!native) return nullptr;
    auto key = std::make_tuple(std::string("SYS"), name, UnitType::Package);
    if (auto it = s.units.find(key); it != s.units.end()) return it->second;
    StoredUnit spec;
    spec.owner = "SYS";
    spec.name = name;
    spec.type = UnitType::Package;
    spec.source = native->specSource;
    CompiledUnitPtr u = compileStoredUnit(s, spec, nullptr);
    for (auto& r : u->routines) {
        auto it = native->bodies.find(r->name);
        if (it != native->bodies.end() && r->level == 1) r->native = it->second;
    }
    s.units[key] = u;
    return u;
}

}  // namespace

namespace {

bool sameErrors(const std::vector<StoredError>& a, const std::vector<StoredError>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].line != b[i].line || a[i].column != b[i].column || a[i].text != b[i].text)
            return false;
    return true;
}

// What compiling a stored unit on use came to, for ALL_OBJECTS and ALL_ERRORS: a unit that was
// INVALID turns VALID, or keeps its new errors. A package's specification and body are told apart.
void recordCompilation(SessionState& s, const StoredUnit& spec, const StoredUnit* body,
                       const CompiledUnit& u) {
    const size_t specErrors = u.type == UnitType::Package || u.type == UnitType::Type
                                  ? std::min(u.specErrorCount, u.errors.size())
                                  : u.errors.size();
    auto record = [&](const StoredUnit& unit, size_t from, size_t to) {
        StoredUnit outcome = unit;
        outcome.errors = storedErrors(
            std::vector<CompileError>(u.errors.begin() + long(from), u.errors.begin() + long(to)));
        outcome.valid = outcome.errors.empty();
        if (outcome.valid != unit.valid || !sameErrors(outcome.errors, unit.errors))
            s.catalog->recordCompilation(outcome);
    };
    record(spec, 0, specErrors);
    if (body && u.package && u.package->hasBody) record(*body, specErrors, u.errors.size());
}

}  // namespace

namespace {

// One stored unit's compiled form, compiled on its first use; null when there is none (or
// while it is being compiled: a unit that names itself does not recurse).
CompiledUnitPtr unitOnUse(SessionState& s, const std::string& owner, const std::string& name,
                          UnitType t) {
    static thread_local std::set<std::tuple<std::string, std::string>> compiling;
    auto key = std::make_tuple(owner, name, t);
    if (auto it = s.units.find(key); it != s.units.end()) return it->second;
    auto stored = s.catalog->find(owner, name, t);
    if (!stored) return nullptr;
    auto guard = std::make_tuple(owner, name);
    if (compiling.count(guard)) return nullptr;
    compiling.insert(guard);
    std::optional<StoredUnit> body;
    if (auto bodyType = bodyTypeOf(t)) body = s.catalog->find(owner, name, *bodyType);
    CompiledUnitPtr u;
    try {
        u = compileStoredUnit(s, *stored, body ? &*body : nullptr);
    } catch (...) {
        compiling.erase(guard);
        throw;
    }
    compiling.erase(guard);
    recordCompilation(s, *stored, body ? &*body : nullptr, *u);
    s.units[key] = u;
    return u;
}

}  // namespace

CompiledUnitPtr findStoredUnit(SessionState& s, const std::string& owner, const std::string& name) {
    revalidate(s);
    if (owner == s.currentUser || owner == "SYS")
        if (CompiledUnitPtr n = s.catalog->find(owner, name, UnitType::Package)
                                    ? nullptr
                                    : nativePackageUnit(s, name))
            return n;
    for (UnitType t : {UnitType::Package, UnitType::Procedure, UnitType::Function, UnitType::Type})
        if (CompiledUnitPtr u = unitOnUse(s, owner, name, t)) return u;
    return nullptr;
}

CompiledUnitPtr findStoredTrigger(SessionState& s, const std::string& owner,
                                  const std::string& name) {
    revalidate(s);
    return unitOnUse(s, owner, name, UnitType::Trigger);
}

// ---------------------------------------------------------------------------------------------

ActingAs::ActingAs(SessionState& s, const std::string& user) : s_(s), saved_(s.currentUser) {
    if (user == saved_) return;
    s.currentUser = user;
    if (s.sql) s.sql->setCurrentUser(user);
}

ActingAs::~ActingAs() {
    if (s_.currentUser == saved_) return;
    s_.currentUser = saved_;
    if (s_.sql) s_.sql->setCurrentUser(saved_);
}

Session::Session(std::string user, Catalog& catalog, SqlExecutor* sql)
    : state_(std::make_unique<SessionState>()), blocks_(std::make_unique<BlockCache>()) {
    registerSuppliedPackages();
    state_->user = std::move(user);
    state_->currentUser = state_->user;
    state_->catalog = &catalog;
    state_->sql = sql;
}

Session::~Session() { nativePackagesSessionEnded(*state_); }

const std::string& Session::user() const { return state_->user; }

void Session::enableOutput(std::optional<long long> limit) { state_->output.enable(limit); }

std::optional<std::string> Session::nextOutputLine() { return state_->output.getLine(); }

void Session::setDebugHook(DebugHook* hook) { state_->hook.store(hook); }

namespace {

RunResult runBlock(SessionState& s, const CompiledUnit& cu) {
    RunResult res;
    const Routine& r = *cu.routine;
    Frame fr;
    fr.session = &s;
    fr.routine = &r;
    fr.line = 1;
    s.handling.clear();
    struct TopScope {
        SessionState& s;
        ValueStack::Mark mark;
        ~TopScope() {
            s.top = nullptr;
            s.depth = 0;
            s.handling.clear();
            s.stack.release(mark);
        }
    } scope{s, {}};
    fr.slots = s.stack.alloc(r.nslots, scope.mark);
    s.top = &fr;
    s.depth = 1;
    Ctl c;
    try {
        c = s.runBody(fr, *r.body);
    } catch (const OraError& e) {
        // A debugger hook aborted the run while it was already ending or unwinding.
        s.pending = RaisedException::fromError(e);
        s.locate(fr);
        c = Ctl::Raise;
    }
    if (c == Ctl::Raise) {
        res.ok = false;
        res.error = s.pending.clientText();
    }
    return res;
}

}  // namespace

namespace {

// A unit compiled again from unchanged source replaces the session's compiled form: the
// compilation flags may have selected other code. (A changed source makes the cached form and
// its dependents stale anyway.) A package's state starts afresh.
void keepCompiled(SessionState& s, UnitType type, const CompiledUnitPtr& compiled) {
    if (!compiled->valid()) return;
    auto key = std::make_tuple(compiled->owner, compiled->name, type);
    auto it = s.units.find(key);
    if (it == s.units.end() || it->second->sourceText != compiled->sourceText) return;
    if (it->second->package && size_t(it->second->package->id) < s.packages.size())
        s.packages[size_t(it->second->package->id)].reset();
    it->second = compiled;
}

}  // namespace

RunResult Session::run(std::string_view unitText, std::vector<Bind>* binds) {
    SessionState& s = *state_;
    RunResult res;
    s.binds = binds;
    // Each call sees the catalog as it is now: units other sessions replaced compile again.
    revalidate(s);
    struct ClearBinds {
        SessionState& s;
        ~ClearBinds() { s.binds = nullptr; }
    } clear{s};
    // A debugger knows this session's anonymous blocks by their compiled unit (breakpoints set
    // in one run): while one may be listening, every run compiles its own.
    const bool reusable = !s.hook.load(std::memory_order_relaxed) && s.bindTypes.empty();
    const uint64_t generation = s.catalog->generation();
    const CompilationSettings settings = compilationSettings(s);
    // The compilation flags choose the code a block compiles to, so a block is kept under them.
    const std::string compiledFor = s.currentUser + '\n' + settings.flagsText;
    if (reusable)
        if (CompiledUnitPtr cu = blocks_->find(unitText, compiledFor, binds, generation))
            return runBlock(s, *cu);
    ParseResult pr = parseUnit(unitText, settings);
    std::optional<UnitType> created =
        pr.header.recognized ? unitTypeOf(pr.header.kind) : std::nullopt;
    if (created && pr.header.name.empty()) {
        // Nothing can be stored under no name: the statement is refused, not stored with errors.
        res.ok = false;
        res.error = missingNameError(*created);
        return res;
    }
    // Whatever else runs at top level may change what a block binds to.
    if (!pr.unit || pr.unit->kind != ast::UnitKind::AnonymousBlock) blocks_->clear();
    if (created) {
        StoredUnit u;
        u.owner = pr.header.owner.empty() ? s.user : pr.header.owner;
        u.name = pr.header.name;
        u.type = *created;
        if (!s.catalog->hasSystemPrivilege(s.user, creationPrivilege(u.type, u.owner == s.user))) {
            res.ok = false;
            res.error = "ORA-01031: insufficient privileges";
            return res;
        }
        size_t end = std::min(pr.header.sourceEndOffset, unitText.size());
        if (end <= pr.header.sourceOffset) end = unitText.size();
        u.source =
            std::string(unitText.substr(pr.header.sourceOffset, end - pr.header.sourceOffset));
        if (u.type == UnitType::Trigger) {
            // A trigger on a table that is not there, or one using :NEW and :OLD as its kind
            // of trigger may not, is refused, not stored.
            if (auto refused = refusedTrigger(s, u)) {
                res.ok = false;
                res.error = *refused;
                return res;
            }
        }
        s.catalog->store(u);
        // Validate now: compile it (a package body is compiled with its specification).
        std::vector<CompileError> errors;
        if (u.type == UnitType::PackageBody || u.type == UnitType::TypeBody) {
            auto spec = s.catalog->find(u.owner, u.name,
                                        u.type == UnitType::PackageBody ? UnitType::Package
                                                                        : UnitType::Type);
            if (!spec) {
                errors.push_back(CompileError{1, 1,
                                              OraError(304,
                                                       "cannot compile body of '" + u.name +
                                                           "' without its specification",
                                                       OraError::Facility::PLS)});
            } else {
                auto cu = compileStoredUnit(s, *spec, &u);
                errors = cu->errors;
                // A type body answers for its own errors; its specification's are kept apart.
                if (u.type == UnitType::TypeBody)
                    errors.erase(errors.begin(), errors.begin() + long(std::min(cu->specErrorCount,
                                                                                errors.size())));
                keepCompiled(s, spec->type, cu);
            }
        } else {
            auto cu = compileStoredUnit(s, u, nullptr);
            errors = cu->errors;
            if (u.type != UnitType::Package) keepCompiled(s, u.type, cu);
        }
        u.valid = errors.empty();
        u.errors = storedErrors(errors);
        s.catalog->store(u);
        res.createdKind = createdKindName(u.type);
        res.compileErrors = u.errors;
        return res;
    }
    if (!pr.ok()) {
        res.ok = false;
        res.error = formatDiagnostics(pr.errors);
        return res;
    }
    switch (pr.unit->kind) {
    case ast::UnitKind::AnonymousBlock: {
        std::shared_ptr<ast::Unit> tree(std::move(pr.unit));
        CompiledUnitPtr cu;
        try {
            cu = compileAnonymousBlock(s, tree, std::string(unitText));
        } catch (const OraError& e) {
            res.ok = false;
            res.error = e.formatted();
            return res;
        }
        if (!cu->valid()) {
            res.ok = false;
            res.error = formatDiagnostics(cu->errors);
            return res;
        }
        if (reusable) blocks_->keep(unitText, compiledFor, binds, generation, cu);
        return runBlock(s, *cu);
    }
    case ast::UnitKind::Sql: {
        if (!s.sql) {
            res.ok = false;
            res.error = "ORA-03001: unimplemented feature";
            return res;
        }
        try {
            ast::SqlStatement& statement = pr.unit->as<ast::SqlUnit>().sql;
            keepPasswordSpelling(statement.tokens, unitText);
            SqlResult r = s.sql->execute(statement, SqlBindValues{});
            res.rowsAffected = r.rowsAffected;
        } catch (const OraError& e) {
            res.ok = false;
            res.error = e.formatted();
        }
        return res;
    }
    default:
        res.ok = false;
        res.error = "ORA-00900: invalid SQL statement";
        return res;
    }
}

}  // namespace ruvo::engine
