// The multiset operators (MULTISET UNION/INTERSECT/EXCEPT), SET, CARDINALITY and IS A SET:
// all take nested tables only; those that compare elements also need comparable elements,
// which records are not. Misuse is PLS-00306 named as Oracle names the operation.
#include "runtime/compiler_internal.h"
#include "runtime/multiset_nodes.h"

namespace ruvo::engine::compile {

namespace {

bool isNestedTable(const TypePtr& t) {
    return t && t->kind == TKind::Coll && t->collKind == CollKind::Nested;
}

bool comparableElements(const TypePtr& t) {
    return t->element && t->element->kind != TKind::Rec && t->element->kind != TKind::Coll;
}

}  // namespace

XExprPtr Compiler::multisetOperation(const ast::MultisetOperationExpr& m) {
    static const char* const kNames[] = {"MULTISET_UNION", "MULTISET_INTERSECT", "MULTISET_EXCEPT"};
    const std::string name = std::string(kNames[int(m.op)]) + (m.distinct ? "_DISTINCT" : "_ALL");
    XExprPtr a = expr(*m.left), b = expr(*m.right);
    const bool compares = m.distinct || m.op != MultisetCombine::Union;
    if (!isNestedTable(a->type) || a->type != b->type || (compares && !comparableElements(a->type)))
        wrongArgs(m, name);
    auto x = node<MultisetOperationExpr>(m, a->type);
    x->op = m.op;
    x->distinct = m.distinct;
    x->a = std::move(a);
    x->b = std::move(b);
    return x;
}

XExprPtr Compiler::collectionFunction(const ast::CallExpr& c, const std::string& name) {
    const bool isSet = name == "SET";
    if (c.args.size() != 1 || !c.args[0].name.empty()) wrongArgs(c, name);
    XExprPtr a = expr(*c.args[0].value);
    if (!isNestedTable(a->type) || (isSet && !comparableElements(a->type))) wrongArgs(c, name);
    auto x = node<CollectionFunctionExpr>(c, isSet ? a->type : types::number());
    x->fn = isSet ? distinctElements : cardinality;
    x->a = std::move(a);
    return x;
}

XExprPtr Compiler::isASetCondition(const ast::MultisetConditionExpr& m) {
    XExprPtr a = expr(*m.operand);
    if (!isNestedTable(a->type) || !comparableElements(a->type)) wrongArgs(m, "IS A SET");
    auto x = node<IsASetExpr>(m, types::boolean());
    x->negated = m.negated;
    x->a = std::move(a);
    return x;
}

}  // namespace ruvo::engine::compile
