// How Exec turns one unquoted command line into a program and its arguments.
//
// The front end builds its agents' command lines as "<program folder>/MIREL -DEBUG 60001" without
// quotes, and the program folder may contain spaces. The rule is the one the emulated platform's
// process creator applies to an unquoted program path:
//   - a first token in double quotes is the program, whole;
//   - otherwise every prefix of the line that ends before a blank is tried as the program, shortest
//     first, then the whole line; the first that names an executable file wins. For
//     "/a b/c d/MIREL -DEBUG 60001" that is "/a", "/a b/c", "/a b/c d/MIREL": the third is taken
//     unless one of the shorter ones happens to be an executable file.
// A program name without "/" is looked up in PATH. The rest of the line is split at blanks into
// arguments; double quotes group blanks into one argument and are dropped (no escapes).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace ruvo {

struct SplitProgram {
    QString executable;  // the file to run (resolved)
    QStringList argv;    // argv[0] is the program as written on the line
};

// resolve maps a candidate program as written to the executable file it names, or to an empty
// text when it names none.
using ProgramResolver = std::function<QString(const QString& candidate)>;

std::optional<SplitProgram> SplitCommandLine(const QString& commandLine,
                                             const ProgramResolver& resolve);

// The resolver Exec uses: an executable regular file, relative names with "/" against the current
// directory, bare names through PATH.
QString ResolveExecutable(const QString& candidate);

}  // namespace ruvo
