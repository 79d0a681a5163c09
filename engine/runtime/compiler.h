// Semantic analysis and code generation: from the syntax tree to the executable tree of
// program.h. Names are resolved through block scopes, the enclosing subprograms, the package,
// the schema's stored units and STANDARD; overloads are chosen by argument count and types;
// compile errors come out as Oracle's PLS- diagnostics with their positions.
#pragma once

#include "runtime/program.h"
#include "syntax/parser.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ruvo::engine {

struct SessionState;
struct Scope;
struct TriggerCode;

// A compiled unit: an anonymous block, a stored procedure or function, a package (spec and
// body together), or a type.
struct CompiledUnit {
    UnitType type = UnitType::Procedure;
    bool anonymous = false;
    std::string owner, name;
    std::vector<CompileError> errors;  // compile errors (of the body for packages with a body)
    size_t specErrorCount = 0;         // packages: how many of them belong to the specification
    bool valid() const { return errors.empty(); }
    // Callers compile against the specification: a package whose body alone has errors fails
    // at run time (ORA-04063), not in its callers' compilation.
    bool specValid() const {
        return type == UnitType::Package || type == UnitType::Type ? specErrorCount == 0
                                                                   : errors.empty();
    }

    std::vector<std::shared_ptr<ast::Unit>> trees;  // kept alive: SQL nodes point into them
    RoutinePtr routine;                             // block / standalone subprogram
    std::shared_ptr<PackageCode> package;
    std::shared_ptr<Scope> publicScope;  // package specification's declarations
    std::vector<RoutinePtr> routines;    // every routine, so the tree stays alive
    TypePtr definedType;                 // CREATE TYPE
    // Object types: what kind of method each routine of `publicScope` is, and the
    // user-defined constructors (named as the type, so kept out of the scope).
    std::map<const Routine*, ast::MethodTraits> methodTraits;
    std::vector<RoutinePtr> constructors;
    std::shared_ptr<const TriggerCode> trigger;  // CREATE TRIGGER: how it is fired
    std::vector<std::shared_ptr<CompiledUnit>> dependencies;
    std::string sourceText;  // source the unit was compiled from (spec + body for packages)
};
using CompiledUnitPtr = std::shared_ptr<CompiledUnit>;

// A diagnostic line as clients see it: "PLS-00201: ...", or the unnumbered
// "PL/SQL: Statement ignored" / "PL/SQL: ORA-00942: ..." forms.
std::string diagnosticText(const OraError& e);
// An anonymous block's compile errors: the ORA-06550 line/column pair of each, LF-joined.
std::string formatDiagnostics(const std::vector<CompileError>& errors);

// Compiles an anonymous block (the parse tree is taken over).
CompiledUnitPtr compileAnonymousBlock(SessionState& s, std::shared_ptr<ast::Unit> tree,
                                      std::string source);

// Compiles an anonymous block to run in the scope of a paused frame (the debugger's EXECUTE):
// its routine sits one level below the frame's routine and runs with the frame as static parent.
CompiledUnitPtr compileBlockInFrame(SessionState& s, std::shared_ptr<ast::Unit> tree,
                                    std::string source, const Frame& frame);

// Compiles a stored unit from its catalog entry; for a package, `body` is its body entry or null.
CompiledUnitPtr compileStoredUnit(SessionState& s, const StoredUnit& unit, const StoredUnit* body);

// The compiled form of a stored unit of `owner` named `name` of a callable kind (procedure,
// function, package, type), compiling it on first use; null when there is none.
CompiledUnitPtr findStoredUnit(SessionState& s, const std::string& owner, const std::string& name);

// The compiled form of trigger OWNER.NAME, compiling it on first use; null when there is none.
CompiledUnitPtr findStoredTrigger(SessionState& s, const std::string& owner,
                                  const std::string& name);

}  // namespace ruvo::engine
