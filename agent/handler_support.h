// The pieces every command handler shares: the one error trap (log under the command's name, status
// "ERR"), replies sent with every error ignored, the bind parameters a handler adds and removes
// again, and the readings of received fields and returned values the handlers agree on. A
// database NULL arrives as a null value (or an empty text) and becomes an empty field.
#pragma once

#include "handlers.h"
#include "log/log.h"
#include "oracle/database.h"
#include "protocol/protocol.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace ruvo::agent {

// The text an error trap logs for a caught error: the description of the system's and the
// database's errors, what() of anything else.
QString ErrorDescription(const std::exception& error);
// The number of the system's and the database's errors, 0 for anything else.
qint32 ErrorNumber(const std::exception& error);

// Runs body in the handler's error trap: an error is logged with the tag and its description, and
// the status becomes "ERR".
template <typename Body> void RunTrapped(const QString& tag, QString& status, Body&& body) {
    try {
        body();
    } catch (const std::exception& error) {
        WriteLog(tag, ErrorDescription(error));
        status = protocol::status::ERR;
    }
}

// Joins the fields and sends them; an over-long reply or a lost connection is ignored.
void SendReply(ReplyChannel& channel, const QList<QVariant>& fields);
// The frame "DATA", empty field, that tells the front end a long command is still working.
void SendProgress(ReplyChannel& channel);

// Runs one statement on the session and answers RE_RESULT, name, status.
QString ExecuteAndReply(ReplyChannel& channel, const QString& name, const QString& sql);

// The bind parameters of one handler. Open() takes the session's database object (failing when
// there is none); what was added is removed when the scope ends, after the reply, errors ignored.
// Reading a parameter that was never added gives NULL.
class BindScope {
public:
    BindScope() = default;
    ~BindScope();
    BindScope(const BindScope&) = delete;
    BindScope& operator=(const BindScope&) = delete;

    oracle::Database& Open();
    oracle::Parameter& Add(const QString& name, const QVariant& value, int ioType, int serverType,
                           const QString& objectName = QString());
    oracle::Parameter& AddTable(const QString& name, int ioType, int serverType, int arraySize,
                                int elementSize = 0);
    // Sets the value of an added parameter.
    void Set(const QString& name, const QVariant& value);

    QVariant Value(const QString& name) const;
    QVariant Element(const QString& name, int index) const;
    oracle::Parameter* Find(const QString& name) const;

    void RemoveAll();

private:
    std::shared_ptr<oracle::Database> database_;
    QStringList names_;
};

// Readings of values returned by the database.
bool IsDbNull(const QVariant& value);
QString DbText(const QVariant& value);      // NULL gives the empty text
qint32 DbLong(const QVariant& value);       // NULL gives 0
QString ResultText(const QVariant& value);  // NULL gives "NULL"

// Readings of received fields. A whole number as the platform converts text to a 32-bit integer:
// other text fails with a type mismatch, too large a value with an overflow.
qint32 FieldToLong(const QString& field);
// The leading digits (after blanks and a sign) as a number; text without them reads as 0.
qint64 LeadingNumber(const QString& field);

// n spaces: the initial content of an in/out text buffer.
QString Blanks(int n);

// The session user in upper case, standing in for an owner left empty.
QString OwnerOrSessionUser(oracle::Database& database, const QString& owner);

}  // namespace ruvo::agent
