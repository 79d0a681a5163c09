// The call stack of the stopped program: the debug agent's DBG_BACKTRACE2 writes it to
// VAR/BKTRC.DAT, one TAB-separated line per frame, which is read here into typed frames.
#pragma once

#include <QList>
#include <QString>

namespace ruvo::frontend {

inline const QString kBackTraceFilePath = QStringLiteral("VAR/BKTRC.DAT");

struct StackFrame {
    qint32 frame = 0;  // the frame number the value commands name
    QString sourceKey;
    qint32 line = 0;
    QString entryName;
    QString owner;
    QString progName;
    QString namespaceCd;
};

// failed: the agent's status (the database's or the agent's text) or kNoReplyMessage in message,
// and no frames.
struct BacktraceResult {
    bool failed = false;
    QString message;
    QList<StackFrame> frames;  // in file order
};

// The frames of a stack file, fields missing from a line read as empty; a missing file gives none.
QList<StackFrame> ReadBackTraceFile(const QString& path);

}  // namespace ruvo::frontend
