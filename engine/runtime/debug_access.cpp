// Frame inspection for the debugger; see debug_access.h.
#include "runtime/compilation_settings.h"
#include "runtime/debug_access.h"

#include "runtime/compiler.h"
#include "runtime/nodes.h"
#include "runtime/session_state.h"
#include "syntax/parser.h"

#include <cctype>

namespace ruvo::engine::debug {

int stackDepth(const SessionState& s) {
    int n = 0;
    for (const Frame* f = s.top; f; f = f->caller) ++n;
    return n;
}

Frame* frameAt(SessionState& s, int index) {
    if (index < 0) return nullptr;
    Frame* f = s.top;
    for (; f && index > 0; --index) f = f->caller;
    return f;
}

FrameInfo describeFrame(const Frame& f) {
    const UnitInfo& u = *f.routine->unit;
    FrameInfo info;
    info.anonymous = u.anonymous;
    info.owner = u.owner;
    info.name = u.name;
    info.entry = f.routine->name;
    info.type = u.type;
    info.ns = u.ns;
    info.line = f.line;
    return info;
}

namespace {

// One step of a variable path: a name, a field, or an index.
struct Step {
    enum Kind { Field, Index } kind = Field;
    std::string name;
    bool strKey = false;
    std::string key;
};

bool parsePath(std::string_view p, std::string& head, std::vector<Step>& steps) {
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < p.size() && std::isspace(static_cast<unsigned char>(p[i]))) ++i;
    };
    auto ident = [&](std::string& out) {
        skipBlanks();
        if (i < p.size() && p[i] == '"') {
            size_t end = p.find('"', i + 1);
            if (end == std::string_view::npos) return false;
            out = std::string(p.substr(i + 1, end - i - 1));
            i = end + 1;
            return !out.empty();
        }
        size_t start = i;
        while (i < p.size() && (std::isalnum(static_cast<unsigned char>(p[i])) || p[i] == '_' ||
                                p[i] == '$' || p[i] == '#'))
            ++i;
        if (i == start) return false;
        out.clear();
        for (size_t k = start; k < i; ++k)
            out += char(std::toupper(static_cast<unsigned char>(p[k])));
        return true;
    };
    // A trigger's row images may be named as its code names them, :NEW.column.
    skipBlanks();
    if (i < p.size() && p[i] == ':') ++i;
    if (!ident(head)) return false;
    while (true) {
        skipBlanks();
        if (i == p.size()) return true;
        Step st;
        if (p[i] == '.') {
            ++i;
            if (!ident(st.name)) return false;
        } else if (p[i] == '(') {
            ++i;
            skipBlanks();
            st.kind = Step::Index;
            if (i < p.size() && p[i] == '\'') {
                st.strKey = true;
                ++i;
                while (i < p.size()) {
                    if (p[i] == '\'') {
                        if (i + 1 < p.size() && p[i + 1] == '\'') {
                            st.key += '\'';
                            i += 2;
                            continue;
                        }
                        break;
                    }
                    st.key += p[i++];
                }
                if (i == p.size()) return false;
                ++i;
            } else {
                size_t start = i;
                if (i < p.size() && (p[i] == '-' || p[i] == '+')) ++i;
                while (i < p.size() && std::isdigit(static_cast<unsigned char>(p[i]))) ++i;
                st.key = std::string(p.substr(start, i - start));
                if (st.key.empty() || st.key == "-" || st.key == "+") return false;
            }
            skipBlanks();
            if (i == p.size() || p[i] != ')') return false;
            ++i;
        } else {
            return false;
        }
        steps.push_back(std::move(st));
    }
}

// The variable named `name` visible in f: its own routine first (latest declaration at or
// before the current line), then the enclosing routines and the package instance.
Value* findVariable(Frame& f, const std::string& name, TypePtr& type) {
    for (Frame* fr = &f; fr; fr = fr->up) {
        const VarInfo* best = nullptr;
        for (const VarInfo& v : fr->routine->vars)
            if (v.name == name && (fr != &f || v.firstLine <= f.line || !best)) best = &v;
        if (best) {
            type = best->type;
            return &fr->slots[best->slot];
        }
    }
    return nullptr;
}

struct Target {
    VarStatus status = VarStatus::Ok;
    Value* value = nullptr;      // record field or variable
    Collection* coll = nullptr;  // element access: the collection and the key
    CollKey key;
    TypePtr type;
};

// Walks the path; for writing, records and collections on the way are made unshared.
Target resolve(Frame& f, std::string_view path, bool forWrite) {
    Target t;
    std::string head;
    std::vector<Step> steps;
    if (!parsePath(path, head, steps)) {
        t.status = VarStatus::UnknownName;
        return t;
    }
    t.value = findVariable(f, head, t.type);
    if (!t.value) {
        t.status = VarStatus::UnknownName;
        return t;
    }
    for (const Step& st : steps) {
        if (t.coll) {
            // Stepping into an element that is itself a record or collection.
            Value* inner = t.coll->slot(t.key, false);
            if (!inner) {
                t.status = VarStatus::UnknownName;
                return t;
            }
            t.value = inner;
            t.coll = nullptr;
        }
        Value& v = *t.value;
        if (st.kind == Step::Field) {
            if (v.kind() != VKind::Rec) {
                t.status = VarStatus::UnknownName;
                return t;
            }
            int idx = v.rec().type->fieldIndex(st.name);
            if (idx < 0) {
                t.status = VarStatus::UnknownName;
                return t;
            }
            Record& r = forWrite ? v.mutableRec() : const_cast<Record&>(v.rec());
            t.type = r.type->fields[size_t(idx)].type;
            t.value = &r.fields[size_t(idx)];
            continue;
        }
        if (v.kind() != VKind::Coll) {
            t.status = VarStatus::UnknownName;
            return t;
        }
        if (v.coll().atomicNull) {
            t.status = VarStatus::NullCollection;
            return t;
        }
        Collection& c = forWrite ? v.mutableColl() : const_cast<Collection&>(v.coll());
        CollKey k;
        if (c.stringKeys()) {
            k.isStr = true;
            k.s = st.key;
        } else {
            if (st.strKey) {
                t.status = VarStatus::IllegalIndex;
                return t;
            }
            k.i = std::atoll(st.key.c_str());
        }
        t.coll = &c;
        t.key = std::move(k);
        t.type = c.type->element;
    }
    return t;
}

}  // namespace

VarRead readVariable(Frame& f, std::string_view path) {
    VarRead r;
    Target t = resolve(f, path, false);
    r.status = t.status;
    if (t.status != VarStatus::Ok) return r;
    if (t.coll) {
        if (!t.coll->exists(t.key)) {
            r.status = VarStatus::IllegalIndex;
            return r;
        }
        r.value = t.coll->get(t.key);
    } else {
        r.value = *t.value;
    }
    if (r.value.kind() == VKind::Coll) r.status = VarStatus::WholeCollection;
    if (r.value.kind() == VKind::Rec) r.status = VarStatus::WholeRecord;
    return r;
}

VarStatus assignVariable(Frame& f, std::string_view path, const Value& value) {
    Target t = resolve(f, path, true);
    if (t.status != VarStatus::Ok) return t.status;
    try {
        Value v = t.type ? coerce(value, *t.type) : value;
        if (t.coll) {
            if (t.coll->kind() != CollKind::Assoc && !t.coll->exists(t.key))
                return VarStatus::IllegalIndex;
            t.coll->set(t.key, std::move(v));
        } else {
            *t.value = std::move(v);
        }
    } catch (const OraError&) {
        return VarStatus::BadValue;
    }
    return VarStatus::Ok;
}

RunResult executeInFrame(Frame& f, std::string_view blockText) {
    RunResult res;
    SessionState& s = *f.session;
    ParseResult pr = parseUnit(blockText, compilationSettings(s));
    if (!pr.ok() || pr.unit->kind != ast::UnitKind::AnonymousBlock) {
        res.ok = false;
        res.error = pr.errors.empty()
                        ? "ORA-06550: line 1, column 1:\nPLS-00103: not an anonymous block"
                        : formatDiagnostics(pr.errors);
        return res;
    }
    std::shared_ptr<ast::Unit> tree(std::move(pr.unit));
    CompiledUnitPtr cu = compileBlockInFrame(s, tree, std::string(blockText), f);
    if (!cu->valid()) {
        res.ok = false;
        res.error = formatDiagnostics(cu->errors);
        return res;
    }
    // The debugger's own block must not fire debug events back into the debugger.
    DebugHook* hook = s.hook.exchange(nullptr);
    Ctl c = callRoutine(f, *cu->routine, &f, nullptr, 0);
    s.hook.store(hook);
    if (c == Ctl::Raise) {
        res.ok = false;
        res.error = s.pending.clientText();
    }
    return res;
}

}  // namespace ruvo::engine::debug
