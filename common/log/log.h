// The shared debug log VAR/LOGFILE.DAT, the one-message error file VAR/ERRMSG.DAT, the common error
// reporter and two path helpers. All three programs of a debug run (TOVRA, MIREL, NUBIS) append to
// the same log from their own process, one open-write-close per line, so nothing is buffered and
// no lock is taken: a single append-mode write keeps lines of different processes whole.
#pragma once

#include "error.h"

#include <QString>
#include <functional>

namespace ruvo {

// Relative to the current directory, as every program runs in the front end's folder.
inline const QString kLogFilePath = QStringLiteral("VAR/LOGFILE.DAT");
inline const QString kErrMsgFilePath = QStringLiteral("VAR/ERRMSG.DAT");

// The first field of every log line: the base name of the running executable without folder and
// extension ("TOVRA", "MIREL", "NUBIS"), read once from the executable's path unless set here.
QString ProgramName();
void SetProgramName(const QString& name);

// Appends "program TAB yyyy/mm/dd hh:mm:ss TAB tag TAB text CR LF". A line that cannot be
// written (no VAR folder, no permission) is lost without telling the caller.
void WriteLog(const QString& tag, const QString& text);

// Replaces the error file's content with text + CR LF; never fails towards the caller.
void WriteErrMsg(const QString& text);

// Programs with windows install a box presenter (title "エラー", error icon, OK); without one a
// request to show a box shows nothing.
using ErrorBoxPresenter = std::function<void(const QString& description)>;
void SetErrorBoxPresenter(ErrorBoxPresenter presenter);

// Shows the box when asked (and a presenter is installed), then logs
// "ERR_HNLDR in:<tag>" with "<number> <description>".
void ReportError(const QString& tag, const Error& error, bool showBox = false);
// The same for a standard exception caught at a handler's one error trap (number 0 unless it is an
// ruvo::Error).
void ReportError(const QString& tag, const std::exception& error, bool showBox = false);

QString AppendIfMissing(const QString& text, QChar suffix);
QString RemoveTrailing(const QString& text, QChar suffix);

}  // namespace ruvo
