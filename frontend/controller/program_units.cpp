// The table only holds data; the source view draws it and the controller fills it.
#include "controller/program_units.h"

#include "util/script_files.h"

namespace ruvo::frontend {

void ProgramUnit::SizeLineLists() {
    lineMarks.resize(lines.size());
    breakpointIds.resize(lines.size());
}

void ProgramUnitTable::Clear() {
    entries_.clear();
    entries_.append(ProgramUnit());
    arrowEntry = 0;
}

int ProgramUnitTable::FindCachedSource(const QString& key) const {
    for (int i = 0; i < entries_.size(); ++i)
        if (entries_.at(i).sourceKey == key) return i;
    return -1;
}

void ProgramUnitTable::LoadLocalSource(const QString& scriptText) {
    ProgramUnit& local = entries_[0];
    local.sourceKey = kLocalSourceKey;
    local.lines = QStringList{QString()};
    if (!scriptText.isEmpty()) local.lines += SplitLines(scriptText);
    local.SizeLineLists();
}

int ProgramUnitTable::Append(const QString& key) {
    ProgramUnit unit;
    unit.sourceKey = key;
    entries_.append(unit);
    return int(entries_.size()) - 1;
}

}  // namespace ruvo::frontend
