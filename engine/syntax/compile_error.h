// One compiler diagnostic: where it was found and the PLS error.
#pragma once

#include "values/ora_error.h"

namespace ruvo::engine {

// The message may span several lines (PLS-00103 lists the expected symbols after a blank line);
// they are joined by LF.
struct CompileError {
    int line = 1;
    int column = 1;
    OraError error;
};

}  // namespace ruvo::engine
