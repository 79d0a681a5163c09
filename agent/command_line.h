// The agent's command line: "-DEBUG" and the front end's port. The tokeniser is kept free of side
// effects (it hands back the log texts it would write) so its many edge cases can be tested as a
// table; prvGetCommandLine and prvGetContext add the logging and the conversion of the port.
#pragma once

#include <QString>
#include <QStringList>

namespace ruvo::agent {

struct TokenizedCommandLine {
    QStringList tokens;    // the spec's token 1 is tokens[0]
    QStringList problems;  // unclosed quote / unfinished escape, in that order
    bool ok = true;
};

// Spaces separate tokens; a token opened by a double quote keeps its spaces until the closing
// quote; a backslash makes the next character literal; an unescaped quote that is followed by
// anything but a space ends tokenising.
TokenizedCommandLine TokenizeCommandLine(const QString& commandLine);

// Tokenises and writes one log line per problem, one per token ("parameter<n>:<token>") and
// "result:True/False", all tagged "prvGetCommandLine".
bool prvGetCommandLine(const QString& commandLine, QStringList& tokens);

// Checks that token 1 is "-DEBUG" (any case) and converts token 2 to the port. Returns false
// (logging only for a wrong token 1) when the agent was not started by its front end; throws
// ruvo::Error when token 2 is not a 32-bit integer.
bool prvGetContext(const QStringList& tokens, qint32& port);

}  // namespace ruvo::agent
