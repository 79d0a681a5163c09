// Which lines of a unit hold code a breakpoint can stop at: the lines where the interpreter
// starts a statement or gives a declared variable its initial value, taken from the parsed
// source so that any unit can be asked before it runs.
#pragma once

#include "syntax/conditional_compilation.h"

#include <set>
#include <string>

namespace ruvo::engine::dbgpkg {

// `text` is an anonymous block as submitted, or a stored unit's source as ALL_SOURCE holds it
// (from its object keyword on, `stored`), its directives resolved with `settings`. Empty when
// the text does not parse.
std::set<int> codeLines(const std::string& text, bool stored, const CompilationSettings& settings);

}  // namespace ruvo::engine::dbgpkg
