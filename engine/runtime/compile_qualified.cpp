// Qualified expressions: rec_t(1, 'a'), rec_t(id => 1, OTHERS => NULL), arr_t(1 => 'a', 2 => 'b').
#include "runtime/compiler_internal.h"
#include "runtime/qualified_nodes.h"

namespace ruvo::engine::compile {

// Positional choices fill the fields in order, named ones the field they name, OTHERS every
// field still unnamed; a field named twice or unknown is a wrong argument list. Without any
// named choice every field must be given, as in a constructor call.
XExprPtr Compiler::recordQualified(const ast::CallExpr& c, const TypePtr& t,
                                   const std::string& name) {
    auto x = node<RecordQualifiedExpr>(c, t);
    x->made = t;
    x->fields.resize(t->fields.size());
    const ast::Argument* others = nullptr;
    size_t position = 0;
    bool named = false;
    for (auto& a : c.args) {
        if (a.key) wrongArgs(a, name);
        size_t field = position;
        if (a.name == "OTHERS") {
            if (others) wrongArgs(a, name);
            others = &a;
            continue;
        }
        if (!a.name.empty()) {
            named = true;
            int i = t->fieldIndex(a.name);
            if (i < 0) wrongArgs(a, name);
            field = size_t(i);
        } else if (named || others) {
            wrongArgs(a, name);
        } else {
            ++position;
        }
        if (field >= x->fields.size() || x->fields[field]) wrongArgs(a, name);
        XExprPtr value = expr(*a.value);
        checkAssignable(*a.value, value->type, t->fields[field].type);
        x->fields[field] = std::move(value);
    }
    for (size_t i = 0; i < x->fields.size(); ++i) {
        if (x->fields[i]) continue;
        if (others) {
            XExprPtr value = expr(*others->value);
            checkAssignable(*others->value, value->type, t->fields[i].type);
            x->fields[i] = std::move(value);
        } else if (!named) {
            wrongArgs(c, name);
        }
    }
    return x;
}

// Every choice is an index: a written expression, or a plain name standing for its value.
XExprPtr Compiler::assocQualified(const ast::CallExpr& c, const TypePtr& t) {
    auto x = node<AssocQualifiedExpr>(c, t);
    x->made = t;
    for (auto& a : c.args) {
        XExprPtr index = a.key ? expr(*a.key) : nameChain(a, ast::QualifiedName{a.name});
        XExprPtr value = expr(*a.value);
        checkAssignable(*a.value, value->type, t->element);
        x->elements.emplace_back(std::move(index), std::move(value));
    }
    return x;
}

void Compiler::noIndexChoices(const std::vector<ast::Argument>& args, const std::string& name) {
    for (auto& a : args)
        if (a.key) wrongArgs(a, name);
}

}  // namespace ruvo::engine::compile
