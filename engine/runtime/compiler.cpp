// Entry points of the compiler: an anonymous block (at top level or in a paused frame) or a
// stored unit in, a CompiledUnit with its routines or its errors out. The work itself is done by
// compile::Compiler (compiler_internal.h and the compile_*.cpp files).
#include "runtime/compilation_settings.h"
#include "runtime/compiler.h"

#include "runtime/compiler_internal.h"

#include <algorithm>

namespace ruvo::engine {

using compile::Compiler;

namespace {

// What backtraces, the debugger and invoker's rights need to know of the unit code runs in.
UnitPtr unitInfoFor(const std::string& owner, const std::string& name, UnitType type,
                    bool anonymous, std::string source, bool invokerRights = false,
                    int lineOffset = 0) {
    auto u = std::make_shared<UnitInfo>();
    u->lineOffset = lineOffset;
    u->anonymous = anonymous;
    u->invokerRights = invokerRights;
    u->owner = owner;
    u->name = name;
    u->type = type;
    u->source = std::move(source);
    u->ns = anonymous ? CodeNamespace::AnonymousBlock
            : type == UnitType::PackageBody || type == UnitType::TypeBody
                ? CodeNamespace::PackageBody
            : type == UnitType::Trigger ? CodeNamespace::Trigger
                                        : CodeNamespace::PackageSpecOrTopLevel;
    return u;
}

// An anonymous block compiled by `compileTop` (at top level or inside a paused frame).
template <class CompileTop>
CompiledUnitPtr compileBlockUnit(SessionState& s, std::shared_ptr<ast::Unit> tree,
                                 std::string source, CompileTop&& compileTop) {
    auto out = std::make_shared<CompiledUnit>();
    out->anonymous = true;
    out->trees.push_back(tree);
    out->sourceText = source;
    UnitPtr info = unitInfoFor("", "", UnitType::Procedure, true, std::move(source));
    Compiler c(s, *out, info);
    out->routine = compileTop(c, tree->as<ast::AnonymousBlockUnit>());
    out->errors = std::move(c.errors());
    return out;
}

// AUTHID CURRENT_USER of a procedure, function or package; a package body follows its spec.
bool invokerRightsOf(const ast::Unit& tree) {
    switch (tree.kind) {
    case ast::UnitKind::Procedure:
        return tree.as<ast::ProcedureUnit>().subprogram->heading.authid == "CURRENT_USER";
    case ast::UnitKind::Function:
        return tree.as<ast::FunctionUnit>().subprogram->heading.authid == "CURRENT_USER";
    case ast::UnitKind::Package: return tree.as<ast::PackageUnit>().authid == "CURRENT_USER";
    default: return false;
    }
}

// A package or object type with its body: the body's code reports its own unit in backtraces.
void compileWithBody(SessionState& s, CompiledUnit& out, const ast::Unit& spec,
                     std::shared_ptr<ast::Unit> bodyTree, const StoredUnit& unit,
                     const StoredUnit& body, bool invokerRights) {
    out.trees.push_back(bodyTree);
    const bool isType = spec.kind == ast::UnitKind::Type;
    UnitPtr binfo =
        unitInfoFor(unit.owner, unit.name, isType ? UnitType::TypeBody : UnitType::PackageBody,
                    false, body.source, invokerRights);
    Compiler cb(s, out, binfo);
    try {
        if (isType) cb.objectType(spec.as<ast::TypeUnit>(), &bodyTree->as<ast::TypeBodyUnit>());
        else cb.package(spec.as<ast::PackageUnit>(), &bodyTree->as<ast::PackageBodyUnit>());
    } catch (const compile::CompileFail& f) {
        cb.errors().push_back(CompileError{f.line, f.column, f.error});
    }
    if (out.package) out.package->bodyUnit = binfo;
    out.errors = std::move(cb.errors());
}

}  // namespace

// Clients see PLS- messages with their prefix; the companions and SQL errors of embedded
// statements already carry theirs.
std::string diagnosticText(const OraError& e) {
    if (e.code == 0 || e.message.rfind("PL/SQL:", 0) == 0) return e.message;
    return e.formatted();
}

// ORA-06550 names the position of each compile error of an anonymous block.
std::string formatDiagnostics(const std::vector<CompileError>& errors) {
    std::string out;
    for (auto& e : errors) {
        if (!out.empty()) out += '\n';
        out += "ORA-06550: line " + std::to_string(e.line) + ", column " +
               std::to_string(e.column) + ":\n";
        out += diagnosticText(e.error);
    }
    return out;
}

// An anonymous block runs as a routine at level 0.
CompiledUnitPtr compileAnonymousBlock(SessionState& s, std::shared_ptr<ast::Unit> tree,
                                      std::string source) {
    return compileBlockUnit(s, std::move(tree), std::move(source),
                            [](Compiler& c, const ast::AnonymousBlockUnit& ab) {
                                return c.topRoutine(*ab.block, ab.labels);
                            });
}

// The debugger's EXECUTE sees the paused frame's variables.
CompiledUnitPtr compileBlockInFrame(SessionState& s, std::shared_ptr<ast::Unit> tree,
                                    std::string source, const Frame& frame) {
    return compileBlockUnit(s, std::move(tree), std::move(source),
                            [&](Compiler& c, const ast::AnonymousBlockUnit& ab) {
                                return c.blockInFrame(*ab.block, frame);
                            });
}

namespace {

// Lines of a trigger's errors count from its PL/SQL block, as Oracle reports them; those of
// other units from the start of their source.
int errorLineOffset(const StoredUnit& unit) {
    if (unit.type != UnitType::Trigger) return 0;
    const size_t block = triggerBlockOffset(unit.source);
    return int(std::count(unit.source.begin(), unit.source.begin() + long(block), '\n'));
}

// The catalog keeps a unit's source from its object keyword on; it is parsed as such, so every
// position counts in that source as ALL_SOURCE and USER_ERRORS show it.
CompiledUnitPtr compileUnitSource(SessionState& s, const StoredUnit& unit, const StoredUnit* body) {
    // Names in a stored unit resolve in its owner's schema, with its owner's privileges.
    ActingAs owner(s, unit.owner);
    auto out = std::make_shared<CompiledUnit>();
    out->type = unit.type;
    out->owner = unit.owner;
    out->name = unit.name;
    out->sourceText = unit.source + (body ? "\n/\n" + body->source : std::string());
    ParseResult pr = parseStoredUnit(unit.source, compilationSettings(s));
    if (!pr.ok()) {
        out->errors = std::move(pr.errors);
        if (out->errors.empty())
            out->errors.push_back(
                CompileError{1, 1, OraError(103, "unsupported unit", OraError::Facility::PLS)});
        return out;
    }
    std::shared_ptr<ast::Unit> tree(std::move(pr.unit));
    out->trees.push_back(tree);
    const bool invokerRights = invokerRightsOf(*tree);
    if ((tree->kind == ast::UnitKind::Package || tree->kind == ast::UnitKind::Type) && body) {
        ParseResult br = parseStoredUnit(body->source, compilationSettings(s));
        if (br.ok() && (br.unit->kind == ast::UnitKind::PackageBody ||
                        br.unit->kind == ast::UnitKind::TypeBody)) {
            compileWithBody(s, *out, *tree, std::shared_ptr<ast::Unit>(std::move(br.unit)), unit,
                            *body, invokerRights);
            return out;
        }
        if (!br.ok() && tree->kind == ast::UnitKind::Type) {
            // The specification compiles alone; the body's parse errors are the body's.
            UnitPtr info = unitInfoFor(unit.owner, unit.name, unit.type, false, unit.source);
            Compiler c(s, *out, info);
            c.objectType(tree->as<ast::TypeUnit>(), nullptr);
            out->errors = std::move(c.errors());
            out->errors.insert(out->errors.end(), br.errors.begin(), br.errors.end());
            if (out->package && out->errors.size() > out->specErrorCount) {
                out->package->hasBody = true;
                out->package->brokenBody = unit.owner + "." + unit.name;
            }
            return out;
        }
    }
    UnitPtr info = unitInfoFor(unit.owner, unit.name, unit.type, false, unit.source, invokerRights,
                               errorLineOffset(unit));
    Compiler c(s, *out, info);
    try {
        switch (tree->kind) {
        case ast::UnitKind::Procedure:
            out->routine = c.topSubprogram(*tree->as<ast::ProcedureUnit>().subprogram);
            break;
        case ast::UnitKind::Function:
            out->routine = c.topSubprogram(*tree->as<ast::FunctionUnit>().subprogram);
            break;
        case ast::UnitKind::Package: c.package(tree->as<ast::PackageUnit>(), nullptr); break;
        case ast::UnitKind::Type:
            if (tree->as<ast::TypeUnit>().def.kind == ast::TypeDef::Kind::Object) {
                c.objectType(tree->as<ast::TypeUnit>(), nullptr);
            } else {
                out->definedType = c.namedType(unit.name, tree->as<ast::TypeUnit>().def);
            }
            break;
        case ast::UnitKind::Trigger: {
            auto code = std::make_shared<TriggerCode>();
            out->routine = c.trigger(tree->as<ast::TriggerUnit>(), *code);
            out->trigger = std::move(code);
            break;
        }
        case ast::UnitKind::PackageBody:
        case ast::UnitKind::TypeBody:
        case ast::UnitKind::AnonymousBlock:
        case ast::UnitKind::Sql: break;
        }
    } catch (const compile::CompileFail& f) {
        c.errors().push_back(CompileError{f.line, f.column, f.error});
    }
    out->errors = std::move(c.errors());
    if (out->type == UnitType::Type) out->specErrorCount = out->errors.size();
    return out;
}

}  // namespace

CompiledUnitPtr compileStoredUnit(SessionState& s, const StoredUnit& unit, const StoredUnit* body) {
    CompiledUnitPtr out = compileUnitSource(s, unit, body);
    if (const int offset = errorLineOffset(unit))
        for (auto& e : out->errors)
            if (e.line > offset) e.line -= offset;
    return out;
}

}  // namespace ruvo::engine
