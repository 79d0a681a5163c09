// Executable lines from the syntax tree; see code_lines.h. Mirrors what the compiler turns into
// statements that post line events: statements, nested blocks, handlers, and the variable
// declarations with an initial value (a bare declaration evaluates nothing, so it is no line).
#include "code_lines.h"

#include "syntax/parser.h"

namespace ruvo::engine::dbgpkg {

namespace {

void block(const ast::Block& b, std::set<int>& out);

void statements(const ast::StmtList& list, std::set<int>& out) {
    using K = ast::StmtKind;
    for (const ast::StmtPtr& s : list) {
        out.insert(s->line);
        if (s->kind == K::Block) block(*s->as<ast::BlockStmt>().block, out);
        else
            for (const ast::StmtList* inner : ast::nestedStatementLists(*s))
                statements(*inner, out);
    }
}

void declarations(const ast::DeclList& decls, std::set<int>& out) {
    for (const ast::DeclPtr& d : decls) {
        if (d->kind == ast::DeclKind::Variable && static_cast<const ast::VariableDecl&>(*d).initial)
            out.insert(d->line);
        if (d->kind == ast::DeclKind::Procedure || d->kind == ast::DeclKind::Function) {
            const auto& sub = static_cast<const ast::SubprogramDecl&>(*d);
            if (sub.body) block(*sub.body, out);
        }
    }
}

void block(const ast::Block& b, std::set<int>& out) {
    declarations(b.decls, out);
    statements(b.body, out);
    for (const ast::ExceptionHandler& h : b.handlers) statements(h.body, out);
}

}  // namespace

std::set<int> codeLines(const std::string& text, bool stored, const CompilationSettings& settings) {
    std::set<int> out;
    ParseResult pr = stored ? parseStoredUnit(text, settings) : parseUnit(text, settings);
    if (!pr.ok()) return out;
    const ast::Unit& u = *pr.unit;
    using K = ast::UnitKind;
    switch (u.kind) {
    case K::AnonymousBlock: block(*u.as<ast::AnonymousBlockUnit>().block, out); break;
    case K::Procedure:
        if (auto& body = u.as<ast::ProcedureUnit>().subprogram->body) block(*body, out);
        break;
    case K::Function:
        if (auto& body = u.as<ast::FunctionUnit>().subprogram->body) block(*body, out);
        break;
    case K::Package: declarations(u.as<ast::PackageUnit>().decls, out); break;
    case K::PackageBody: block(*u.as<ast::PackageBodyUnit>().block, out); break;
    case K::TypeBody: block(*u.as<ast::TypeBodyUnit>().block, out); break;
    case K::Trigger: block(*u.as<ast::TriggerUnit>().block, out); break;
    default: break;
    }
    return out;
}

}  // namespace ruvo::engine::dbgpkg
