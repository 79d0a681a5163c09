// What conditional compilation needs from the compiling session: its PLSQL_CCFLAGS, its
// schema, and the static constants of the packages it can see.
#pragma once

#include "syntax/conditional_compilation.h"

namespace ruvo::engine {

struct SessionState;

CompilationSettings compilationSettings(SessionState& s);

}  // namespace ruvo::engine
