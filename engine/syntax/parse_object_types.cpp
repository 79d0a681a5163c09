// CREATE TYPE (collections and object types with their method headings) and CREATE TYPE BODY.
// Member methods get their SELF parameter here, as Oracle declares it implicitly: IN for
// functions, IN OUT for procedures and constructors; a constructor returns its own type.
#include "syntax/parser_internal.h"

namespace ruvo::engine::detail {

namespace {

bool startsMethod(const Token& t) {
    for (const char* w : {"MEMBER", "STATIC", "CONSTRUCTOR", "MAP", "ORDER", "OVERRIDING", "FINAL",
                          "INSTANTIABLE", "NOT"})
        if (t.isWord(w)) return true;
    return false;
}

// The implicit SELF of a member method or constructor, unless the heading names it first.
void addSelf(ast::SubprogramDecl& d, const std::string& typeName) {
    using K = ast::MethodTraits::Kind;
    if (d.method.kind == K::Constructor) {
        d.heading.returnType = ast::TypeRef{};
        d.heading.returnType.name = {typeName};
        d.heading.returnType.line = d.line;
        d.heading.returnType.column = d.column;
    }
    if (d.method.kind == K::Static || d.method.kind == K::None) return;
    if (!d.heading.params.empty() && d.heading.params[0].name == "SELF") return;
    ast::Parameter self;
    self.line = d.line;
    self.column = d.column;
    self.name = "SELF";
    self.mode = d.heading.isFunction && d.method.kind == K::Member ? ast::ParamMode::In
                                                                   : ast::ParamMode::InOut;
    self.type.name = {typeName};
    d.heading.params.insert(d.heading.params.begin(), std::move(self));
}

}  // namespace

// TYPE name [FORCE] [AUTHID …] IS|AS TABLE OF … | VARRAY(n) OF … | OBJECT (…) or
// TYPE name UNDER supertype (…), then [NOT] FINAL and [NOT] INSTANTIABLE.
ast::UnitPtr Parser::parseTypeUnit() {
    parseUnitName();
    auto unit = std::make_unique<ast::TypeUnit>();
    unit->force = acceptWord("FORCE");
    ast::SubprogramHeading options;
    parseSubprogramOptions(options);
    if (acceptWord("UNDER")) {
        place(unit->def, cur());
        unit->def.kind = ast::TypeDef::Kind::Object;
        unit->supertype.push_back(expectName());
        if (acceptSym(".")) unit->supertype.push_back(expectName());
        parseObjectItems(*unit);
    } else {
        if (!acceptWord("IS")) expectWord("AS");
        if (atWord("OBJECT")) {
            place(unit->def, cur());
            advance();
            unit->def.kind = ast::TypeDef::Kind::Object;
            parseObjectItems(*unit);
        } else {
            unit->def = parseTypeDef(false);
        }
    }
    for (;;) {
        if (acceptWord("NOT")) {
            if (acceptWord("FINAL")) unit->final = false;
            else {
                expectWord("INSTANTIABLE");
                unit->instantiable = false;
            }
        } else if (acceptWord("FINAL")) {
            unit->final = true;
        } else if (acceptWord("INSTANTIABLE")) {
            unit->instantiable = true;
        } else {
            break;
        }
    }
    if (!atEnd() && !cur().isSymbol("/")) expectSym(";");
    return unit;
}

// (attribute type, …, method heading, …, PRAGMA …): attributes and methods in any order.
void Parser::parseObjectItems(ast::TypeUnit& unit) {
    if (!atSym("(")) return;  // UNDER t without new attributes or methods
    expectSym("(");
    do {
        if (startsMethod(cur())) {
            auto m = parseMethod(false);
            addSelf(*m, header_.name);
            unit.methods.push_back(std::move(m));
        } else if (acceptWord("PRAGMA")) {
            expectName();
            skipParenthesized();
        } else {
            ast::RecordField field;
            place(field, cur());
            field.name = expectName();
            field.type = parseTypeRef();
            unit.def.fields.push_back(std::move(field));
        }
    } while (acceptSym(","));
    expectSym(")");
}

// [NOT] OVERRIDING|FINAL|INSTANTIABLE … [MAP|ORDER] MEMBER|STATIC|CONSTRUCTOR FUNCTION|PROCEDURE
// name [(params)] [RETURN type | RETURN SELF AS RESULT], then in a type body IS|AS body.
std::unique_ptr<ast::SubprogramDecl> Parser::parseMethod(bool withBody) {
    ast::MethodTraits traits;
    for (;;) {
        const bool negated = acceptWord("NOT");
        if (acceptWord("OVERRIDING")) traits.overriding = !negated;
        else if (acceptWord("FINAL")) traits.final = !negated;
        else if (acceptWord("INSTANTIABLE")) traits.instantiable = !negated;
        else if (negated) {
            noteAll({"OVERRIDING", "FINAL", "INSTANTIABLE"});
            syntaxError();
        } else break;
    }
    if (acceptWord("MAP")) traits.map = true;
    else if (acceptWord("ORDER")) traits.order = true;
    using K = ast::MethodTraits::Kind;
    if (acceptWord("MEMBER")) traits.kind = K::Member;
    else if (acceptWord("STATIC")) traits.kind = K::Static;
    else if (acceptWord("CONSTRUCTOR")) traits.kind = K::Constructor;
    else {
        noteAll({"MEMBER", "STATIC", "CONSTRUCTOR"});
        syntaxError();
    }
    if (!atWord("FUNCTION") && !atWord("PROCEDURE")) {
        noteAll({"FUNCTION", "PROCEDURE"});
        syntaxError();
    }
    const Token& keyword = advance();
    const bool isFunction = keyword.isWord("FUNCTION");
    std::unique_ptr<ast::SubprogramDecl> decl;
    if (isFunction) decl = node<ast::FunctionDecl>(keyword);
    else decl = node<ast::ProcedureDecl>(keyword);
    decl->method = traits;
    const Token& nameToken = cur();
    decl->name = expectName();
    decl->heading.name = decl->name;
    decl->heading.isFunction = isFunction;
    place(decl->heading, keyword);
    if (atSym("(")) decl->heading.params = parseParameters();
    if (isFunction) {
        expectWord("RETURN");
        if (traits.kind == K::Constructor) {
            expectWord("SELF");
            expectWord("AS");
            expectWord("RESULT");
        } else {
            decl->heading.returnType = parseTypeRef();
        }
    }
    parseSubprogramOptions(decl->heading);
    if (!withBody) return decl;
    if (!acceptWord("IS")) expectWord("AS");
    decl->body = parseSubprogramBody(decl->name, nameToken, decl->isExternal);
    return decl;
}

// TYPE BODY name IS|AS method definitions END [name];
ast::UnitPtr Parser::parseTypeBodyUnit() {
    const Token& nameToken = cur();
    parseUnitName();
    auto unit = std::make_unique<ast::TypeBodyUnit>();
    if (!acceptWord("IS")) expectWord("AS");
    auto block = node<ast::Block>(cur());
    while (!atEnd() && !atWord("END")) {
        auto m = parseMethod(true);
        addSelf(*m, header_.name);
        block->decls.push_back(std::move(m));
    }
    parseBodyEnd(*block);
    if (!block->endLabel.empty()) checkEndName(tokens_[pos_ - 2], header_.name, nameToken);
    unit->block = std::move(block);
    return unit;
}

}  // namespace ruvo::engine::detail
