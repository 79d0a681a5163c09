// GOTO label: control travels outwards as Ctl::Goto until the statement sequence that holds
// the label (see XStmtList::run); the compiler has checked that one encloses the GOTO.
#pragma once

#include "runtime/program.h"

namespace ruvo::engine {

struct GotoStmt : XStmt {
    int labelId = 0;
    Ctl exec(Frame& f) const override {
        f.gotoLabel = labelId;
        return Ctl::Goto;
    }
};

}  // namespace ruvo::engine
