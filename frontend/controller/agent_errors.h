// What the agents leave in the error file for the front end: the database's message of a failed
// block or a refused logon, and whether a refused logon may succeed when it is tried again.
#pragma once

#include <QString>
#include <QStringList>

namespace ruvo::frontend {

// The error file's lines, without the empty line its final line break leaves; false when the
// file cannot be read.
bool ReadErrMsgLines(QStringList& lines);

// Empties the error file, so that what it holds afterwards was written for the next command.
void ClearErrMsg();

// The number of the first "ORA-nnnnn" in a message, 0 when it has none.
int OraErrorNumber(const QString& message);

// True when a logon refused with this message can succeed later without a change on the user's
// side (the server starting or busy, a dropped connection), and when there is no message at all
// (the logon got no answer). Wrong credentials and anything else do not: a repeated wrong
// password can lock the account.
bool LogonErrorMayPass(const QString& message);

}  // namespace ruvo::frontend
