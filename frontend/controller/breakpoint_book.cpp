// Keeping, storing and following the developer's breakpoints.
#include "controller/breakpoint_book.h"

#include "controller/program_units.h"
#include "plsqltext/plsqltext.h"

namespace ruvo::frontend {

QString SavedBreakpoint::sourceKey() const {
    if (owner.isEmpty() && name.isEmpty() && namespaceCd.isEmpty()) return kLocalSourceKey;
    return plsqltext::MakeSourceKey(owner, name, namespaceCd);
}

QString BreakpointIniValue(const SavedBreakpoint& breakpoint) {
    return QStringList{breakpoint.owner,
                       breakpoint.name,
                       breakpoint.namespaceCd,
                       QString::number(breakpoint.line),
                       breakpoint.enabled ? QStringLiteral("1") : QStringLiteral("0"),
                       breakpoint.lineText}
        .join(u',');
}

bool ReadBreakpointIniValue(const QString& value, SavedBreakpoint& breakpoint) {
    QStringList fields = value.split(u',');
    if (fields.size() < 6) return false;
    bool ok = false;
    const qint32 line = fields.at(3).trimmed().toInt(&ok);
    if (!ok || line < 1) return false;
    breakpoint = SavedBreakpoint{};
    breakpoint.owner = fields.at(0).trimmed().toUpper();
    breakpoint.name = fields.at(1).trimmed().toUpper();
    breakpoint.namespaceCd = fields.at(2).trimmed();
    breakpoint.line = line;
    breakpoint.enabled = fields.at(4).trimmed() != u"0";
    breakpoint.lineText = fields.mid(5).join(u',').trimmed();
    return true;
}

int FindSavedBreakpoint(const QList<SavedBreakpoint>& book, const QString& sourceKey, qint32 line) {
    for (int i = 0; i < book.size(); ++i)
        if (book.at(i).line == line && book.at(i).sourceKey() == sourceKey) return i;
    return -1;
}

void KeepBreakpoint(QList<SavedBreakpoint>& book, const SavedBreakpoint& breakpoint) {
    const int index = FindSavedBreakpoint(book, breakpoint.sourceKey(), breakpoint.line);
    if (index >= 0) book[index] = breakpoint;
    else book.append(breakpoint);
}

void FollowLines(QList<SavedBreakpoint>& book, const QString& sourceKey, const QStringList& lines) {
    const auto holds = [&lines](qint32 line, const QString& text) {
        return line >= 1 && line < lines.size() && lines.at(line).trimmed() == text;
    };
    for (SavedBreakpoint& breakpoint : book) {
        if (breakpoint.sourceKey() != sourceKey) continue;
        // A breakpoint kept without its text can only trust its number.
        if (breakpoint.lineText.isEmpty()) {
            breakpoint.verified = breakpoint.line >= 1 && breakpoint.line < lines.size();
            continue;
        }
        breakpoint.verified = false;
        for (qint32 distance = 0; distance <= kFollowReach && !breakpoint.verified; ++distance) {
            for (const qint32 line : {breakpoint.line + distance, breakpoint.line - distance}) {
                if (!holds(line, breakpoint.lineText)) continue;
                breakpoint.line = line;
                breakpoint.verified = true;
                break;
            }
        }
    }
    // Two breakpoints that followed their texts to the same line are one.
    for (int i = book.size() - 1; i > 0; --i)
        if (FindSavedBreakpoint(book, book.at(i).sourceKey(), book.at(i).line) < i)
            book.removeAt(i);
}

}  // namespace ruvo::frontend
