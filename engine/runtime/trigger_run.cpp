// Firing a trigger: a frame for its routine called from the frame that ran the DML, the row
// images put into their slots, WHEN checked before the debugger hears of the call, :NEW taken
// back from a BEFORE EACH ROW trigger, and an error turned into what the DML statement reports.
#include "runtime/compiler.h"
#include "runtime/convert.h"
#include "runtime/collection.h"
#include "runtime/session_state.h"
#include "runtime/triggers.h"

#include <optional>

namespace ruvo::engine {

namespace {

// Triggers firing triggers nest at most this deep (Oracle's limit of recursive SQL levels).
constexpr int kMaxTriggerDepth = 50;
thread_local int triggerDepth = 0;

Value rowImage(const TypePtr& type, const std::vector<Value>* row) {
    auto rec = std::make_shared<Record>();
    rec->type = type;
    rec->fields.resize(type->fields.size());
    for (size_t i = 0; row && i < rec->fields.size() && i < row->size(); ++i)
        rec->fields[i] = coerce((*row)[i], *type->fields[i].type);
    return Value::ofRec(std::move(rec));
}

std::string joinedColumns(const std::vector<std::string>* columns) {
    std::string out = ",";
    if (columns)
        for (auto& c : *columns) out += c + ",";
    return out;
}

// The trigger's exception as the DML statement raises it: its lines and the trigger's own
// backtrace, then ORA-04088 naming the trigger. A user-defined exception does not cross the
// statement as itself.
OraError failedTrigger(const RaisedException& raised, const std::string& shown) {
    std::string text = raised.clientText();
    text += "\nORA-04088: error during execution of trigger '" + shown + "'";
    const int code = raised.code == 0 ? 6510 : raised.code;
    const size_t prefix = text.find(": ");
    if (text.rfind("ORA-", 0) == 0 && prefix != std::string::npos) text.erase(0, prefix + 2);
    return OraError(code, text);
}

}  // namespace

void checkTransactionEndAllowed(const ast::SqlStatement& sql) {
    if (triggerDepth == 0) return;
    if (sql.kind == ast::SqlKind::Commit) throw OraError(4092, "cannot COMMIT in a trigger");
    if (sql.kind == ast::SqlKind::Rollback) throw OraError(4092, "cannot ROLLBACK in a trigger");
}

std::optional<std::string> refusedTrigger(SessionState& s, const StoredUnit& trigger) {
    std::unique_ptr<ast::Unit> header = triggerHeader(trigger.source);
    if (!header || !s.sql) return std::nullopt;
    const auto& t = header->as<ast::TriggerUnit>();
    const std::string owner = t.table.size() >= 2 ? t.table[0] : trigger.owner;
    {
        ActingAs as(s, trigger.owner);
        std::optional<std::string> kind = s.sql->relationType(owner, t.table.back());
        if (!kind) return std::string("ORA-00942: table or view does not exist");
        const bool insteadOf = t.timing == ast::TriggerUnit::Timing::InsteadOf;
        if (*kind == "VIEW" && !insteadOf)
            return std::string("ORA-25001: cannot create this trigger type on views");
        if (*kind != "VIEW" && insteadOf)
            return std::string("ORA-25002: cannot create INSTEAD OF triggers on tables");
    }
    CompiledUnitPtr compiled = compileStoredUnit(s, trigger, nullptr);
    for (const CompileError& e : compiled->errors)
        if (e.error.facility == OraError::Facility::ORA &&
            (e.error.code == 4082 || e.error.code == 4084 || e.error.code == 4085))
            return e.error.formatted();
    return std::nullopt;
}

void fireTrigger(SessionState& s, const std::string& owner, const std::string& name,
                 const TriggerFiring& firing) {
    const std::string shown = owner + "." + name;
    CompiledUnitPtr u = findStoredTrigger(s, owner, name);
    if (!u || !u->valid() || !u->trigger || !u->routine)
        throw OraError(4098, "trigger '" + shown + "' is invalid and failed re-validation");
    if (triggerDepth >= kMaxTriggerDepth)
        throw OraError(36, "maximum number of recursive SQL levels (" +
                               std::to_string(kMaxTriggerDepth) + ") exceeded");
    const TriggerCode& code = *u->trigger;
    const Routine& r = *u->routine;

    Frame fr;
    fr.session = &s;
    fr.routine = &r;
    fr.caller = s.top;
    fr.line = r.line;
    ++s.depth;
    ++triggerDepth;
    struct FrameScope {
        SessionState& s;
        Frame* savedTop;
        ValueStack::Mark mark;
        ~FrameScope() {
            s.top = savedTop;
            --s.depth;
            --triggerDepth;
            s.stack.release(mark);
        }
    } scope{s, s.top, {}};
    fr.slots = s.stack.alloc(r.nslots, scope.mark);
    if (code.row) {
        fr.slots[code.newSlot] = rowImage(code.rowType, firing.newRow);
        fr.slots[code.oldSlot] = rowImage(code.rowType, firing.oldRow);
    }
    fr.slots[code.insertingSlot] = Value::ofBool(firing.event == DmlEvent::Insert);
    fr.slots[code.updatingSlot] = Value::ofBool(firing.event == DmlEvent::Update);
    fr.slots[code.deletingSlot] = Value::ofBool(firing.event == DmlEvent::Delete);
    fr.slots[code.setColumnsSlot] = Value::ofStr(joinedColumns(firing.setColumns));
    // A trigger runs with its owner's rights, whoever ran the statement.
    std::optional<ActingAs> definer;
    if (owner != s.currentUser) definer.emplace(s, owner);
    s.top = &fr;

    try {
        if (code.when && code.when->evalCond(fr) != 1) return;
    } catch (const OraError& e) {
        s.capture(e, fr);
        throw failedTrigger(s.pending, shown);
    }
    const Ctl c = s.runBody(fr, *r.body);
    if (c == Ctl::Raise) throw failedTrigger(s.pending, shown);
    if (code.mayChangeNew && firing.newRow) {
        const Record& rec = fr.slots[code.newSlot].rec();
        for (size_t i = 0; i < rec.fields.size() && i < firing.newRow->size(); ++i)
            (*firing.newRow)[i] = rec.fields[i];
    }
}

}  // namespace ruvo::engine
