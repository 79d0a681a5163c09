// The settings record Conf and its file TOVRA.INI (in the program folder when built, in the user's
// configuration folder when installed): one "KEY=value" line per setting, written whole with CR LF
// in a fixed order. The password is a member of the record but never touches the file: it comes
// from the command line or the connection dialog only.
#pragma once

#include "controller/breakpoint_book.h"

#include "paths/user_files.h"

#include <QString>
#include <QStringList>

namespace ruvo::frontend {

inline const QString kConfFileName = QStringLiteral("TOVRA.INI");
inline constexpr qint32 kDefaultPort = 60001;
// A TCP port is 1 to 65535.
inline constexpr qint32 kMaxPort = 65535;

struct Conf {
    QString DBUSER;
    QString DBPWD;
    QString DBID;
    // The database driver and the Oracle client library folder (see database_driver.h); written
    // to the file only when set, after the other keys.
    QString DB_DRIVER;
    QString DB_CLIENTDIR;
    qint32 PORT = 0;
    qint32 GUI_WIDTH = 0;
    qint32 GUI_HEIGHT = 0;
    qint32 GUI_WINDOWSTATE = 0;
    qint32 GUI_LINEWIDTH = 0;
    qint32 GUI_LINECOLOR = 0;
    qint32 SESS_TIMEOUT = 0;
    qint32 DBG_GETDBMSOUTPUT = 0;
    qint32 DBG_COMMITAFTERDEBUG = 0;
    qint32 DBG_NOTSTOPONTRAPPEDEXCEPTION = 0;
    qint32 DISP_BACKTRACE = 0;
    qint32 DISP_BACKTRACE_TOP = 0;
    qint32 DISP_BACKTRACE_LEFT = 0;
    qint32 DISP_BACKTRACE_HEIGHT = 0;
    qint32 DISP_BACKTRACE_WIDTH = 0;
    qint32 DISP_SOURCELOADER = 0;
    qint32 DISP_SOURCELOADER_TOP = 0;
    qint32 DISP_SOURCELOADER_LEFT = 0;
    // Window settings beyond the 20 keys, written after them only when set and read leniently (a
    // malformed value keeps the default): the log pane's height, the execute dialog's place
    // (twips, 0 = not saved) and the recently used debug scripts, newest first.
    qint32 GUI_LOGHEIGHT = 0;
    qint32 DISP_EXECUTE_TOP = 0;
    qint32 DISP_EXECUTE_LEFT = 0;
    qint32 DISP_EXECUTE_HEIGHT = 0;
    qint32 DISP_EXECUTE_WIDTH = 0;
    QStringList FILE_RECENT;
    // The developer's breakpoints (DBG.BREAKPOINT1 …), kept across runs and restarts.
    QList<SavedBreakpoint> BREAKPOINTS;
};

// How many recent scripts the file menu keeps (FILE.RECENT1 … FILE.RECENT6).
inline constexpr int kMaxRecentScripts = 6;

// The values a first start works with, before TOVRA.INI exists.
bool SetDefaultConf(Conf& conf);
// A missing file leaves the record as it is and answers true.
// The file is the running copy's TOVRA.INI unless a path is given (see paths/user_files.h).
bool LoadConf(Conf& conf, const QString& path = paths::SettingsFilePath());
// Writes the whole file anew, so that a key no longer set (DB.DRIVER) leaves no stale line.
bool SaveConf(const Conf& conf, const QString& path = paths::SettingsFilePath());

// The leading number of a setting's text ("12abc" is 12, "abc" is 0), rounded half to even.
// Throws Error 6 (overflow) beyond 32 bits.
qint32 LeadingNumber(const QString& text);
// A whole decimal number, blanks around it allowed; anything else gives `fallback`.
qint32 LenientNumber(const QString& text, qint32 fallback);

}  // namespace ruvo::frontend
