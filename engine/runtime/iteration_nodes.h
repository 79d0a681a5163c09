// FOR loops with iteration controls: stepped ranges, single or repeated expressions, the
// values, indices or pairs of a collection, each with WHILE and WHEN conditions. The controls
// run one after the other, setting the same iterand(s).
#pragma once

#include "runtime/nodes.h"
#include "syntax/ast.h"

#include <vector>

namespace ruvo::engine {

struct IterationControlCode {
    ast::IterationControl::Kind kind = ast::IterationControl::Kind::Stepped;
    bool reverse = false;
    bool repeat = false;
    XExprPtr low, high, step;  // Stepped; step null for 1
    XExprPtr value;            // Single: the expression; the *_OF kinds: the collection
    XExprPtr whileCondition, whenCondition;
};

struct ForIterationStmt : LoopBase {
    int slot = 0;
    int valueSlot = -1;  // the second iterand of PAIRS OF
    TypePtr type, valueType;
    bool mutableIterand = false;
    std::vector<IterationControlCode> controls;
    Ctl exec(Frame& f) const override;

private:
    enum class Next { Go, EndControl, Leave };
    // One iteration once the iterands are set: WHILE, WHEN, then the body.
    Next iterate(Frame& f, const IterationControlCode& c, Ctl& out) const;
    Next stepped(Frame& f, const IterationControlCode& c, Ctl& out) const;
    Next collection(Frame& f, const IterationControlCode& c, Ctl& out) const;
};

}  // namespace ruvo::engine
