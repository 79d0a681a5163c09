// Declarations: variables, constants, exceptions, types, subtypes, cursors, pragmas and local or
// packaged procedures and functions, with the type references they use.
#include "syntax/parser_internal.h"

namespace ruvo::engine::detail {

ast::DeclList Parser::parseDeclarations(std::initializer_list<std::string_view> terminators) {
    ast::DeclList decls;
    while (!atAnyWord(terminators)) decls.push_back(parseDeclaration());
    return decls;
}

Parser::DeclPtr Parser::parseDeclaration() {
    if (atWord("PRAGMA")) return parsePragma();
    if (atWord("TYPE")) return parseTypeDeclaration();
    if (atWord("SUBTYPE")) return parseSubtypeDeclaration();
    if (atWord("CURSOR")) return parseCursorDeclaration();
    if (atWord("PROCEDURE") || atWord("FUNCTION")) return parseSubprogram();
    return parseVariableOrException();
}

// PRAGMA name [(arguments)]; the arguments of RESTRICT_REFERENCES may be reserved words
// (DEFAULT), so a lone word is taken as a name.
Parser::DeclPtr Parser::parsePragma() {
    auto decl = node<ast::PragmaDecl>(advance());
    decl->pragma = expectName();
    if (acceptSym("(")) {
        do {
            const bool loneWord = cur().kind == TokenKind::Identifier &&
                                  (ahead(1).isSymbol(",") || ahead(1).isSymbol(")"));
            if (loneWord) {
                auto name = node<ast::NameExpr>(cur());
                name->name = advance().text;
                decl->args.push_back(std::move(name));
            } else {
                decl->args.push_back(parseExpr());
            }
        } while (acceptSym(","));
        expectSym(")");
    }
    expectSym(";");
    return decl;
}

Parser::DeclPtr Parser::parseTypeDeclaration() {
    auto decl = node<ast::TypeDecl>(advance());
    decl->name = expectName();
    if (!acceptWord("IS")) expectWord("AS");
    decl->def = parseTypeDef(false);
    expectSym(";");
    return decl;
}

// RECORD (…) | TABLE OF t [NOT NULL] [INDEX BY k] | VARRAY(n) OF t | VARYING ARRAY(n) OF t |
// REF CURSOR [RETURN t] | OBJECT (…) (the last only in CREATE TYPE).
ast::TypeDef Parser::parseTypeDef(bool objectAllowed) {
    ast::TypeDef def;
    place(def, cur());
    using Kind = ast::TypeDef::Kind;
    auto elementType = [&] {
        expectWord("OF");
        def.element = parseTypeRef();
        if (acceptWord("NOT")) {
            expectWord("NULL");
            def.elementNotNull = true;
        }
    };
    if (acceptWord("RECORD")) {
        def.kind = Kind::Record;
        def.fields = parseFields(true);
    } else if (acceptWord("TABLE")) {
        def.kind = Kind::Table;
        elementType();
        if (acceptWord("INDEX")) {
            expectWord("BY");
            def.indexed = true;
            def.indexBy = parseTypeRef();
        }
    } else if (atWord("VARRAY") || atWord("VARYING")) {
        if (advance().isWord("VARYING")) expectWord("ARRAY");
        def.kind = Kind::Varray;
        expectSym("(");
        if (cur().kind != TokenKind::Number) {
            note("<a number>");
            syntaxError();
        }
        def.varrayLimit = advance().text;
        expectSym(")");
        elementType();
    } else if (acceptWord("REF")) {
        def.kind = Kind::RefCursor;
        expectWord("CURSOR");
        if (acceptWord("RETURN")) {
            def.hasReturn = true;
            def.element = parseTypeRef();
        }
    } else if (objectAllowed && acceptWord("OBJECT")) {
        def.kind = Kind::Object;
        def.fields = parseFields(false);
    } else {
        syntaxError();
    }
    return def;
}

// (name type [NOT NULL] [:= default], …) of a record or an object type.
std::vector<ast::RecordField> Parser::parseFields(bool allowDefaults) {
    std::vector<ast::RecordField> fields;
    expectSym("(");
    do {
        ast::RecordField field;
        place(field, cur());
        // TYPE is on Oracle's reserved list, yet its compiler takes it as a field name, and
        // real code (records mirroring a TYPE column) relies on that.
        field.name = cur().isWord("TYPE") ? advance().text : expectName();
        field.type = parseTypeRef();
        if (allowDefaults) {
            if (acceptWord("NOT")) {
                expectWord("NULL");
                field.notNull = true;
            }
            field.initial = parseOptionalDefault();
        }
        fields.push_back(std::move(field));
    } while (acceptSym(","));
    expectSym(")");
    return fields;
}

// SUBTYPE name IS base [(constraint)] [NOT NULL] [RANGE low..high]
Parser::DeclPtr Parser::parseSubtypeDeclaration() {
    auto decl = node<ast::SubtypeDecl>(advance());
    decl->name = expectName();
    expectWord("IS");
    decl->base = parseTypeRef();
    if (acceptWord("RANGE")) {
        auto bound = [&] {
            std::string text;
            if (atSym("-")) text = advance().text;
            if (cur().kind != TokenKind::Number) {
                note("<a number>");
                syntaxError();
            }
            return text + advance().text;
        };
        decl->base.rangeLow = bound();
        expectSym("..");
        decl->base.rangeHigh = bound();
    }
    if (acceptWord("NOT")) {
        expectWord("NULL");
        decl->notNull = true;
    }
    expectSym(";");
    return decl;
}

// CURSOR name [(params)] [RETURN type] [IS query];
Parser::DeclPtr Parser::parseCursorDeclaration() {
    auto decl = node<ast::CursorDecl>(advance());
    decl->name = expectName();
    if (atSym("(")) decl->params = parseParameters();
    if (acceptWord("RETURN")) {
        decl->hasReturn = true;
        decl->returnType = parseTypeRef();
    }
    const bool declarationOnly = inPackageSpec_ && decl->hasReturn && cur().isSymbol(";");
    if (!declarationOnly) {
        expectWord("IS");
        if (!atQueryStart(pos_)) {
            noteAll({"select", "with", "("});
            syntaxError();
        }
        decl->query = std::make_unique<ast::SqlStatement>();
        captureSql(*decl->query, false);
    }
    expectSym(";");
    return decl;
}

// PROCEDURE|FUNCTION heading followed by ";" (forward declaration, or any declaration in a
// package specification) or by IS|AS and a body.
Parser::DeclPtr Parser::parseSubprogram() {
    const Token& keyword = advance();
    const bool isFunction = keyword.isWord("FUNCTION");
    std::unique_ptr<ast::SubprogramDecl> decl;
    if (isFunction) decl = node<ast::FunctionDecl>(keyword);
    else decl = node<ast::ProcedureDecl>(keyword);
    const Token& nameToken = cur();
    decl->name = expectName();
    decl->heading.name = decl->name;
    decl->heading.isFunction = isFunction;
    place(decl->heading, keyword);
    parseSubprogramSignature(decl->heading);
    if (inPackageSpec_ || cur().isSymbol(";")) {
        expectSym(";");
        return decl;
    }
    if (!acceptWord("IS")) expectWord("AS");
    decl->body = parseSubprogramBody(decl->name, nameToken, decl->isExternal);
    return decl;
}

void Parser::parseSubprogramSignature(ast::SubprogramHeading& heading) {
    if (atSym("(")) heading.params = parseParameters();
    if (heading.isFunction) {
        expectWord("RETURN");
        heading.returnType = parseTypeRef();
    }
    parseSubprogramOptions(heading);
}

void Parser::parseSubprogramOptions(ast::SubprogramHeading& heading) {
    for (;;) {
        if (acceptWord("DETERMINISTIC")) {
            heading.deterministic = true;
        } else if (acceptWord("PIPELINED")) {
            heading.pipelined = true;
        } else if (acceptWord("PARALLEL_ENABLE")) {
            heading.parallelEnable = true;
            if (cur().isSymbol("(")) skipParenthesized();
        } else if (acceptWord("RESULT_CACHE")) {
            heading.resultCache = true;
            if (acceptWord("RELIES_ON")) skipParenthesized();
        } else if (acceptWord("AUTHID")) {
            if (!atWord("CURRENT_USER") && !atWord("DEFINER")) syntaxError();
            heading.authid = advance().text;
        } else if (acceptWord("ACCESSIBLE")) {
            expectWord("BY");
            skipParenthesized();
        } else {
            return;
        }
    }
}

// Skips "( … )" with nested parentheses, for clauses the engine accepts but does not use.
void Parser::skipParenthesized() {
    expectSym("(");
    int depth = 1;
    while (depth > 0) {
        if (atEnd() || cur().kind == TokenKind::Invalid) {
            note(")");
            syntaxError();
        }
        if (cur().isSymbol("(")) ++depth;
        else if (cur().isSymbol(")")) --depth;
        advance();
    }
}

// (name [IN | OUT | IN OUT] [NOCOPY] type [:= | DEFAULT expr], …)
std::vector<ast::Parameter> Parser::parseParameters() {
    std::vector<ast::Parameter> params;
    expectSym("(");
    do {
        ast::Parameter p;
        place(p, cur());
        p.name = expectName();
        if (acceptWord("IN")) {
            p.mode = acceptWord("OUT") ? ast::ParamMode::InOut : ast::ParamMode::In;
        } else if (acceptWord("OUT")) {
            p.mode = ast::ParamMode::Out;
        }
        p.nocopy = acceptWord("NOCOPY");
        p.type = parseTypeRef();
        p.defaultValue = parseOptionalDefault();
        params.push_back(std::move(p));
    } while (acceptSym(","));
    expectSym(")");
    return params;
}

// After IS/AS: declarations, then BEGIN … END [name]; or an external (LANGUAGE/EXTERNAL)
// specification, which is accepted and left to the runtime to refuse.
std::unique_ptr<ast::Block> Parser::parseSubprogramBody(const std::string& name, const Token& start,
                                                        bool& isExternal) {
    if (cur().isWord("LANGUAGE") || cur().isWord("EXTERNAL")) {
        isExternal = true;
        while (!atEnd() && !cur().isSymbol(";")) advance();
        expectSym(";");
        return nullptr;
    }
    DepthGuard guard(*this);
    auto block = node<ast::Block>(cur());
    block->decls = parseDeclarations({"BEGIN"});
    parseBlockTail(*block);
    if (!block->endLabel.empty()) checkEndName(tokens_[pos_ - 2], name, start);
    return block;
}

Parser::DeclPtr Parser::parseVariableOrException() {
    const Token& nameToken = cur();
    std::string name = expectName();
    if (acceptWord("EXCEPTION")) {
        auto decl = node<ast::ExceptionDecl>(nameToken);
        decl->name = std::move(name);
        expectSym(";");
        return decl;
    }
    auto decl = node<ast::VariableDecl>(nameToken);
    decl->name = std::move(name);
    decl->constant = acceptWord("CONSTANT");
    decl->type = parseTypeRef();
    if (acceptWord("NOT")) {
        expectWord("NULL");
        decl->notNull = true;
    }
    decl->initial = parseOptionalDefault();
    expectSym(";");
    if (!decl->initial && decl->constant)
        errorAt(nameToken, 322,
                "declaration of a constant '" + decl->name +
                    "' must contain an initialization assignment");
    if (!decl->initial && decl->notNull)
        errorAt(nameToken, 218,
                "a variable declared NOT NULL must have an initialization assignment");
    return decl;
}

Parser::ExprPtr Parser::parseOptionalDefault() {
    if (acceptSym(":=") || acceptWord("DEFAULT")) return parseExpr();
    return nullptr;
}

// A type as written: NUMBER(10,2), VARCHAR2(30 CHAR), pkg.t_rec, emp.ename%TYPE,
// TIMESTAMP(6) WITH TIME ZONE, INTERVAL DAY(2) TO SECOND(6), LONG RAW …
ast::TypeRef Parser::parseTypeRef() {
    ast::TypeRef type;
    place(type, cur());
    std::string first = expectName();
    auto word = [&](std::string_view w) {
        if (!acceptWord(w)) return false;
        first += ' ';
        first += w;
        return true;
    };
    if (first == "LONG") {
        word("RAW");
    } else if (first == "DOUBLE") {
        if (!word("PRECISION")) syntaxError();
    } else if (first == "CHARACTER" || first == "CHAR" || first == "NCHAR") {
        word("VARYING");
    } else if (first == "NATIONAL") {
        if (!word("CHARACTER") && !word("CHAR")) syntaxError();
        word("VARYING");
    } else if (first == "TIMESTAMP") {
        if (atSym("(")) parseTypeParams(type);
        if (word("WITH")) {
            word("LOCAL");
            if (!word("TIME") || !word("ZONE")) syntaxError();
        }
    } else if (first == "INTERVAL") {
        const bool years = word("YEAR");
        if (!years && !word("DAY")) syntaxError();
        if (atSym("(")) parseTypeParams(type);
        if (!word("TO")) syntaxError();
        if (!word(years ? "MONTH" : "SECOND")) syntaxError();
        if (!years && atSym("(")) parseTypeParams(type);
    }
    type.name.push_back(std::move(first));
    while (acceptSym(".")) type.name.push_back(expectAnyName());
    if (type.params.empty() && atSym("(")) parseTypeParams(type);
    if (acceptSym("%")) {
        if (acceptWord("TYPE")) type.attribute = ast::TypeRef::Attribute::Type;
        else {
            expectWord("ROWTYPE");
            type.attribute = ast::TypeRef::Attribute::RowType;
        }
    }
    return type;
}

// (n [BYTE|CHAR]) or (p, s) with * or signed numbers.
void Parser::parseTypeParams(ast::TypeRef& type) {
    expectSym("(");
    do {
        std::string text;
        if (atSym("*")) {
            text = advance().text;
        } else {
            if (atSym("-")) text = advance().text;
            if (cur().kind != TokenKind::Number) {
                note("<a number>");
                syntaxError();
            }
            text += advance().text;
        }
        type.params.push_back(std::move(text));
        if (type.params.size() == 1) {
            if (acceptWord("BYTE")) type.lengthUnit = ast::TypeRef::LengthUnit::Byte;
            else if (acceptWord("CHAR")) type.lengthUnit = ast::TypeRef::LengthUnit::Char;
        }
    } while (acceptSym(","));
    expectSym(")");
}

}  // namespace ruvo::engine::detail
