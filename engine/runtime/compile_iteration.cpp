// FOR loops with iteration controls. Bounds and collections are compiled outside the loop's
// scope, WHILE and WHEN inside it (they test the iterand).
#include "runtime/compiler_internal.h"
#include "runtime/iteration_nodes.h"

namespace ruvo::engine::compile {

namespace {

using Kind = ast::IterationControl::Kind;

bool overCollection(Kind k) {
    return k == Kind::ValuesOf || k == Kind::IndicesOf || k == Kind::PairsOf;
}

}  // namespace

XStmtPtr Compiler::forIteration(const ast::ForIterationStmt& s) {
    auto x = std::make_unique<ForIterationStmt>();
    x->mutableIterand = s.mutableIterand;
    for (const ast::IterationControl& c : s.controls) {
        IterationControlCode code;
        code.kind = c.kind;
        code.reverse = c.reverse;
        code.repeat = c.repeat;
        if (c.kind == Kind::Stepped) {
            code.low = expr(*c.low);
            code.high = expr(*c.high);
            if (c.step) code.step = expr(*c.step);
        } else if (overCollection(c.kind)) {
            code.value = expr(*c.value);
            if (!code.value->type || code.value->type->kind != TKind::Coll)
                fail(*c.value, pls(382, "expression is of wrong type"));
        }
        if ((c.kind == Kind::PairsOf) != !s.second.empty())
            fail(c, pls(382, "expression is of wrong type"));
        x->controls.push_back(std::move(code));
    }
    // The iterand's type: as declared, else what the first control yields.
    const IterationControlCode& first = x->controls.front();
    const TypePtr coll = overCollection(first.kind) ? first.value->type : nullptr;
    const TypePtr indexType = coll && coll->stringKeys ? types::varchar2() : types::plsInteger();
    x->type = s.typed                        ? resolveType(s.type, true)
              : first.kind == Kind::ValuesOf ? coll->element
                                             : indexType;
    if (coll) x->valueType = coll->element;
    std::vector<Iterand> iterands{Iterand{s.variable, x->type, 0}};
    if (!s.second.empty()) iterands.push_back(Iterand{s.second, x->valueType, 0});
    iterandLoopBody(s, iterands, !s.mutableIterand, s.endLine, s.body, *x, [&] {
        // Single expressions may read the iterand too (REPEAT i * 2).
        for (size_t i = 0; i < s.controls.size(); ++i) {
            const ast::IterationControl& c = s.controls[i];
            IterationControlCode& code = x->controls[i];
            if (c.kind == Kind::Single) code.value = expr(*c.value);
            if (c.whileCondition) code.whileCondition = condition(*c.whileCondition);
            if (c.whenCondition) code.whenCondition = condition(*c.whenCondition);
        }
    });
    x->slot = iterands[0].slot;
    if (iterands.size() > 1) x->valueSlot = iterands[1].slot;
    return x;
}

}  // namespace ruvo::engine::compile
