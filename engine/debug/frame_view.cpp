// Frames and values of the paused target; see frame_view.h.
#include "frame_view.h"

#include "runtime/compiler.h"
#include "runtime/convert.h"
#include "runtime/debug_access.h"
#include "runtime/session_state.h"
#include "values/functions.h"

namespace ruvo::engine::dbgpkg {

Place placeOf(const Frame& frame) {
    debug::FrameInfo info = debug::describeFrame(frame);
    Place p;
    p.anonymous = info.anonymous;
    p.owner = info.owner;
    p.name = info.name;
    p.ns = info.ns;
    p.type = info.type;
    p.line = info.line;
    // A stored procedure's own body is its top level: no entry point beyond the unit.
    bool packaged = info.type == UnitType::Package || info.type == UnitType::PackageBody ||
                    info.type == UnitType::Type || info.type == UnitType::TypeBody;
    if (!(info.entry == info.name && !packaged && !info.anonymous)) p.entry = info.entry;
    return p;
}

Frame* frameByNumber(SessionState& s, int number) {
    int depth = debug::stackDepth(s);
    if (number == 0) return debug::frameAt(s, 0);
    if (number < 1 || number > depth) return nullptr;
    return debug::frameAt(s, depth - number);
}

std::vector<Place> backtrace(SessionState& s) {
    std::vector<Place> out;
    for (Frame* f = s.top; f; f = f->caller) out.insert(out.begin(), placeOf(*f));
    return out;
}

std::optional<std::string> scalarText(const Value& v, const std::string& format) {
    switch (v.kind()) {
    case VKind::Null: return std::nullopt;
    case VKind::Bool: return std::string(v.asBool() ? "TRUE" : "FALSE");
    case VKind::Date:
        if (!format.empty()) return toChar(v.asDate(), format);
        return strOf(v);
    default: {
        std::string text = strOf(v);
        if (text.empty()) return std::nullopt;
        return text;
    }
    }
}

Frame* packageFrame(SessionState& s, const std::string& owner, const std::string& name) {
    CompiledUnitPtr unit;
    try {
        unit = findStoredUnit(s, owner, name);
    } catch (const OraError&) {
        return nullptr;
    }
    if (!unit || !unit->package) return nullptr;
    size_t id = size_t(unit->package->id);
    if (id >= s.packages.size() || !s.packages[id] || !s.packages[id]->initialised) return nullptr;
    return &s.packages[id]->frame;
}

}  // namespace ruvo::engine::dbgpkg
