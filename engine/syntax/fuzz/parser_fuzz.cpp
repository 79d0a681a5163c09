// libFuzzer target for the PL/SQL front end: any bytes must give a unit or compile errors with
// sane positions, never a crash, a hang or a sanitizer report. The script splitter runs on the
// same input, and each unit it finds is parsed as well.
#include "syntax/parser.h"
#include "syntax/script.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(std::string_view text) {
    const ruvo::engine::ParseResult r = ruvo::engine::parseUnit(text);
    if (r.ok()) return;
    if (r.errors.empty() || r.unit) std::abort();
    for (const ruvo::engine::CompileError& e : r.errors)
        if (e.line < 1 || e.column < 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check(text);
    for (const ruvo::engine::ScriptUnit& unit : ruvo::engine::splitScript(text)) check(unit.text);
    return 0;
}
