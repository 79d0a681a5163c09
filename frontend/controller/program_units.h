// The program-unit table behind the source view: entry 0 is the block being debugged
// ("LOCALSOURCE" during a run), every further entry one stored unit whose source has been
// fetched, in load order. Per-line lists are indexed from 1 like the source lines; index 0 is
// unused so line numbers never need shifting.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace ruvo::frontend {

inline const QString kLocalSourceKey = QStringLiteral("LOCALSOURCE");
inline const QString kEntryPointKey = QStringLiteral("ENTRYPOINT");
inline const QString kVisitedMark = QStringLiteral("A");

struct ProgramUnit {
    QString sourceKey;
    QString namespaceCd;
    QString owner;
    QString progName;
    QStringList lines{QString()};      // lines[i] = line i
    QStringList lineMarks{QString()};  // "A" = the program has stopped there
    QList<qint32> breakpointIds{0};    // > 0 = the agent's breakpoint number
    qint32 arrowLine = 0;

    int lineCount() const { return int(lines.size()) - 1; }
    // Grows the marks and breakpoint ids to the line count; existing values keep their index.
    void SizeLineLists();
};

class ProgramUnitTable {
public:
    ProgramUnitTable() { Clear(); }

    // Back to a single entry 0 with no key and no lines; the arrow entry to 0.
    void Clear();
    // Index of the entry with exactly that key, or -1.
    int FindCachedSource(const QString& key) const;
    // Entry 0 becomes "LOCALSOURCE" with the script's lines (split at CR LF, LF or CR).
    void LoadLocalSource(const QString& scriptText);
    // Appends an entry with that key and no lines; returns its index.
    int Append(const QString& key);

    int count() const { return int(entries_.size()); }
    ProgramUnit& at(int index) { return entries_[index]; }
    const ProgramUnit& at(int index) const { return entries_[index]; }

    int arrowEntry = 0;

private:
    QList<ProgramUnit> entries_;
};

}  // namespace ruvo::frontend
