#include "syntax/ast.h"

namespace ruvo::engine::ast {

std::vector<const StmtList*> nestedStatementLists(const Stmt& s) {
    std::vector<const StmtList*> out;
    switch (s.kind) {
    case StmtKind::If:
        for (auto& b : s.as<IfStmt>().branches) out.push_back(&b.body);
        out.push_back(&s.as<IfStmt>().elseBody);
        break;
    case StmtKind::Case:
        for (auto& w : s.as<CaseStmt>().whens) out.push_back(&w.body);
        out.push_back(&s.as<CaseStmt>().elseBody);
        break;
    case StmtKind::Loop: out.push_back(&s.as<LoopStmt>().body); break;
    case StmtKind::While: out.push_back(&s.as<WhileStmt>().body); break;
    case StmtKind::ForNumeric: out.push_back(&s.as<ForNumericStmt>().body); break;
    case StmtKind::ForCursor: out.push_back(&s.as<ForCursorStmt>().body); break;
    case StmtKind::ForIteration: out.push_back(&s.as<ForIterationStmt>().body); break;
    case StmtKind::Block: {
        const Block& b = *s.as<BlockStmt>().block;
        out.push_back(&b.body);
        for (auto& h : b.handlers) out.push_back(&h.body);
        break;
    }
    default: break;
    }
    return out;
}

}  // namespace ruvo::engine::ast
