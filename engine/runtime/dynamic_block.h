// Dynamic anonymous blocks (EXECUTE IMMEDIATE, DBMS_SQL) run with their placeholders bound by
// name to values the caller holds.
#pragma once

#include "runtime/program.h"
#include "runtime/session.h"
#include "runtime/types.h"

#include <memory>
#include <string>
#include <vector>

namespace ruvo::engine {

struct CompiledUnit;

// Runs the block with `binds` as the session's binds (the block's assignments land in them),
// compiling it first when `compiled` is empty, its placeholders typed by `bindTypes` (or, when
// that is empty, by the binds' values). ORA-06550 when it does not compile.
Ctl runDynamicBlock(Frame& f, std::vector<Bind>& binds, const std::vector<TypePtr>& bindTypes,
                    const std::shared_ptr<ast::Unit>& unit, const std::string& text,
                    std::shared_ptr<CompiledUnit>& compiled);

}  // namespace ruvo::engine
