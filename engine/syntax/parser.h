// Entry points of the PL/SQL parser: text of one unit in, a syntax tree or compile errors out.
// The parser does no name resolution; PLS- errors found here are the syntax-level ones
// (PLS-00103 and the few others a grammar can see). It stops at the first syntax error, as
// the position of the first error is the one the developer acts on.
#pragma once

#include "syntax/ast.h"
#include "syntax/compile_error.h"
#include "syntax/conditional_compilation.h"
#include "values/ora_error.h"

#include <string>
#include <string_view>
#include <vector>

namespace ruvo::engine {

struct ParseResult {
    ast::UnitPtr unit;  // null when errors is not empty
    // Filled whenever the text starts like a CREATE of a PL/SQL unit, even when the body has
    // errors, so the unit can still be stored as invalid.
    ast::UnitHeader header;
    std::vector<CompileError> errors;

    bool ok() const { return unit != nullptr && errors.empty(); }
};

// `text` is one anonymous block, one CREATE [OR REPLACE] [EDITIONABLE|NONEDITIONABLE]
// PROCEDURE | FUNCTION | PACKAGE | PACKAGE BODY | TYPE | TRIGGER statement, or one SQL
// statement. A trailing ";" or "/" line after the unit is allowed. Positions in the result are
// counted in `text` as given.
// Conditional compilation directives are resolved with `settings` first.
ParseResult parseUnit(std::string_view text,
                      const CompilationSettings& settings = CompilationSettings{});

// The source of a stored unit as the catalog keeps it, from the object keyword on (PROCEDURE,
// PACKAGE BODY …, without CREATE); positions in the result count in that source, as
// ALL_SOURCE and USER_ERRORS do.
ParseResult parseStoredUnit(std::string_view source,
                            const CompilationSettings& settings = CompilationSettings{});

// Tokens [from, to) as one PL/SQL expression (an element or field named inside embedded SQL);
// null when they are not exactly one.
ast::ExprPtr parseExpressionTokens(const std::vector<Token>& tokens, std::size_t from,
                                   std::size_t to);

// The error text a client receives for an anonymous block that failed to compile: per error the
// pair "ORA-06550: line L, column C:" and the PLS message, all lines joined by LF.
std::string formatCompileErrors(const std::vector<CompileError>& errors);

// Nesting of blocks, statements and expressions the parser accepts before answering
// PLS-00123 (program too large) instead of exhausting its stack.
inline constexpr int kMaxNestingDepth = 255;
// Chained operators (a || b || c …, a.b.c …) deepen an expression without nesting; past this
// height the parse ends with PLS-00123 as well.
inline constexpr int kMaxExpressionHeight = 2000;

}  // namespace ruvo::engine
