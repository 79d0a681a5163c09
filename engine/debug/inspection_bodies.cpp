// Native bodies that look into the paused target: source, backtrace, variables and EXECUTE.
// Each hands its work to the target's own thread (runOnTarget), so the program's frames are
// only ever touched by the thread that runs it.
#include "body_support.h"
#include "emulator_choices.h"
#include "frame_view.h"
#include "listings.h"

#include "runtime/collection.h"
#include "runtime/debug_access.h"
#include "runtime/program.h"
#include "runtime/session_state.h"

#include <cctype>

namespace ruvo::engine::dbgpkg {

namespace {

constexpr int kBogusFrame = 1;
constexpr int kNoSuchObject = 3;
constexpr int kUnknownType = 4;
constexpr int kIllegalValue = 5;
constexpr int kIllegalNull = 6;
constexpr int kValueMalformed = 7;
constexpr int kOther = 8;
constexpr int kNameIncomplete = 11;
constexpr int kIndexedTable = 18;
constexpr int kIllegalIndex = 19;
constexpr int kNullValue = 32;
constexpr int kNullCollection = 40;
constexpr size_t kVc2TableWidth = 90;

// ---- source ----------------------------------------------------------------------------------

struct FrameSource {
    bool found = false;
    std::string text;
    int line = 0;
};

// Source of the frame by number (0 = the current one).
FrameSource frameSource(SessionDebug& sd, int frameNumber) {
    FrameSource src;
    runOnTarget(sd, [&](SessionState& s) {
        if (Frame* f = frameByNumber(s, frameNumber)) {
            src.found = true;
            src.text = f->routine->unit->source;
            src.line = f->line;
        }
    });
    return src;
}

// Cuts to at most `width` bytes without splitting a UTF-8 character.
std::string clip(const std::string& s, size_t width) {
    if (s.size() <= width) return s;
    size_t end = width;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    return s.substr(0, end);
}

Value sourceTable(const TypePtr& type, const FrameSource& src, std::optional<int> first,
                  std::optional<int> last) {
    Value table = makeEmptyCollection(type);
    if (!src.found) return table;
    std::vector<std::string> lines = sourceLines(src.text);
    const int from = std::max(first.value_or(1), 1);
    const int to = std::min(last.value_or(int(lines.size())), int(lines.size()));
    Collection& c = table.mutableColl();
    for (int k = from; k <= to; ++k)
        c.set(CollKey{false, k, {}}, Value::ofStr(clip(lines[size_t(k - 1)], kVc2TableWidth)));
    return table;
}

void showSource(Frame& f, Value* p, Value&) {
    SessionDebug& sd = debugOf(f);
    FrameSource src = frameSource(sd, 0);
    if (f.routine->params.size() == 3) {
        p[2] = sourceTable(paramType(f, 2), src, intArg(p[0]), intArg(p[1]));
        return;
    }
    // first, last, window, print_arrow, buffer, buflen, pieces
    sd.morePieces.clear();
    std::string text;
    if (src.found)
        text = numberedListing(sourceLines(src.text), intArg(p[0]).value_or(1),
                               intArg(p[1]).value_or(INT32_MAX), intArg(p[2]).value_or(-1),
                               src.line, intArg(p[3]).value_or(0) != 0);
    std::vector<std::string> pieces = cutPieces(text, intArg(p[5]).value_or(int(text.size())));
    p[4] = pieces.empty() ? Value() : Value::ofStr(pieces.front());
    p[6] = Value::ofInt(pieces.size() > 1 ? int(pieces.size()) : 0);
    if (pieces.size() > 1) sd.morePieces.assign(pieces.begin() + 1, pieces.end());
}

void getMoreSource(Frame& f, Value* p, Value&) {
    SessionDebug& sd = debugOf(f);
    std::optional<int> piece = intArg(p[2]);
    if (!piece || *piece < 2 || size_t(*piece - 2) >= sd.morePieces.size()) {
        p[0] = Value();
        return;
    }
    p[0] = Value::ofStr(sd.morePieces[size_t(*piece - 2)]);
}

void showFrameSource(Frame& f, Value* p, Value&) {
    std::optional<int> frame = intArg(p[3]);
    FrameSource src = frame && *frame >= 1 ? frameSource(debugOf(f), *frame) : FrameSource{};
    p[2] = sourceTable(paramType(f, 2), src, intArg(p[0]), intArg(p[1]));
}

// ---- backtrace -------------------------------------------------------------------------------

void printBacktrace(Frame& f, Value* p, Value&) {
    std::vector<Place> frames;
    runOnTarget(debugOf(f), [&](SessionState& s) { frames = backtrace(s); });
    if (!paramIsRecord(f, 0) && paramType(f, 0)->kind != TKind::Coll) {
        p[0] = Value::ofStr(backtraceListing(frames));
        return;
    }
    const TypePtr& type = paramType(f, 0);
    Value table = makeEmptyCollection(type);
    Collection& c = table.mutableColl();
    for (size_t k = 0; k < frames.size(); ++k)
        c.set(CollKey{false, int64_t(k + 1), {}}, programInfo(type->element, frames[k]));
    p[0] = std::move(table);
}

// ---- values ----------------------------------------------------------------------------------

int readStatus(debug::VarStatus st) {
    switch (st) {
    case debug::VarStatus::Ok: return 0;
    case debug::VarStatus::UnknownName: return kNoSuchObject;
    case debug::VarStatus::NullCollection: return kNullCollection;
    case debug::VarStatus::IllegalIndex: return kIllegalIndex;
    case debug::VarStatus::WholeCollection: return kIndexedTable;
    case debug::VarStatus::WholeRecord: return kNameIncomplete;
    case debug::VarStatus::BadValue: return kUnknownType;
    }
    return kOther;
}

// A stored unit's values are the debugger's to read or change when it owns the unit or holds
// DEBUG on it (or DEBUG ANY PROCEDURE); the block of the session it attached to is.
bool mayInspect(SessionState& s, const Frame& fr, const std::string& debugger) {
    const UnitInfo& u = *fr.routine->unit;
    return u.anonymous || u.owner == debugger ||
           s.catalog->hasObjectPrivilege(debugger, u.owner, u.name, "DEBUG");
}

// The frame a value call addresses: by number, or a package's instance by handle. A unit the
// debugger may not inspect is no object to it.
Frame* addressed(SessionState& s, const Value* frameNumber, const Value* handle,
                 const std::string& user, const std::string& debugger, int& rc) {
    if (frameNumber) {
        Frame* fr = frameByNumber(s, intArg(*frameNumber).value_or(-1));
        if (!fr) {
            rc = kBogusFrame;
        } else if (!mayInspect(s, *fr, debugger)) {
            rc = kNoSuchObject;
            return nullptr;
        }
        return fr;
    }
    std::string owner = textArg(field(*handle, "OWNER"));
    Frame* fr = packageFrame(s, owner.empty() ? user : owner, textArg(field(*handle, "NAME")));
    if (!fr || !mayInspect(s, *fr, debugger)) {
        rc = kNoSuchObject;
        return nullptr;
    }
    return fr;
}

std::string targetUser(SessionDebug& sd) {
    if (!sd.attached) return std::string();
    std::lock_guard lock(sd.attached->m);
    return sd.attached->user;
}

void getValue(Frame& f, Value* p, Value& result) {
    SessionDebug& sd = debugOf(f);
    const bool byHandle = paramIsRecord(f, 1);
    const std::string name = textArg(p[0]), format = textArg(p[3]), user = targetUser(sd);
    int rc = byHandle ? kNoSuchObject : kBogusFrame;
    std::optional<std::string> text;
    runOnTarget(sd, [&](SessionState& s) {
        Frame* fr = addressed(s, byHandle ? nullptr : &p[1], byHandle ? &p[1] : nullptr, user,
                              f.session->user, rc);
        if (!fr) return;
        debug::VarRead r = debug::readVariable(*fr, name);
        rc = readStatus(r.status);
        if (rc != 0) return;
        text = scalarText(r.value, format);
        if (!text) rc = kNullValue;
    });
    p[2] = textValue(text);
    result = Value::ofInt(rc);
}

std::string trimmed(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    size_t k = 0;
    while (k < s.size() && std::isspace(static_cast<unsigned char>(s[k]))) ++k;
    return s.substr(k);
}

int errorNumber(const std::string& error) {
    return error.rfind("ORA-", 0) == 0 ? std::atoi(error.c_str() + 4) : 0;
}

// Result of running "target := value;" in the frame's scope.
int assignmentStatus(const RunResult& r, const std::string& value) {
    if (r.ok) return 0;
    std::string upperValue = trimmed(value);
    for (char& c : upperValue) c = char(std::toupper(static_cast<unsigned char>(c)));
    const bool nullValue = upperValue == "NULL" || upperValue == "NULL;";
    switch (errorNumber(r.error)) {
    case 6550:
        if (r.error.find("PLS-00201") != std::string::npos ||
            r.error.find("PLS-00302") != std::string::npos)
            return kNoSuchObject;
        if (r.error.find("PLS-00363") != std::string::npos) return kIllegalValue;
        return nullValue ? kIllegalNull : kValueMalformed;
    case 6502: return nullValue ? kIllegalNull : kIllegalValue;
    case 6531: return kNullCollection;
    case 6532:
    case 6533:
    case 1403: return kIllegalIndex;
    default: return kOther;
    }
}

void setValue(Frame& f, Value* p, Value& result) {
    SessionDebug& sd = debugOf(f);
    const bool byHandle = paramIsRecord(f, 0);
    const std::string statement = trimmed(textArg(p[1])), user = targetUser(sd);
    const size_t assign = statement.find(":=");
    if (assign == std::string::npos) {
        result = Value::ofInt(kValueMalformed);
        return;
    }
    const std::string target = trimmed(statement.substr(0, assign)),
                      value = statement.substr(assign + 2);
    int rc = byHandle ? kNoSuchObject : kBogusFrame;
    runOnTarget(sd, [&](SessionState& s) {
        Frame* fr = addressed(s, byHandle ? nullptr : &p[0], byHandle ? &p[0] : nullptr, user,
                              f.session->user, rc);
        if (!fr) return;
        debug::VarRead current = debug::readVariable(*fr, target);
        if (current.status != debug::VarStatus::Ok &&
            current.status != debug::VarStatus::IllegalIndex) {
            rc = readStatus(current.status);
            return;
        }
        std::string block = "BEGIN " + statement + (statement.back() == ';' ? "" : ";") + " END;";
        rc = assignmentStatus(debug::executeInFrame(*fr, block), value);
    });
    result = Value::ofInt(rc);
}

void getIndexes(Frame& f, Value* p, Value& result) {
    SessionDebug& sd = debugOf(f);
    const bool byHandle = p[1].isNull();
    const std::string name = textArg(p[0]), user = targetUser(sd);
    int rc = byHandle ? kNoSuchObject : kBogusFrame;
    std::vector<int64_t> keys;
    runOnTarget(sd, [&](SessionState& s) {
        Frame* fr = addressed(s, byHandle ? nullptr : &p[1], byHandle ? &p[2] : nullptr, user,
                              f.session->user, rc);
        if (!fr) return;
        debug::VarRead r = debug::readVariable(*fr, name);
        if (r.status != debug::VarStatus::WholeCollection) {
            rc = r.status == debug::VarStatus::Ok ? kUnknownType : readStatus(r.status);
            return;
        }
        rc = 0;
        r.value.coll().forEach([&](const CollKey& k, const Value&) {
            if (!k.isStr) keys.push_back(k.i);
        });
    });
    Value table = makeEmptyCollection(paramType(f, 3));
    for (size_t k = 0; k < keys.size(); ++k)
        table.mutableColl().set(CollKey{false, int64_t(k + 1), {}}, Value::ofInt(int32_t(keys[k])));
    p[3] = std::move(table);
    result = Value::ofInt(rc);
}

// ---- execute ---------------------------------------------------------------------------------

// SQL statements run as a one-statement block.
std::string asBlock(const std::string& what) {
    std::string t = trimmed(what);
    std::string head;
    for (char c : t.substr(0, 8)) head += char(std::toupper(static_cast<unsigned char>(c)));
    if (head.rfind("DECLARE", 0) == 0 || head.rfind("BEGIN", 0) == 0 || head.rfind("<<", 0) == 0)
        return what;
    if (!t.empty() && t.back() == ';') t.pop_back();
    return "BEGIN " + t + "; END;";
}

void execute(Frame& f, Value* p, Value&) {
    const std::string what = asBlock(textArg(p[0]));
    const bool bindResults = intArg(p[2]).value_or(0) != 0;
    bool ran = false;
    RunResult r;
    Value results;
    runOnTarget(debugOf(f), [&](SessionState& s) {
        Frame* top = debug::frameAt(s, 0);
        if (!top) return;
        ran = true;
        // :1 of the executed text is the results collection, not a bind of the program.
        Value none = makeEmptyCollection(types::dbmsDebugVc2Coll());
        none.mutableColl().atomicNull = true;
        std::vector<Bind> binds{Bind{"1", none}};
        std::vector<Bind>* saved = s.binds;
        s.binds = bindResults ? &binds : nullptr;
        r = debug::executeInFrame(*top, what);
        s.binds = saved;
        results = std::move(binds[0].value);
    });
    if (!ran) raisePackageException();  // no_target_program
    if (!r.ok) {
        p[4] = Value::ofStr(r.error);
        return;
    }
    p[4] = Value();
    if (bindResults) p[3] = std::move(results);
}

}  // namespace

void addInspectionBodies(NativePackage& pkg) {
    pkg.bodies["SHOW_SOURCE"] = showSource;
    pkg.bodies["GET_MORE_SOURCE"] = getMoreSource;
    pkg.bodies["SHOW_FRAME_SOURCE"] = showFrameSource;
    pkg.bodies["PRINT_BACKTRACE"] = printBacktrace;
    pkg.bodies["GET_VALUE"] = getValue;
    pkg.bodies["SET_VALUE"] = setValue;
    pkg.bodies["GET_INDEXES"] = getIndexes;
    pkg.bodies["EXECUTE"] = execute;
}

}  // namespace ruvo::engine::dbgpkg
