// Entry points of the PL/SQL parser: text of one unit in, a syntax tree or compile errors out.
// The parser does no name resolution; PLS- errors found here are the syntax-level ones
// (PLS-00103 and the few others a grammar can see). It stops at the first syntax error, as
// the position of the first error is the one the developer acts on.
#pragma once

#include "syntax/ast.h"
#include "values/ora_error.h"

#include <string>
#include <string_view>
#include <vector>

namespace ruvo::engine {

// One compiler diagnostic: where it was found and the PLS error. The message may span several
// lines (PLS-00103 lists the expected symbols after a blank line); they are joined by LF.
struct CompileError {
    int line = 1;
    int column = 1;
    OraError error;
};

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
ParseResult parseUnit(std::string_view text);

// The source of a stored unit as the catalog keeps it, from the object keyword on (PROCEDURE,
// PACKAGE BODY …, without CREATE); positions in the result count in that source, as
// ALL_SOURCE and USER_ERRORS do.
ParseResult parseStoredUnit(std::string_view source);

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
