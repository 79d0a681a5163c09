// How a continue reply reads: which fields carry the position and what the log pane says about
// it. Kept free of any window or agent so the texts can be checked case by case.
#pragma once

#include <QString>
#include <QStringList>

namespace ruvo::frontend {

// Break flags of the debugging interface, combined by addition.
namespace breakflag {
inline constexpr int kException = 2;
inline constexpr int kAnyCall = 12;
inline constexpr int kNextLine = 32;
inline constexpr int kAnyReturn = 512;
inline constexpr int kAbortExecution = 8192;
}  // namespace breakflag

struct ContinueReply {
    bool received = false;    // field 0 not empty
    qint32 line = 0;          // field 4
    bool terminated = false;  // field 5 reads as 1
    QString reason;           // field 8, decimal text
    QString progName;         // field 9
    QString owner;            // field 10
    QString sourceKey;        // field 12
};

// Reads the fields of a continue reply split up to field 12.
ContinueReply ReadContinueReply(const QStringList& fields);

// The reason text for a reason code, compared as exact text; empty for codes not in the table.
QString ReasonText(const QString& reasonCode);

// "OWNER.NAME 12行目: …", "無名ブロック 5行目…", or empty when there is no position to tell.
QString PositionLine(const ContinueReply& reply);

// The step message for each run command, as its message fields.
enum class RunCommand { StepIn, StepOver, StepOut, GoUntilException };
QStringList RunCommandMessage(RunCommand command, bool notStopOnTrappedException);

// The text of a number field read as the platform's Val would: leading number, else 0.
qint32 FieldNumber(const QString& field);

}  // namespace ruvo::frontend
