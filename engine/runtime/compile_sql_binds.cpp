// PL/SQL values in embedded SQL that are more than a name: collection elements and their
// fields (`v(i)`, `v(i).id`, `pkg.v(i)`), and whole records (`VALUES r`, `SET ROW = r`). The SQL
// layer only knows names, so the statement it sees is a copy in which each such value is one
// bind placeholder (a record one per field), read from PL/SQL when the statement runs.
#include "runtime/compiler_internal.h"

#include "syntax/parser.h"

namespace ruvo::engine::compile {

namespace {

// Placeholder names the lexer cannot produce, so they never meet a client's bind.
std::string placeholderName(size_t n) { return "$E" + std::to_string(n); }

Token makeToken(TokenKind kind, std::string text, const Token& at) {
    Token t = at;
    t.kind = kind;
    t.text = std::move(text);
    return t;
}

// Index of the ")" closing the "(" at `open`, or tokens.size().
size_t closingParen(const std::vector<Token>& t, size_t open) {
    int depth = 0;
    for (size_t i = open; i < t.size(); ++i) {
        if (t[i].isSymbol("(")) ++depth;
        else if (t[i].isSymbol(")") && --depth == 0) return i;
    }
    return t.size();
}

// The first depth-0 token at or after `from` that is one of `words`, or tokens.size().
size_t nextTopLevelWord(const std::vector<Token>& t, size_t from,
                        std::initializer_list<const char*> words) {
    int depth = 0;
    for (size_t i = from; i < t.size(); ++i) {
        if (t[i].isSymbol("(")) ++depth;
        else if (t[i].isSymbol(")")) --depth;
        else if (depth == 0)
            for (const char* w : words)
                if (t[i].isWord(w)) return i;
    }
    return t.size();
}

bool isNameToken(const Token& t) {
    return t.kind == TokenKind::Identifier || t.kind == TokenKind::QuotedIdentifier;
}

}  // namespace

// Tokens [from, to) compiled as a PL/SQL expression, or null when they are not one or do not
// compile; the attempt leaves no error behind (the SQL layer then judges the tokens).
XExprPtr Compiler::sqlEmbeddedValue(const std::vector<Token>& t, size_t from, size_t to,
                                    SqlBinds& binds) {
    ast::ExprPtr parsed = parseExpressionTokens(t, from, to);
    if (!parsed) return nullptr;
    size_t errors = errors_.size();
    XExprPtr x;
    try {
        x = expr(*parsed);
    } catch (const CompileFail&) {
        errors_.erase(errors_.begin() + long(errors), errors_.end());
        return nullptr;
    }
    binds.parsed.push_back(std::move(parsed));
    return x;
}

// One placeholder for `value` in the rewritten tokens.
void Compiler::addPlaceholder(std::vector<Token>& out, const Token& at, XExprPtr value,
                              SqlBinds& binds) {
    std::string name = placeholderName(binds.exprs.size() + 1);
    out.push_back(makeToken(TokenKind::Bind, name, at));
    binds.buffer.names.push_back(":" + name);
    binds.exprs.push_back(std::move(value));
}

// The record written at [from, to) as one placeholder per field, separated by commas; false
// when the tokens are not a record.
bool Compiler::recordPlaceholders(const std::vector<Token>& t, size_t from, size_t to,
                                  std::vector<Token>& out, SqlBinds& binds,
                                  const std::vector<std::string>* columns) {
    XExprPtr probe = sqlEmbeddedValue(t, from, to, binds);
    if (!probe || !probe->type || probe->type->kind != TKind::Rec) return false;
    const TypePtr type = probe->type;
    if (columns && columns->size() != type->fields.size())
        fail(tokenNode(t[from]), type->fields.size() < columns->size()
                                     ? OraError(947, "PL/SQL: ORA-00947: not enough values")
                                     : OraError(913, "PL/SQL: ORA-00913: too many values"));
    for (size_t k = 0; k < type->fields.size(); ++k) {
        if (k > 0) out.push_back(makeToken(TokenKind::Symbol, ",", t[from]));
        if (columns) {
            out.push_back(makeToken(TokenKind::QuotedIdentifier, (*columns)[k], t[from]));
            out.push_back(makeToken(TokenKind::Symbol, "=", t[from]));
        }
        XExprPtr base = k == 0 ? std::move(probe) : sqlEmbeddedValue(t, from, to, binds);
        addPlaceholder(out, t[from],
                       member(tokenNode(t[from]), std::move(base), type->fields[k].name), binds);
    }
    return true;
}

// The columns of the table an UPDATE names, in their order; empty when unknown.
std::vector<std::string> Compiler::updatedColumns(const std::vector<Token>& t) {
    if (!s_.sql || t.size() < 2 || !isNameToken(t[1])) return {};
    std::string owner = s_.currentUser, name = t[1].text;
    if (t.size() > 3 && t[2].isSymbol(".") && isNameToken(t[3])) {
        owner = t[1].text;
        name = t[3].text;
    }
    std::vector<std::string> out;
    if (auto columns = s_.sql->tableColumns(owner, name))
        for (auto& c : *columns) out.push_back(c.name);
    return out;
}

// The statement the SQL layer runs for `sql`, with the PL/SQL items it uses in `binds`: `sql`
// itself when it names plain variables only, else a copy owned by `binds`.
const ast::SqlStatement* Compiler::boundStatement(const ast::SqlStatement& sql, SqlBinds& binds) {
    const std::vector<Token>& t = sql.tokens;
    std::vector<Token> out;
    out.reserve(t.size());
    bool changed = false;
    int depth = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        const Token& tok = t[i];
        if (tok.isSymbol("(")) ++depth;
        else if (tok.isSymbol(")")) --depth;
        // INSERT … VALUES record [RETURNING …]
        if (depth == 0 && sql.kind == ast::SqlKind::Insert && tok.isWord("VALUES") &&
            i + 1 < t.size() && !t[i + 1].isSymbol("(")) {
            size_t end = nextTopLevelWord(t, i + 1, {"RETURNING", "RETURN"});
            std::vector<Token> fields;
            if (recordPlaceholders(t, i + 1, end, fields, binds, nullptr)) {
                out.push_back(tok);
                out.push_back(makeToken(TokenKind::Symbol, "(", t[i + 1]));
                out.insert(out.end(), fields.begin(), fields.end());
                out.push_back(makeToken(TokenKind::Symbol, ")", t[end - 1]));
                i = end - 1;
                changed = true;
                continue;
            }
        }
        // UPDATE … SET ROW = record [WHERE …]
        if (depth == 0 && sql.kind == ast::SqlKind::Update && tok.isWord("SET") &&
            i + 2 < t.size() && t[i + 1].isWord("ROW") && t[i + 2].isSymbol("=")) {
            size_t end = nextTopLevelWord(t, i + 3, {"WHERE", "RETURNING", "RETURN"});
            std::vector<std::string> columns = updatedColumns(t);
            std::vector<Token> assignments;
            if (!columns.empty() &&
                recordPlaceholders(t, i + 3, end, assignments, binds, &columns)) {
                out.push_back(tok);
                out.insert(out.end(), assignments.begin(), assignments.end());
                i = end - 1;
                changed = true;
                continue;
            }
        }
        // name(index)[(index)…][.field…] naming a collection element
        if (isNameToken(tok) && (i == 0 || !t[i - 1].isSymbol("."))) {
            ast::QualifiedName q{tok.text};
            size_t j = i;
            while (j + 2 < t.size() && t[j + 1].isSymbol(".") && isNameToken(t[j + 2])) {
                q.push_back(t[j + 2].text);
                j += 2;
            }
            if (j + 1 < t.size() && t[j + 1].isSymbol("(") && mayNameVariable(q)) {
                size_t end = j + 1;
                while (end < t.size() && t[end].isSymbol("(")) {
                    end = closingParen(t, end);
                    if (end < t.size()) ++end;
                    while (end + 1 < t.size() && t[end].isSymbol(".") && isNameToken(t[end + 1]))
                        end += 2;
                }
                XExprPtr x = sqlEmbeddedValue(t, i, end, binds);
                if (x && x->assignable() && x->type && x->type->kind != TKind::Rec &&
                    x->type->kind != TKind::Coll) {
                    addPlaceholder(out, tok, std::move(x), binds);
                    i = end - 1;
                    changed = true;
                    continue;
                }
            }
        }
        out.push_back(tok);
    }
    if (!changed) return &sql;
    auto copy = std::make_shared<ast::SqlStatement>();
    static_cast<ast::Node&>(*copy) = static_cast<const ast::Node&>(sql);
    copy->kind = sql.kind;
    copy->tokens = std::move(out);
    // The executor asks only whether there are INTO targets; the targets stay in `sql`.
    copy->into.resize(sql.into.size());
    copy->bulkCollect = sql.bulkCollect;
    copy->returning = sql.returning;
    copy->intoTokenIndex = sql.intoTokenIndex;
    copy->sourceOffset = sql.sourceOffset;
    copy->sourceLength = sql.sourceLength;
    binds.statement = copy;
    return copy.get();
}

}  // namespace ruvo::engine::compile
