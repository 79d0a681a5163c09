// The dictionary's record of DML triggers: what each trigger's header declares (table, timing,
// events, UPDATE OF columns, FOLLOWS/PRECEDES) and whether it is enabled, kept beside its source
// in ruvo_objects so that a DML statement finds the triggers of its table with one query, and
// ALL_TRIGGERS can list them.
#pragma once

#include "runtime/catalog.h"
#include "runtime/triggers.h"
#include "sql/database.h"

#include <string>
#include <vector>

namespace ruvo::engine {

enum class TriggerTiming { Before, After, InsteadOf };

struct TriggerEntry {
    std::string owner, name;
    TriggerTiming timing = TriggerTiming::Before;
    bool row = false;  // FOR EACH ROW
    bool onInsert = false, onUpdate = false, onDelete = false;
    std::vector<std::string> updateColumns;      // UPDATE OF …; empty: any column
    std::vector<std::string> follows, precedes;  // "OWNER.NAME"
    bool enabled = true;

    bool firesOn(DmlEvent event, const std::vector<std::string>& setColumns) const;
};

// Records the header of a trigger whose source was stored (created or replaced): its status is
// what the source says (ENABLE/DISABLE). A source whose header cannot be read records nothing.
void recordTrigger(Database& db, const StoredUnit& unit);
void forgetTrigger(Database& db, const std::string& owner, const std::string& name);
// ALTER TRIGGER … ENABLE/DISABLE; false when there is no such trigger.
bool setTriggerEnabled(Database& db, const std::string& owner, const std::string& name,
                       bool enabled);
// The owner and name of every trigger on a table (DROP TABLE drops them).
std::vector<std::pair<std::string, std::string>> triggersOnTable(Database& db,
                                                                 const std::string& owner,
                                                                 const std::string& table);
// The enabled triggers of a table, in firing order: creation order, then FOLLOWS and PRECEDES.
std::vector<TriggerEntry> enabledTriggers(Database& db, const std::string& owner,
                                          const std::string& table);

// The table that holds the records, made when a database lacks it.
extern const char* kTriggerLayout;

}  // namespace ruvo::engine
