// The syntax tree of a PL/SQL unit, as the parser builds it and the compiler of the runtime reads
// it. It is a plain tree: each node family (expressions, statements, declarations, units) has a
// kind enum in its base and one derived struct per kind, so a compiler pass is one switch per
// family plus a static_cast (the `as<T>()` helpers check the kind in debug builds).
//
// Nothing here is resolved: names are the words as written (unquoted upper-cased, quoted kept
// exactly), literals keep their text, x(i) stays a "call" whether it turns out to be a function
// call, a collection element or a type constructor. Embedded SQL keeps its tokens for the SQL
// layer, with the PL/SQL targets of INTO clauses taken out as expressions.
//
// Every node carries the 1-based line and column of its first token in the text as submitted.
#pragma once

#include "syntax/token.h"

#include <cassert>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace ruvo::engine::ast {

struct Node {
    int line = 0;
    int column = 0;
};

// A dotted name as written: {"PKG", "PROC"} for pkg.proc, {"SYS", "DBMS_DEBUG_VC2COLL"}.
using QualifiedName = std::vector<std::string>;

// Checked downcast shared by the node families.
template <class T, class Base> const T& nodeAs(const Base& node) {
    assert(node.kind == T::Kind);
    return static_cast<const T&>(node);
}
template <class T, class Base> T& nodeAs(Base& node) {
    assert(node.kind == T::Kind);
    return static_cast<T&>(node);
}

// ---------------------------------------------------------------------------------------------
// Types as written in declarations

struct TypeRef : Node {
    enum class Attribute { None, Type, RowType };   // name%TYPE, name%ROWTYPE
    enum class LengthUnit { Default, Byte, Char };  // VARCHAR2(10 BYTE|CHAR)

    // Built-in types of several words are one part: "LONG RAW", "DOUBLE PRECISION",
    // "TIMESTAMP WITH TIME ZONE", "INTERVAL DAY TO SECOND". User types may be dotted.
    QualifiedName name;
    Attribute attribute = Attribute::None;
    // Size arguments as written: {"10"} for VARCHAR2(10), {"10", "2"} for NUMBER(10,2),
    // {"*", "2"} for NUMBER(*,2). Empty when none were given.
    std::vector<std::string> params;
    LengthUnit lengthUnit = LengthUnit::Default;
    // SUBTYPE s IS PLS_INTEGER RANGE low..high (texts of the bounds, possibly with a sign).
    std::string rangeLow, rangeHigh;
};

// ---------------------------------------------------------------------------------------------
// Expressions

enum class ExprKind {
    NumberLiteral,
    StringLiteral,
    TypedLiteral,  // DATE '2020-01-01', TIMESTAMP '…', INTERVAL '…' DAY TO SECOND
    Null,
    Boolean,
    Name,       // a single identifier
    Bind,       // :name or :1
    Member,     // object.member
    Call,       // callee(args): function call, element access or constructor
    Attribute,  // object%attribute: c%FOUND, SQL%ROWCOUNT, SQL%BULK_ROWCOUNT
    Unary,
    Binary,
    IsNull,
    Like,
    Between,
    In,
    Case,
    Subquery,  // (SELECT …) where PL/SQL expects an expression; the runtime rejects or runs it
    Star,      // * in SQL contexts such as COUNT(*), kept so such calls still parse
    MultisetCondition,  // x IS [NOT] EMPTY, e [NOT] MEMBER OF nt, a [NOT] SUBMULTISET OF b
    MultisetOperation,  // a MULTISET UNION|INTERSECT|EXCEPT [ALL|DISTINCT] b
};

struct Expr : Node {
    explicit Expr(ExprKind kind) : kind(kind) {}
    virtual ~Expr() = default;
    ExprKind kind;
    // Nodes on the longest path from this one down to a leaf (1 for a leaf); the parser keeps
    // it bounded so that walking an expression recursively cannot exhaust the stack.
    int height = 1;
    template <class T> const T& as() const { return nodeAs<T>(*this); }
    template <class T> T& as() { return nodeAs<T>(*this); }
};
using ExprPtr = std::unique_ptr<Expr>;

template <ExprKind K> struct ExprOf : Expr {
    static constexpr ExprKind Kind = K;
    ExprOf() : Expr(K) {}
};

struct NumberLiteral : ExprOf<ExprKind::NumberLiteral> {
    std::string text;  // as written, including a d/f suffix if any
};

struct StringLiteral : ExprOf<ExprKind::StringLiteral> {
    std::string value;  // quotes removed; '' is NULL in Oracle, the runtime decides
    bool national = false;
};

struct TypedLiteral : ExprOf<ExprKind::TypedLiteral> {
    std::string typeName;  // DATE, TIMESTAMP, INTERVAL
    std::string value;
    std::string qualifier;  // for INTERVAL: the words after the string ("DAY TO SECOND")
};

struct NullLiteral : ExprOf<ExprKind::Null> {};

struct BooleanLiteral : ExprOf<ExprKind::Boolean> {
    bool value = false;
};

struct NameExpr : ExprOf<ExprKind::Name> {
    std::string name;
    bool quoted = false;
};

struct BindExpr : ExprOf<ExprKind::Bind> {
    std::string name;  // without the colon; "1" for :1
};

struct MemberExpr : ExprOf<ExprKind::Member> {
    ExprPtr object;
    std::string member;
};

struct Argument : Node {
    std::string name;  // formal name for named notation (name => value), else empty
    ExprPtr value;
    // Index choice of a qualified expression, t(1 => 'a', 'k' || n => 'b'): the index written
    // before "=>" when it is not a plain name (a plain name goes to `name`).
    ExprPtr key;
};

// TRIM's own syntax, TRIM([LEADING|TRAILING|BOTH] [c] FROM s), is a call of TRIM whose args
// are s, then c when given; None marks every other call, plain TRIM(s) included.
enum class TrimSide { None, Leading, Trailing, Both };

struct CallExpr : ExprOf<ExprKind::Call> {
    ExprPtr callee;
    std::vector<Argument> args;
    TrimSide trimSide = TrimSide::None;
};

struct AttributeExpr : ExprOf<ExprKind::Attribute> {
    ExprPtr object;
    std::string attribute;  // FOUND, NOTFOUND, ISOPEN, ROWCOUNT, BULK_ROWCOUNT, BULK_EXCEPTIONS
};

enum class UnaryOp { Plus, Minus, Not, Prior };

struct UnaryExpr : ExprOf<ExprKind::Unary> {
    UnaryOp op = UnaryOp::Minus;
    ExprPtr operand;
};

enum class BinaryOp {
    Add,
    Subtract,
    Multiply,
    Divide,
    Power,
    Concat,
    Mod,
    Rem,  // the MOD / REM infix operators of PL/SQL
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    And,
    Or,
};

struct BinaryExpr : ExprOf<ExprKind::Binary> {
    BinaryOp op = BinaryOp::Add;
    ExprPtr left, right;
};

struct IsNullExpr : ExprOf<ExprKind::IsNull> {
    ExprPtr operand;
    bool negated = false;  // IS NOT NULL
};

enum class MultisetTest { IsEmpty, MemberOf, SubmultisetOf, IsASet };

struct MultisetConditionExpr : ExprOf<ExprKind::MultisetCondition> {
    MultisetTest test = MultisetTest::IsEmpty;
    ExprPtr operand;     // the collection of IS EMPTY, the element of MEMBER, the left multiset
    ExprPtr collection;  // the right collection of MEMBER and SUBMULTISET; null for IS EMPTY
    bool negated = false;
};

enum class MultisetCombine { Union, Intersect, Except };

struct MultisetOperationExpr : ExprOf<ExprKind::MultisetOperation> {
    MultisetCombine op = MultisetCombine::Union;
    bool distinct = false;  // ALL, the default, keeps duplicates
    ExprPtr left, right;
};

struct LikeExpr : ExprOf<ExprKind::Like> {
    ExprPtr operand, pattern, escape;  // escape may be null
    bool negated = false;
};

struct BetweenExpr : ExprOf<ExprKind::Between> {
    ExprPtr operand, low, high;
    bool negated = false;
};

struct InExpr : ExprOf<ExprKind::In> {
    ExprPtr operand;
    std::vector<ExprPtr> list;
    bool negated = false;
};

struct CaseWhen : Node {
    ExprPtr condition;  // a value to compare with the selector, or a condition when searched
    ExprPtr result;
};

struct CaseExpr : ExprOf<ExprKind::Case> {
    ExprPtr selector;  // null for a searched CASE
    std::vector<CaseWhen> whens;
    ExprPtr elseResult;  // null when there is no ELSE
};

struct SqlStatement;

struct SubqueryExpr : ExprOf<ExprKind::Subquery> {
    std::unique_ptr<SqlStatement> query;
};

struct StarExpr : ExprOf<ExprKind::Star> {};

// ---------------------------------------------------------------------------------------------
// Embedded SQL

enum class SqlKind {
    Select,
    Insert,
    Update,
    Delete,
    Merge,
    Commit,
    Rollback,
    Savepoint,
    SetTransaction,
    LockTable,
    Other,  // top-level SQL of any other verb (CREATE TABLE, ALTER SESSION, DROP …)
};

// One SQL statement as tokens, for the SQL layer to translate. The INTO / BULK COLLECT INTO
// clause (of SELECT, FETCH-like RETURNING) is removed from `tokens`; its PL/SQL targets are in
// `into` and `intoTokenIndex` says where in `tokens` the clause stood. The RETURNING column list
// stays in the tokens, only its INTO targets move out. PL/SQL variables and :binds used inside
// the statement stay ordinary tokens: resolving them is the SQL layer's work.
// The terminating ";" is not part of the tokens.
struct SqlStatement : Node {
    SqlKind kind = SqlKind::Other;
    std::vector<Token> tokens;
    std::vector<ExprPtr> into;
    bool bulkCollect = false;        // BULK COLLECT INTO
    bool returning = false;          // the INTO targets belong to a RETURNING clause
    std::size_t intoTokenIndex = 0;  // meaningful when `into` is not empty
    std::size_t sourceOffset = 0;    // byte range of the statement in the submitted text
    std::size_t sourceLength = 0;
    // SELECT e1, e2 … FROM dual [WHERE c] whose items and condition are all PL/SQL expressions:
    // them, parsed, so the runtime can evaluate the query itself. Empty for any other query.
    std::vector<ExprPtr> dualSelectList;
    ExprPtr dualWhere;
};

// ---------------------------------------------------------------------------------------------
// Statements

enum class StmtKind {
    Null,
    Assign,
    Call,
    If,
    Case,
    Loop,
    While,
    ForNumeric,
    ForCursor,
    ForIteration,  // FOR with the iteration controls of 21c (BY, VALUES OF, WHEN, several …)
    Exit,
    Continue,
    Return,
    Raise,
    Goto,
    Block,
    Open,
    OpenFor,
    Fetch,
    Close,
    Forall,
    ExecuteImmediate,
    Sql,
    PipeRow,
};

struct Stmt : Node {
    explicit Stmt(StmtKind kind) : kind(kind) {}
    virtual ~Stmt() = default;
    StmtKind kind;
    std::vector<std::string> labels;  // <<label>> written before the statement
    template <class T> const T& as() const { return nodeAs<T>(*this); }
    template <class T> T& as() { return nodeAs<T>(*this); }
};
using StmtPtr = std::unique_ptr<Stmt>;
using StmtList = std::vector<StmtPtr>;

template <StmtKind K> struct StmtOf : Stmt {
    static constexpr StmtKind Kind = K;
    StmtOf() : Stmt(K) {}
};

struct NullStmt : StmtOf<StmtKind::Null> {};

struct AssignStmt : StmtOf<StmtKind::Assign> {
    ExprPtr target;  // Name, Member, Call (element), Bind
    ExprPtr value;
};

// A procedure call: a Name, Member (pkg.proc) or Call expression (proc(args)).
struct CallStmt : StmtOf<StmtKind::Call> {
    ExprPtr call;
};

struct IfBranch : Node {
    ExprPtr condition;
    StmtList body;
};

struct IfStmt : StmtOf<StmtKind::If> {
    std::vector<IfBranch> branches;  // IF then the ELSIFs, in order
    StmtList elseBody;
    bool hasElse = false;
};

struct CaseStmtWhen : Node {
    ExprPtr condition;  // value to compare with the selector, or a condition when searched
    StmtList body;
};

struct CaseStmt : StmtOf<StmtKind::Case> {
    ExprPtr selector;  // null for a searched CASE
    std::vector<CaseStmtWhen> whens;
    StmtList elseBody;
    bool hasElse = false;  // without ELSE, no match raises CASE_NOT_FOUND
};

// Position of END LOOP / END IF / END, for the debugger's line events.
struct EndPosition {
    int endLine = 0;
    int endColumn = 0;
};

struct LoopStmt : StmtOf<StmtKind::Loop>, EndPosition {
    StmtList body;
};

struct WhileStmt : StmtOf<StmtKind::While>, EndPosition {
    ExprPtr condition;
    StmtList body;
};

struct ForNumericStmt : StmtOf<StmtKind::ForNumeric>, EndPosition {
    std::string variable;
    bool reverse = false;
    ExprPtr low, high;
    StmtList body;
};

// FOR r IN cursor[(args)] LOOP or FOR r IN (SELECT …) LOOP.
struct ForCursorStmt : StmtOf<StmtKind::ForCursor>, EndPosition {
    std::string record;
    ExprPtr cursor;  // Name/Member, or Call with the cursor's arguments; null for a query
    std::unique_ptr<SqlStatement> query;  // the inline SELECT, or null
    StmtList body;
};

// One control of a FOR loop's iteration: [REVERSE] lo .. hi [BY step], [REPEAT] expr,
// VALUES OF c, INDICES OF c or PAIRS OF c, then [WHILE cond] [WHEN cond].
struct IterationControl : Node {
    enum class Kind { Stepped, Single, ValuesOf, IndicesOf, PairsOf };
    Kind kind = Kind::Stepped;
    bool reverse = false;
    bool repeat = false;     // REPEAT expr: evaluated again for each iteration
    ExprPtr low, high;       // Stepped
    ExprPtr step;            // Stepped with BY; null otherwise
    ExprPtr value;           // Single: the expression; the *_OF kinds: the collection
    ExprPtr whileCondition;  // ends this control when not TRUE
    ExprPtr whenCondition;   // skips an iteration when not TRUE
};

// FOR i [MUTABLE] [type] [, v] IN control [, control …] LOOP: the controls run one after the
// other with the same iterand(s); PAIRS OF sets two.
struct ForIterationStmt : StmtOf<StmtKind::ForIteration>, EndPosition {
    std::string variable;
    std::string second;  // the value iterand of PAIRS OF, else empty
    bool mutableIterand = false;
    bool typed = false;
    TypeRef type;  // when typed
    std::vector<IterationControl> controls;
    StmtList body;
};

// The statement lists directly inside a statement (IF branches, loop bodies, a sub-block's body
// and handlers), for passes that walk every statement.
std::vector<const StmtList*> nestedStatementLists(const Stmt& s);

// EXIT and CONTINUE share the shape.
struct ExitStmt : StmtOf<StmtKind::Exit> {
    std::string label;  // empty: innermost loop
    ExprPtr when;       // null: unconditional
};

struct ContinueStmt : StmtOf<StmtKind::Continue> {
    std::string label;
    ExprPtr when;
};

struct ReturnStmt : StmtOf<StmtKind::Return> {
    ExprPtr value;  // null in procedures
};

struct RaiseStmt : StmtOf<StmtKind::Raise> {
    QualifiedName exception;  // empty: re-raise in a handler
};

struct GotoStmt : StmtOf<StmtKind::Goto> {
    std::string label;
};

struct Block;

struct BlockStmt : StmtOf<StmtKind::Block> {
    std::unique_ptr<Block> block;
};

struct OpenStmt : StmtOf<StmtKind::Open> {
    ExprPtr cursor;  // Name/Member, or Call with the cursor's arguments
};

struct UsingBind : Node {
    enum class Mode { In, Out, InOut };
    Mode mode = Mode::In;
    ExprPtr value;
};

// OPEN cv FOR SELECT … / OPEN cv FOR 'dynamic text' [USING …].
struct OpenForStmt : StmtOf<StmtKind::OpenFor> {
    ExprPtr cursor;
    std::unique_ptr<SqlStatement> query;  // static query, or null
    ExprPtr dynamicText;                  // dynamic query text, or null
    std::vector<UsingBind> usingBinds;
};

struct FetchStmt : StmtOf<StmtKind::Fetch> {
    ExprPtr cursor;
    bool bulkCollect = false;
    std::vector<ExprPtr> into;
    ExprPtr limit;  // null without LIMIT
};

struct CloseStmt : StmtOf<StmtKind::Close> {
    ExprPtr cursor;
};

// FORALL i IN low..high [SAVE EXCEPTIONS] dml; also INDICES OF / VALUES OF collection.
struct ForallStmt : StmtOf<StmtKind::Forall> {
    enum class Bounds { Range, IndicesOf, ValuesOf };
    std::string variable;
    Bounds bounds = Bounds::Range;
    ExprPtr low, high;   // Range
    ExprPtr collection;  // IndicesOf / ValuesOf
    bool saveExceptions = false;
    StmtPtr body;  // a SqlStmt or an ExecuteImmediateStmt
};

struct ExecuteImmediateStmt : StmtOf<StmtKind::ExecuteImmediate> {
    ExprPtr text;
    bool bulkCollect = false;
    std::vector<ExprPtr> into;
    std::vector<UsingBind> usingBinds;
    bool bulkReturning = false;
    std::vector<ExprPtr> returningInto;
};

struct SqlStmt : StmtOf<StmtKind::Sql> {
    SqlStatement sql;
};

struct PipeRowStmt : StmtOf<StmtKind::PipeRow> {
    ExprPtr value;
};

// ---------------------------------------------------------------------------------------------
// Declarations

enum class DeclKind {
    Variable,
    Exception,
    Type,
    Subtype,
    Cursor,
    Pragma,
    Procedure,
    Function,
};

struct Decl : Node {
    explicit Decl(DeclKind kind) : kind(kind) {}
    virtual ~Decl() = default;
    DeclKind kind;
    std::string name;  // empty for pragmas
    template <class T> const T& as() const { return nodeAs<T>(*this); }
    template <class T> T& as() { return nodeAs<T>(*this); }
};
using DeclPtr = std::unique_ptr<Decl>;
using DeclList = std::vector<DeclPtr>;

template <DeclKind K> struct DeclOf : Decl {
    static constexpr DeclKind Kind = K;
    DeclOf() : Decl(K) {}
};

// name [CONSTANT] type [NOT NULL] [:= | DEFAULT expr]
struct VariableDecl : DeclOf<DeclKind::Variable> {
    TypeRef type;
    bool constant = false;
    bool notNull = false;
    ExprPtr initial;  // null when none
};

struct ExceptionDecl : DeclOf<DeclKind::Exception> {};

struct RecordField : Node {
    std::string name;
    TypeRef type;
    bool notNull = false;
    ExprPtr initial;
};

// The body of a TYPE declaration, also used by CREATE TYPE.
struct TypeDef : Node {
    enum class Kind {
        Record,     // RECORD (fields)
        Table,      // TABLE OF t [NOT NULL] [INDEX BY key]
        Varray,     // VARRAY(n) OF t / VARYING ARRAY(n) OF t
        RefCursor,  // REF CURSOR [RETURN t]
        Object,     // OBJECT (attributes), CREATE TYPE only
    };
    Kind kind = Kind::Record;
    std::vector<RecordField> fields;  // Record and Object
    TypeRef element;                  // Table and Varray element; RefCursor return type
    bool elementNotNull = false;
    bool indexed = false;  // Table with INDEX BY: an associative array
    TypeRef indexBy;
    std::string varrayLimit;  // text of n in VARRAY(n)
    bool hasReturn = false;   // RefCursor with RETURN (strong cursor type)
};

struct TypeDecl : DeclOf<DeclKind::Type> {
    TypeDef def;
};

// SUBTYPE name IS base [NOT NULL]
struct SubtypeDecl : DeclOf<DeclKind::Subtype> {
    TypeRef base;
    bool notNull = false;
};

enum class ParamMode { In, Out, InOut };

struct Parameter : Node {
    std::string name;
    ParamMode mode = ParamMode::In;
    bool nocopy = false;
    TypeRef type;
    ExprPtr defaultValue;  // := or DEFAULT; null when none
};

// CURSOR name [(params)] [RETURN type] [IS query]; without IS it is a declaration in a
// package specification whose query is in the body.
struct CursorDecl : DeclOf<DeclKind::Cursor> {
    std::vector<Parameter> params;
    bool hasReturn = false;
    TypeRef returnType;
    std::unique_ptr<SqlStatement> query;  // null for a declaration only
};

// PRAGMA EXCEPTION_INIT(e, -20001), AUTONOMOUS_TRANSACTION, SERIALLY_REUSABLE,
// RESTRICT_REFERENCES(…), INLINE(…): `pragma` holds the upper-cased pragma name.
struct PragmaDecl : DeclOf<DeclKind::Pragma> {
    std::string pragma;
    std::vector<ExprPtr> args;
};

// The part of a procedure or function before IS/AS.
struct SubprogramHeading : Node {
    std::string name;
    std::vector<Parameter> params;
    bool isFunction = false;
    TypeRef returnType;  // functions only
    bool deterministic = false;
    bool pipelined = false;
    bool resultCache = false;
    bool parallelEnable = false;
    std::string authid;  // CURRENT_USER / DEFINER when given (stored units)
};

// A procedure or function: declared (forward or in a package specification) when `body` is
// null, defined otherwise.
// How a subprogram belongs to an object type: MEMBER (with SELF), STATIC, or a CONSTRUCTOR
// FUNCTION … RETURN SELF AS RESULT; None for every other subprogram.
struct MethodTraits {
    enum class Kind { None, Member, Static, Constructor };
    Kind kind = Kind::None;
    bool map = false, order = false;  // MAP / ORDER MEMBER FUNCTION
    bool overriding = false;
    bool final = false;
    bool instantiable = true;
};

struct SubprogramDecl : Decl {
    using Decl::Decl;
    SubprogramHeading heading;
    MethodTraits method;
    std::unique_ptr<Block> body;
    bool isExternal = false;  // IS LANGUAGE … / EXTERNAL: accepted, not runnable
};

struct ProcedureDecl : SubprogramDecl {
    static constexpr DeclKind Kind = DeclKind::Procedure;
    ProcedureDecl() : SubprogramDecl(Kind) {}
};

struct FunctionDecl : SubprogramDecl {
    static constexpr DeclKind Kind = DeclKind::Function;
    FunctionDecl() : SubprogramDecl(Kind) {}
};

// ---------------------------------------------------------------------------------------------
// Blocks and handlers

struct ExceptionHandler : Node {
    std::vector<QualifiedName> exceptions;  // WHEN a OR b; {"OTHERS"} for OTHERS
    StmtList body;
};

// [DECLARE decls] BEGIN body [EXCEPTION handlers] END [label]. Subprogram bodies and package
// bodies use it too (their declarations come after IS/AS).
struct Block : Node, EndPosition {
    DeclList decls;
    StmtList body;
    std::vector<ExceptionHandler> handlers;
    bool hasBegin = true;  // false for a package body without an initialisation section
    int beginLine = 0, beginColumn = 0;
    std::string endLabel;  // the name after END, if written
};

// ---------------------------------------------------------------------------------------------
// Units: what one parseUnit call yields

enum class UnitKind {
    AnonymousBlock,
    Procedure,
    Function,
    Package,
    PackageBody,
    Type,
    TypeBody,
    Trigger,
    Sql,
};

// The header of a stored unit, filled in as soon as the parser has read it, so the catalog can
// store a unit even when its body has compile errors (Oracle stores such units INVALID).
struct UnitHeader {
    UnitKind kind = UnitKind::AnonymousBlock;
    bool recognized = false;  // CREATE … PROCEDURE/FUNCTION/… header was read
    bool orReplace = false;
    std::string editionable;  // "EDITIONABLE", "NONEDITIONABLE" or empty
    std::string owner;        // schema written before the name, or empty
    std::string name;
    // Byte offsets into the submitted text: where the object keyword (PROCEDURE, PACKAGE …)
    // starts, where the unit's name ends, and where the unit's text ends (after its final
    // token, so trailing blanks and a "/" line are excluded).
    std::size_t sourceOffset = 0;
    std::size_t nameEndOffset = 0;
    std::size_t sourceEndOffset = 0;
    int sourceLine = 1;    // line of the object keyword in the submitted text
    int sourceColumn = 1;  // its column
};

struct Unit : Node {
    explicit Unit(UnitKind kind) : kind(kind) {}
    virtual ~Unit() = default;
    UnitKind kind;
    UnitHeader header;
    template <class T> const T& as() const { return nodeAs<T>(*this); }
    template <class T> T& as() { return nodeAs<T>(*this); }
};
using UnitPtr = std::unique_ptr<Unit>;

template <UnitKind K> struct UnitOf : Unit {
    static constexpr UnitKind Kind = K;
    UnitOf() : Unit(K) {}
};

struct AnonymousBlockUnit : UnitOf<UnitKind::AnonymousBlock> {
    std::vector<std::string> labels;  // <<label>> before DECLARE/BEGIN
    std::unique_ptr<Block> block;
};

// CREATE PROCEDURE / CREATE FUNCTION: `subprogram` is a ProcedureDecl or FunctionDecl.
struct ProcedureUnit : UnitOf<UnitKind::Procedure> {
    std::unique_ptr<SubprogramDecl> subprogram;
};

struct FunctionUnit : UnitOf<UnitKind::Function> {
    std::unique_ptr<SubprogramDecl> subprogram;
};

struct PackageUnit : UnitOf<UnitKind::Package> {
    std::string authid;
    DeclList decls;
    std::string endLabel;
};

// The package body's declarations, initialisation section and handlers are a Block
// (hasBegin false when there is no initialisation section).
struct PackageBodyUnit : UnitOf<UnitKind::PackageBody> {
    std::unique_ptr<Block> block;
};

struct TypeUnit : UnitOf<UnitKind::Type> {
    TypeDef def;
    bool force = false;
    // Object types: UNDER supertype, methods (headings only), [NOT] FINAL, [NOT] INSTANTIABLE.
    QualifiedName supertype;
    std::vector<std::unique_ptr<SubprogramDecl>> methods;
    bool final = true;
    bool instantiable = true;
};

// TYPE BODY: the method definitions, a Block without BEGIN as a package body's.
struct TypeBodyUnit : UnitOf<UnitKind::TypeBody> {
    std::unique_ptr<Block> block;
};

struct TriggerUnit : UnitOf<UnitKind::Trigger> {
    enum class Timing { Before, After, InsteadOf };
    Timing timing = Timing::Before;
    bool onInsert = false, onDelete = false, onUpdate = false;
    std::vector<std::string> updateColumns;  // UPDATE OF a, b
    QualifiedName table;
    bool forEachRow = false;
    std::string referencingOld = "OLD", referencingNew = "NEW";
    bool enabled = true;                  // created ENABLE (the default) or DISABLE
    std::vector<QualifiedName> follows;   // FOLLOWS t, … : fires after these
    std::vector<QualifiedName> precedes;  // PRECEDES t, … : fires before these
    ExprPtr when;                         // WHEN (condition), or null
    std::unique_ptr<Block> block;
    // Where the PL/SQL block (DECLARE/BEGIN) starts: run-time line numbers of triggers count
    // from here.
    int blockLine = 1;
    std::size_t blockOffset = 0;
};

// Any statement that is not a PL/SQL unit (CREATE TABLE, INSERT, ALTER SESSION, DROP …).
struct SqlUnit : UnitOf<UnitKind::Sql> {
    SqlStatement sql;
    std::string verb;  // first word, upper-cased: CREATE, INSERT, ALTER, DROP …
};

}  // namespace ruvo::engine::ast
