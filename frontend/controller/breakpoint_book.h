// The breakpoints the developer keeps, whether a program runs or not: per unit (owner, name and
// namespace as the debugging interface names it; all three empty for the script being debugged)
// and line, with the line's text so that the breakpoint can find its line again when the unit's
// source has changed since. They live in the settings record and so in TOVRA.INI, one key
// DBG.BREAKPOINTn each, read leniently: an entry that does not read is dropped.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace ruvo::frontend {

struct SavedBreakpoint {
    QString owner;
    QString name;
    QString namespaceCd;
    qint32 line = 0;
    QString lineText;  // the line's text when it was set, blanks around it trimmed
    bool enabled = true;
    bool verified = true;  // false: the unit changed and the line's text was not found again

    // The source key of the unit ("OWNER@@NAME_NS", or LOCALSOURCE for the script).
    QString sourceKey() const;
    bool operator==(const SavedBreakpoint&) const = default;
};

// The INI key prefix; the entries are numbered from 1.
inline const QString kBreakpointKey = QStringLiteral("DBG.BREAKPOINT");
// How many entries the file keeps.
inline constexpr int kMaxSavedBreakpoints = 500;
// How far (in lines, either way) a breakpoint looks for its text when its line changed.
inline constexpr int kFollowReach = 200;

// "OWNER,NAME,NAMESPACE,LINE,ENABLED,TEXT"; the text comes last and may hold commas.
QString BreakpointIniValue(const SavedBreakpoint& breakpoint);
// False when the value does not read as an entry (too few fields, a line that is no number > 0).
bool ReadBreakpointIniValue(const QString& value, SavedBreakpoint& breakpoint);

// Index of the breakpoint of that unit and line, or -1.
int FindSavedBreakpoint(const QList<SavedBreakpoint>& book, const QString& sourceKey, qint32 line);
// Adds the breakpoint, or replaces the one at the same unit and line.
void KeepBreakpoint(QList<SavedBreakpoint>& book, const SavedBreakpoint& breakpoint);

// Moves each breakpoint of the unit to the line that now holds its text (its own line when the text
// is still there, else the nearest line within kFollowReach, below before above at equal
// distance), and marks it unverified when no line holds it. lines[i] is line i (index 0 unused).
void FollowLines(QList<SavedBreakpoint>& book, const QString& sourceKey, const QStringList& lines);

}  // namespace ruvo::frontend
