// DML triggers as the runtime runs them. A trigger compiles like an anonymous block whose outer
// scope holds the row images (:NEW, :OLD under their REFERENCING names) and the event flags
// (INSERTING, UPDATING, DELETING) as slots of its routine; the SQL layer decides which triggers
// a statement fires and hands each firing its row, which fireTrigger puts into those slots.
//
// A trigger's frame is called from the frame that ran the DML (none for top-level SQL), so the
// debugger steps into it like into a procedure, in the trigger namespace.
#pragma once

#include "runtime/program.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ruvo::engine {

struct SessionState;

enum class DmlEvent { Insert, Update, Delete };

// How a compiled trigger is fired: the slots the firing fills, and its WHEN condition.
struct TriggerCode {
    bool row = false;           // FOR EACH ROW (or INSTEAD OF)
    bool mayChangeNew = false;  // BEFORE EACH ROW: :NEW goes back into the row
    int newSlot = -1, oldSlot = -1;
    int insertingSlot = -1, updatingSlot = -1, deletingSlot = -1;
    int setColumnsSlot = -1;  // ",A,B," : the columns an UPDATE sets, for UPDATING('A')
    TypePtr rowType;          // the table's row
    XExprPtr when;            // WHEN (condition), evaluated in the trigger's frame
};

// One firing: the event, and for a row trigger the row images in the table's column order.
struct TriggerFiring {
    DmlEvent event = DmlEvent::Insert;
    const std::vector<std::string>* setColumns = nullptr;  // UPDATE: the columns it sets
    std::vector<Value>* newRow = nullptr;  // INSERT, UPDATE; a BEFORE row trigger may change it
    const std::vector<Value>* oldRow = nullptr;  // UPDATE, DELETE
};

// Where a trigger's PL/SQL block starts in its source (the DECLARE or BEGIN at the top level,
// after the header), or the source's size when there is none.
size_t triggerBlockOffset(const std::string& source);

// The header of a trigger's source (a TriggerUnit with an empty body), read even when the body
// has errors; null when the header itself cannot be read.
std::unique_ptr<ast::Unit> triggerHeader(const std::string& source);

// Why CREATE TRIGGER refuses the trigger (its table does not exist; it uses :NEW or :OLD as
// its kind of trigger may not), as the client's error text; nothing when it may be stored.
std::optional<std::string> refusedTrigger(SessionState& s, const StoredUnit& trigger);

// Runs trigger OWNER.NAME, compiling it on first use. Errors come back as OraError: ORA-04098
// for a trigger that does not compile; ORA-00036 past the nesting limit of triggers firing
// triggers; and an error the trigger raised, with the trigger's ORA-06512 line and ORA-04088.
void fireTrigger(SessionState& s, const std::string& owner, const std::string& name,
                 const TriggerFiring& firing);

// ORA-04092 when COMMIT or ROLLBACK (`sql`) would end the transaction while a trigger runs:
// the triggering statement is still going on.
void checkTransactionEndAllowed(const ast::SqlStatement& sql);

}  // namespace ruvo::engine
