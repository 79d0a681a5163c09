// The variables and parameters a line of PL/SQL source can see, found from the text alone: the
// declarations of the enclosing blocks (DECLARE sections, the declarative parts of subprograms and
// of a package body) and the parameters of the enclosing subprograms. It reads the words of the
// source outside comments and strings and follows the blocks by their opening and closing words,
// so it needs no full parse and never fails: a text it does not understand gives fewer names.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace ruvo::frontend {

struct ScopedName {
    QString name;          // upper case, as DBMS_DEBUG takes a variable's name
    qint32 line = 0;       // where it is declared
    bool package = false;  // declared at the package body's (or specification's) own level
    friend bool operator==(const ScopedName&, const ScopedName&) = default;
};

// The names in scope at `line` of the source (lines[i] = line i, index 0 unused), innermost
// block last; a name declared again in an inner block hides the outer one.
QList<ScopedName> NamesInScope(const QStringList& lines, qint32 line);

}  // namespace ruvo::frontend
