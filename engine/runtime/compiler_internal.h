// The compiler's private parts, shared by the compile_*.cpp files, one file per job: scopes and
// name resolution, types, declarations and packages, statements, embedded SQL and cursors,
// calls, expressions. compiler.cpp holds the entry points of compiler.h.
//
// One pass over the syntax tree does semantic analysis and code generation. Each declaration
// section opens a scope; variables get slots of the routine they belong to; references compile
// to slot accesses with the number of static links to follow. A compile error is thrown as
// CompileFail and caught per statement or declaration, which records it with Oracle's
// "PL/SQL: Statement ignored" / "Item ignored" companion and goes on, so one run reports every
// error as Oracle does.
#pragma once

#include "runtime/builtins.h"
#include "runtime/bulk_nodes.h"
#include "runtime/compiler.h"
#include "runtime/int_nodes.h"
#include "runtime/nodes.h"
#include "runtime/session_state.h"
#include "runtime/sql_nodes.h"
#include "runtime/triggers.h"

#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ruvo::engine {

struct Symbol {
    enum class Kind { Var, Exception, Type, Subprograms, Package, Cursor };
    Kind kind = Kind::Var;
    int level = 0, slot = 0;
    TypePtr type;
    bool constant = false;
    const ExceptionDef* exception = nullptr;
    std::vector<RoutinePtr> overloads;
    CompiledUnitPtr unit;                 // Package
    std::shared_ptr<CursorQuery> cursor;  // Cursor: its query; `slot` holds its state
};

struct Scope {
    Scope* parent = nullptr;
    int level = 0;
    std::string label;
    std::string routineName;  // the subprogram's name on its outermost scope
    std::unordered_map<std::string, Symbol> syms;
    const PackageCode* package = nullptr;  // set on a package's public scope

    Symbol* find(const std::string& n) {
        auto it = syms.find(n);
        return it == syms.end() ? nullptr : &it->second;
    }
};

namespace compile {

// A compile error on its way to the statement or declaration that records it.
struct CompileFail {
    int line, column;
    OraError error;
};

[[noreturn]] inline void fail(const ast::Node& n, OraError e) {
    throw CompileFail{n.line, n.column, std::move(e)};
}
inline OraError pls(int code, std::string text) {
    return OraError(code, std::move(text), OraError::Facility::PLS);
}
[[noreturn]] inline void notDeclared(const ast::Node& n, const std::string& name) {
    fail(n, pls(201, "identifier '" + name + "' must be declared"));
}
[[noreturn]] inline void wrongArgs(const ast::Node& n, const std::string& name) {
    fail(n, pls(306, "wrong number or types of arguments in call to '" + name + "'"));
}
// A construct the grammar takes that this engine does not run: Oracle's code for limits of
// the implementation, with what it is.
[[noreturn]] inline void unsupported(const ast::Node& n, const std::string& what) {
    fail(n, pls(999, "implementation restriction (may be temporary) " + what));
}
// The k-th part of a dotted name written without blanks (a.b.c), where Oracle reports an
// unknown component.
ast::Node partPosition(const ast::Node& at, const ast::QualifiedName& q, size_t k);
[[noreturn]] void noComponent(const ast::Node& at, const ast::QualifiedName& q, size_t k);
std::shared_ptr<TypeInfo> makeType(TKind k, std::string name);
inline bool isNumeric(TKind k) { return k == TKind::Int || k == TKind::Num; }
inline bool isCharacter(TKind k) { return k == TKind::Str || k == TKind::Char; }
// How well an argument of static type `a` fits a parameter of type `p`: 0 = not at all.
int fitScore(const TypePtr& a, const TypePtr& p);
std::string joinName(const ast::QualifiedName& q);
ast::Node tokenNode(const Token& t);

class Compiler {
public:
    Compiler(SessionState& s, CompiledUnit& out, UnitPtr unit)
        : s_(s), out_(out), unit_(std::move(unit)) {}

    // Entry points, one per kind of unit.
    RoutinePtr topRoutine(const ast::Block& block, const std::vector<std::string>& labels);
    RoutinePtr blockInFrame(const ast::Block& block, const Frame& frame);
    RoutinePtr topSubprogram(const ast::SubprogramDecl& d);
    void package(const ast::PackageUnit& spec, const ast::PackageBodyUnit* body);
    TypePtr namedType(const std::string& name, const ast::TypeDef& def);
    void objectType(const ast::TypeUnit& spec, const ast::TypeBodyUnit* body);
    RoutinePtr trigger(const ast::TriggerUnit& t, TriggerCode& code);
    std::vector<CompileError>& errors() { return errors_; }

private:
    struct Found {
        Symbol* sym = nullptr;
        Scope* scope = nullptr;
    };
    // Overload set named by a name (local, package member or stored subprogram).
    struct Callable {
        std::vector<RoutinePtr> overloads;
        const PackageCode* package = nullptr;  // called through the package instance
        bool external = false;                 // stored unit: no static parent
        CompiledUnitPtr unit;
    };
    using SubList = std::vector<std::pair<const ast::SubprogramDecl*, RoutinePtr>>;

    // ---- routines, scopes and name resolution (compile_scopes.cpp)
    RoutinePtr newRoutine(std::string name, int level, int line);
    template <class F> void enterRoutine(Routine& r, F&& body) {
        Routine* savedR = routine_;
        int savedL = level_;
        routine_ = &r;
        level_ = r.level;
        body();
        routine_ = savedR;
        level_ = savedL;
    }
    int newSlot() { return routine_->nslots++; }
    Found lookup(const std::string& name);
    Scope* findLabelScope(const std::string& label);
    void error(const ast::Node& n, OraError e);
    void ignored(const ast::Node& n, const char* what);
    CompiledUnitPtr storedUnit(const std::string& name);
    CompiledUnitPtr storedUnitOf(const std::string& owner, const std::string& name);
    void checkValid(const ast::Node& n, const CompiledUnitPtr& u);
    bool isOwnName(const std::string& n) const;
    bool qualified(const ast::Expr& e, ast::QualifiedName& q);
    XExprPtr nameChain(const ast::Node& at, const ast::QualifiedName& q);
    XExprPtr varExpr(const ast::Node& at, const Symbol& s);
    XExprPtr symbolExpr(const ast::Node& at, const ast::QualifiedName& q, Found f, size_t& used);
    XExprPtr packageMember(const ast::Node& at, const CompiledUnitPtr& u,
                           const ast::QualifiedName& q, size_t& used);
    XExprPtr globalName(const ast::Node& at, const ast::QualifiedName& q, size_t& used);
    void resolveException(const ast::Node& at, const ast::QualifiedName& name,
                          const ExceptionDef*& def, int& code);

    // ---- types (compile_types.cpp)
    TypePtr builtinType(const ast::TypeRef& t, bool sized);
    TypePtr resolveType(const ast::TypeRef& t, bool sized = false);
    TypePtr tableColumnType(const ast::TypeRef& t);
    TypePtr rowType(const ast::TypeRef& t);
    static TypePtr vc2coll();
    static TypePtr charArr();
    TypePtr typeDef(const std::string& name, const ast::TypeDef& d);
    TypePtr bindType(const Value& v);
    void checkAssignable(const ast::Node& at, const TypePtr& from, const TypePtr& to);
    static bool sameRowShape(const TypePtr& a, const TypePtr& b);

    // ---- declarations and packages (compile_declarations.cpp)
    void declarations(const ast::DeclList& decls, Scope& scope, BlockStmt& block, SubList* defined,
                      SubList* declaredInSpec = nullptr);
    RoutinePtr* findRoutine(std::vector<RoutinePtr>& overloads, const ast::SubprogramDecl& d);
    RoutinePtr matchingDeclaration(Scope& pub, const ast::SubprogramDecl& d);
    void declaration(const ast::Decl& d, Scope& scope, BlockStmt& block, SubList& subs,
                     SubList* inSpec);
    void variableDeclaration(const ast::VariableDecl& v, Scope& scope, BlockStmt& block);
    void exceptionDeclaration(const ast::Decl& d, Scope& scope, BlockStmt& block);
    void typeDeclaration(const ast::TypeDecl& d, Scope& scope);
    void subtypeDeclaration(const ast::SubtypeDecl& st, Scope& scope);
    void cursorDeclaration(const ast::CursorDecl& c, Scope& scope);
    void pragmaDeclaration(const ast::PragmaDecl& p, Scope& scope);
    void subprogramDeclaration(const ast::SubprogramDecl& sd, Scope& scope, SubList& subs,
                               SubList* inSpec);
    RoutinePtr declareSubprogram(const ast::SubprogramDecl& d, Scope& scope, int level);
    void defineSubprogram(const ast::SubprogramDecl& d, Routine& r, Scope& scope);
    std::shared_ptr<PackageCode> newPackageCode(int line);

    // ---- object types (compile_object_types.cpp)
    void inheritFrom(const ast::TypeUnit& spec, TypeInfo& t);
    const CompiledUnit* objectUnit(const TypePtr& t);
    bool methodsOf(const CompiledUnit& u, const std::string& m, ast::MethodTraits::Kind kind,
                   Callable& out);
    XExprPtr methodCall(const ast::Node& at, XExprPtr object, const std::string& m,
                        const std::vector<ast::Argument>& args, bool wantFunction);
    TypePtr objectTypeNamed(const std::string& name);
    XExprPtr tryMethodCall(const ast::Node& at, const ast::Expr& callee,
                           const std::vector<ast::Argument>& args, bool wantFunction);
    XExprPtr userConstructor(const ast::CallExpr& c, const TypePtr& t);
    XExprPtr selfAttribute(const ast::Node& at, const std::string& name);
    XExprPtr constructorResult(const ast::Node& at);
    XExprPtr objectComparison(const ast::Node& at, CmpOp op, XExprPtr& a, XExprPtr& b);

    // ---- blocks and statements (compile_statements.cpp)
    XStmtPtr compileBlock(const ast::Block& b, Scope& outer, std::string label = {});
    void handlers(const std::vector<ast::ExceptionHandler>& hs, BlockStmt& block);
    void exceptionRef(const ast::Node& at, const ast::QualifiedName& name, std::vector<int>& codes,
                      std::vector<const ExceptionDef*>& users);
    void compileList(const ast::StmtList& in, XStmtList& out);
    int loopLabel(const ast::Stmt& s);
    void endLoop(const ast::Stmt& s);
    XStmtPtr statement(const ast::Stmt& st);
    XStmtPtr assignment(const ast::AssignStmt& s);
    XStmtPtr ifStatement(const ast::IfStmt& s);
    XStmtPtr caseStatement(const ast::CaseStmt& s);
    XStmtPtr loopStatement(const ast::LoopStmt& s);
    XStmtPtr whileStatement(const ast::WhileStmt& s);
    XStmtPtr forNumeric(const ast::ForNumericStmt& s);
    XStmtPtr exitOrContinue(const ast::Stmt& st, const std::string& label,
                            const ast::ExprPtr& when);
    XStmtPtr returnStatement(const ast::ReturnStmt& s);
    XStmtPtr raiseStatement(const ast::RaiseStmt& s);
    XStmtPtr blockStatement(const ast::BlockStmt& s);

    // ---- GOTO and statement labels (compile_goto.cpp)
    void openLabelSequence(const ast::StmtList& in);
    void placeLabels(const ast::Stmt& st, XStmtList& out);
    void closeLabelSequence();
    XStmtPtr gotoStatement(const ast::GotoStmt& s);
    bool isConstantTarget(const ast::Expr& e);
    struct Iterand {
        std::string name;
        TypePtr type;
        int slot = 0;
    };
    void iterandLoopBody(const ast::Stmt& st, std::vector<Iterand>& iterands, bool readOnly,
                         int endLine, const ast::StmtList& body, LoopBase& loop,
                         const std::function<void()>& inScope);
    XStmtPtr forIteration(const ast::ForIterationStmt& s);
    int loopBody(const ast::Stmt& st, const std::string& variable, const TypePtr& type, int endLine,
                 const ast::StmtList& body, LoopBase& loop);

    // ---- embedded SQL and cursors (compile_sql.cpp)
    XStmtPtr sqlStatement(const ast::SqlStatement& sql);
    ast::Node tableTokenNode(const ast::SqlStatement& sql);
    ast::Node identifierNode(const ast::SqlStatement& sql, const std::string& message);
    std::vector<SqlColumn> describeSql(const ast::SqlStatement& sql, const SqlBinds& binds);
    void collectBinds(const ast::SqlStatement& sql, SqlBinds& out);
    bool mayNameVariable(const ast::QualifiedName& q);
    // ---- PL/SQL values in embedded SQL (compile_sql_binds.cpp)
    const ast::SqlStatement* boundStatement(const ast::SqlStatement& sql, SqlBinds& binds);
    XExprPtr sqlEmbeddedValue(const std::vector<Token>& t, size_t from, size_t to, SqlBinds& binds);
    void addPlaceholder(std::vector<Token>& out, const Token& at, XExprPtr value, SqlBinds& binds);
    bool recordPlaceholders(const std::vector<Token>& t, size_t from, size_t to,
                            std::vector<Token>& out, SqlBinds& binds,
                            const std::vector<std::string>* columns);
    std::vector<std::string> updatedColumns(const std::vector<Token>& t);
    // The statement to run with its binds: boundStatement, then the plain names it uses.
    const ast::SqlStatement* bindSql(const ast::SqlStatement& sql, SqlBinds& binds);
    XStmtPtr executedSql(const ast::SqlStatement& sql);
    RowTargets rowTargets(const ast::Node& at, const std::vector<ast::ExprPtr>& into, bool bulk,
                          int columns);
    std::vector<XExprPtr> usingValues(const std::vector<ast::UsingBind>& binds);
    std::shared_ptr<CursorQuery> cursorQuery(const ast::CursorDecl& c, Scope& scope);
    std::shared_ptr<CursorQuery> inlineQuery(const ast::SqlStatement& sql);
    std::shared_ptr<CursorQuery> cursorRef(const ast::Expr& e, CursorRef& ref,
                                           const std::vector<ast::Argument>*& args);
    std::shared_ptr<CursorQuery> packageCursor(const ast::Expr& name, CursorRef& ref);
    CursorSource namedSource(const ast::Node& at, const std::shared_ptr<CursorQuery>& q,
                             const std::vector<ast::Argument>* args,
                             const PackageCode* package = nullptr);
    XStmtPtr cursorFor(const ast::ForCursorStmt& s);
    XStmtPtr openStatement(const ast::OpenStmt& s);
    XStmtPtr openForStatement(const ast::OpenForStmt& s);
    XStmtPtr fetchStatement(const ast::FetchStmt& s);
    XStmtPtr closeStatement(const ast::CloseStmt& s);
    XStmtPtr executeImmediate(const ast::ExecuteImmediateStmt& s);
    XStmtPtr dualSelect(const ast::SqlStatement& sql);
    // ---- FORALL (compile_forall.cpp)
    XStmtPtr forallStatement(const ast::ForallStmt& s);
    void checkForallIndexUse(const SqlExecStmt& dml, const std::string& index);

    // ---- calls (compile_calls.cpp)
    XStmtPtr callStatement(const ast::CallStmt& s);
    [[noreturn]] void unresolvedCallee(const ast::Node& at, const ast::QualifiedName& q);
    XStmtPtr collectionProc(const ast::Expr& callee, const std::string& m,
                            const std::vector<ast::Argument>& args);
    bool findCallable(const ast::Node& at, const ast::QualifiedName& q, Callable& out);
    XExprPtr userCall(const ast::Node& at, const ast::QualifiedName& q,
                      const std::vector<ast::Argument>& args, bool wantFunction);
    XExprPtr resolveCall(const ast::Node& at, const std::string& shown, const Callable& c,
                         const std::vector<ast::Argument>& args, bool wantFunction, XExprPtr self,
                         bool required);
    bool isConstantArg(const ast::Argument& a);
    XExprPtr call(const ast::CallExpr& c);
    [[noreturn]] void unresolvedFunction(const ast::CallExpr& c, const ast::QualifiedName& q);
    XExprPtr element(const ast::CallExpr& c, XExprPtr base);
    XExprPtr construct(const ast::CallExpr& c, const TypePtr& t, const std::string& name);

    // ---- qualified expressions (compile_qualified.cpp)
    XExprPtr recordQualified(const ast::CallExpr& c, const TypePtr& t, const std::string& name);
    XExprPtr assocQualified(const ast::CallExpr& c, const TypePtr& t);
    // Index choices (x => v with an expression x) belong to qualified expressions only.
    void noIndexChoices(const std::vector<ast::Argument>& args, const std::string& name);
    XExprPtr builtinCall(const ast::CallExpr& c, const BuiltinFunction& bf,
                         const std::string& name);

    // ---- triggers (compile_triggers.cpp)
    XExprPtr triggerRow(const ast::Expr& e);
    XExprPtr triggerColumn(const ast::Node& at, const ast::Expr& row, const std::string& column);
    XExprPtr updatingColumn(const ast::CallExpr& c);
    void checkTriggerTarget(const ast::Expr& target);
    void triggerSqlBind(const std::vector<Token>& t, size_t& i, SqlBinds& out,
                        std::set<std::string>& seen);

    // ---- expressions (compile_expressions.cpp)
    template <class T> std::unique_ptr<T> node(const ast::Node& at, TypePtr t) {
        auto x = std::make_unique<T>();
        x->line = at.line;
        x->column = at.column;
        x->type = std::move(t);
        return x;
    }
    XExprPtr placed(const ast::Node& at, XExprPtr x, TypePtr t);
    XExprPtr constant(const ast::Node& at, Value v, TypePtr t);
    XExprPtr condition(const ast::Expr& e);
    XExprPtr expr(const ast::Expr& e);
    XExprPtr numberLiteral(const ast::NumberLiteral& e);
    XExprPtr typedLiteral(const ast::TypedLiteral& tl);
    XExprPtr nameOrMember(const ast::Expr& e);
    XExprPtr bind(const ast::Expr& e);
    XExprPtr attribute(const ast::AttributeExpr& a);
    XExprPtr unary(const ast::UnaryExpr& u);
    XExprPtr isNull(const ast::IsNullExpr& e);
    XExprPtr multisetCondition(const ast::MultisetConditionExpr& m);
    XExprPtr like(const ast::LikeExpr& l);
    XExprPtr between(const ast::BetweenExpr& b);
    XExprPtr inList(const ast::InExpr& in);
    XExprPtr caseExpression(const ast::CaseExpr& c);
    XExprPtr member(const ast::Node& at, XExprPtr base, const std::string& m);
    XExprPtr multiset(const ast::Node& at, MultisetOp op, bool negated, XExprPtr a, XExprPtr b,
                      const char* name);
    XExprPtr binary(const ast::BinaryExpr& b);
    std::string describe(const ast::Expr& e);

    // ---- multiset operators and functions (compile_multiset.cpp)
    XExprPtr multisetOperation(const ast::MultisetOperationExpr& m);
    XExprPtr collectionFunction(const ast::CallExpr& c, const std::string& name);
    XExprPtr isASetCondition(const ast::MultisetConditionExpr& m);

    SessionState& s_;
    CompiledUnit& out_;
    UnitPtr unit_;
    Routine* routine_ = nullptr;
    int level_ = 0;
    Scope* scope_ = nullptr;
    bool bodyMode_ = false;
    int inHandler_ = 0;
    bool inSql_ = false;  // compiling a select list or WHERE of a FROM-dual query
    int labelCounter_ = 0;
    std::vector<std::pair<std::string, int>> loopLabels_;
    // Statement sequences being compiled, innermost last, with their labels' ids.
    struct LabelSequence {
        const Routine* routine = nullptr;
        std::vector<std::pair<std::string, int>> labels;
    };
    std::vector<LabelSequence> labelSequences_;
    std::vector<std::pair<const ast::Block*, const Routine*>> routineBlocks_;
    std::vector<CompileError> errors_;
    const std::vector<ast::Argument> noArgs_;
    const ast::TriggerUnit* trigger_ = nullptr;  // compiling a trigger's body
    TriggerCode* triggerCode_ = nullptr;
};

}  // namespace compile
}  // namespace ruvo::engine
