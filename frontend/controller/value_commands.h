// Reading and assigning a variable of the selected stack frame or of a package, for the value row.
// A dotted name can mean several things, so its readings are tried in a fixed order, one command
// to the debug agent each, moving on only while the database answers that no such object exists
// (code 3). The conversation is passed in as a function so that the order of the attempts can be
// checked without an agent; the controller's GetValue and SetValue pass the debug agent's.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace ruvo::frontend {

inline const QString kNullValueMessage = QStringLiteral("NULLです。");

// One reading of `name` for attempt 0, 1, 2 …: a package variable (owner, package, variable) or
// a frame variable (variable = the whole name). False when the attempt has no reading; a name of
// five or more parts has none at all.
bool ParseVariableName(const QString& name, int attempt, QString& owner, QString& package,
                       QString& variable, bool& isPackage);

// The status message for a result code (decimal text as the agent sent it); the code-3 message
// depends on whether a package reading was tried.
QString ValueErrorText(const QString& code, bool packageTried);

// Sends one message to the debug agent and answers its reply split into fields 0 … 3 (empty
// fields when no reply came in time). May throw (a busy agent).
using ValueExchange = std::function<QStringList(const QStringList& message)>;

// What a value command tells the developer: the value read (Get only; empty for a NULL and after
// a failure, so that no earlier value stands beside the name), the status label's text (empty for
// a plain success) and whether it reports a failure, shown white on red. A NULL value is a value:
// its "NULLです。" is no failure.
struct ValueResult {
    QString value;
    QString message;
    bool failed = false;
};

// Both throw ruvo::Error when no request could be sent at all (a name that needs a unit name
// where there is none). A reply that did not come in time is a failure (kNoReplyMessage).
ValueResult GetVariable(const ValueExchange& exchange, qint32 frame, const QString& unitName,
                        const QString& name);
ValueResult SetVariable(const ValueExchange& exchange, qint32 frame, const QString& unitName,
                        const QString& name, const QString& newValue);

}  // namespace ruvo::frontend
