// GOTO and the statement labels it aims at. A GOTO may reach a label of its own statement
// sequence or of a sequence enclosing it in the same subprogram; every other label (inside an
// IF, CASE, LOOP or sub-block, in another IF branch, in the block a handler belongs to, outside
// the subprogram) is out of reach, which the stack of sequences being compiled expresses
// directly.
#include "runtime/compiler_internal.h"
#include "runtime/goto_stmt.h"

namespace ruvo::engine::compile {

namespace {

// Whether `label` labels a statement of `list` or of any statement list nested in it (local
// subprograms excluded: a GOTO never leaves its own).
bool listHasLabel(const ast::StmtList& list, const std::string& label) {
    for (auto& st : list) {
        for (auto& l : st->labels)
            if (l == label) return true;
        for (const ast::StmtList* inner : ast::nestedStatementLists(*st))
            if (listHasLabel(*inner, label)) return true;
    }
    return false;
}

}  // namespace

// The labels of a sequence about to be compiled, forward ones included, each with a fresh id.
void Compiler::openLabelSequence(const ast::StmtList& in) {
    LabelSequence seq;
    seq.routine = routine_;
    for (auto& st : in)
        for (auto& l : st->labels) seq.labels.emplace_back(l, ++labelCounter_);
    labelSequences_.push_back(std::move(seq));
}

// After a statement of the open sequence compiled: its labels name the next index of `out`.
void Compiler::placeLabels(const ast::Stmt& st, XStmtList& out) {
    if (st.labels.empty()) return;
    for (auto& [name, id] : labelSequences_.back().labels)
        for (auto& l : st.labels)
            if (l == name) out.labels.emplace_back(id, out.stmts.size());
}

void Compiler::closeLabelSequence() { labelSequences_.pop_back(); }

// GOTO label: the innermost enclosing sequence of this subprogram that holds the label.
XStmtPtr Compiler::gotoStatement(const ast::GotoStmt& s) {
    for (auto it = labelSequences_.rbegin();
         it != labelSequences_.rend() && it->routine == routine_; ++it)
        for (auto& [name, id] : it->labels)
            if (name == s.label) {
                auto x = std::make_unique<GotoStmt>();
                x->labelId = id;
                return x;
            }
    // A label elsewhere in this subprogram or in one enclosing it is out of reach; none at all
    // is an unknown name.
    bool elsewhere = false;
    for (auto& entry : routineBlocks_) {
        const ast::Block* block = entry.first;
        elsewhere = elsewhere || listHasLabel(block->body, s.label);
        for (auto& h : block->handlers) elsewhere = elsewhere || listHasLabel(h.body, s.label);
    }
    if (!elsewhere) notDeclared(s, s.label);
    fail(s, pls(375, "illegal GOTO statement; this GOTO cannot transfer control to label '" +
                         s.label + "'"));
}

}  // namespace ruvo::engine::compile
