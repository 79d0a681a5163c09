// Reading and writing TOVRA.INI. One table lists the numeric keys in file order, so reading,
// writing and the order of the written lines cannot drift apart.
#include "controller/conf.h"

#include "log/log.h"
#include "util/file_system.h"
#include "util/script_files.h"

#include <QFile>
#include <QMap>
#include <cmath>
#include <iterator>

namespace ruvo::frontend {
namespace {

struct NumericKey {
    const char* key;
    qint32 Conf::*field;
};

constexpr NumericKey kNumericKeys[] = {
    {"PORT", &Conf::PORT},
    {"GUI.WIDTH", &Conf::GUI_WIDTH},
    {"GUI.HEIGHT", &Conf::GUI_HEIGHT},
    {"GUI.WINDOWSTATE", &Conf::GUI_WINDOWSTATE},
    {"GUI.LINEWIDTH", &Conf::GUI_LINEWIDTH},
    {"GUI.LINECOLOR", &Conf::GUI_LINECOLOR},
    {"SESS.TIMEOUT", &Conf::SESS_TIMEOUT},
    {"DBG.GETDBMSOUTPUT", &Conf::DBG_GETDBMSOUTPUT},
    {"DBG.COMMITAFTERDEBUG", &Conf::DBG_COMMITAFTERDEBUG},
    {"DBG.NOTSTOPONTRAPPEDEXCEPTION", &Conf::DBG_NOTSTOPONTRAPPEDEXCEPTION},
    {"DISP.BACKTRACE", &Conf::DISP_BACKTRACE},
    {"DISP.BACKTRACE.TOP", &Conf::DISP_BACKTRACE_TOP},
    {"DISP.BACKTRACE.LEFT", &Conf::DISP_BACKTRACE_LEFT},
    {"DISP.BACKTRACE.HEIGHT", &Conf::DISP_BACKTRACE_HEIGHT},
    {"DISP.BACKTRACE.WIDTH", &Conf::DISP_BACKTRACE_WIDTH},
    {"DISP.SOURCELOADER", &Conf::DISP_SOURCELOADER},
    {"DISP.SOURCELOADER.TOP", &Conf::DISP_SOURCELOADER_TOP},
    {"DISP.SOURCELOADER.LEFT", &Conf::DISP_SOURCELOADER_LEFT},
};
static_assert(std::size(kNumericKeys) + 2 == 20,
              "TOVRA.INI holds 20 keys besides the driver settings");

constexpr NumericKey kWindowKeys[] = {
    {"GUI.LOGHEIGHT", &Conf::GUI_LOGHEIGHT},
    {"DISP.EXECUTE.TOP", &Conf::DISP_EXECUTE_TOP},
    {"DISP.EXECUTE.LEFT", &Conf::DISP_EXECUTE_LEFT},
    {"DISP.EXECUTE.HEIGHT", &Conf::DISP_EXECUTE_HEIGHT},
    {"DISP.EXECUTE.WIDTH", &Conf::DISP_EXECUTE_WIDTH},
};

const QString kRecentKey = QStringLiteral("FILE.RECENT");

// FILE.RECENTn (n from 1) into slot n - 1 of `recent`; other numbers are ignored.
void ReadRecentScript(const QString& key, const QString& value, QStringList& recent) {
    bool ok = false;
    const int n = key.mid(kRecentKey.size()).toInt(&ok);
    if (!ok || n < 1 || n > kMaxRecentScripts) return;
    while (recent.size() < n) recent.append(QString());
    recent[n - 1] = value;
}

// DBG.BREAKPOINTn (n from 1) into `breakpoints` under n; a malformed key or value is dropped.
void ReadSavedBreakpoint(const QString& key, const QString& value,
                         QMap<int, SavedBreakpoint>& breakpoints) {
    bool ok = false;
    const int n = key.mid(kBreakpointKey.size()).toInt(&ok);
    SavedBreakpoint breakpoint;
    if (!ok || n < 1 || n > kMaxSavedBreakpoints || !ReadBreakpointIniValue(value, breakpoint))
        return;
    breakpoints.insert(n, breakpoint);
}

}  // namespace

bool SetDefaultConf(Conf& conf) {
    conf.DBUSER = QStringLiteral("USER");
    conf.DBPWD.clear();
    conf.DBID = QStringLiteral("ORCL");
    conf.PORT = kDefaultPort;
    conf.GUI_LINECOLOR = 1;
    conf.SESS_TIMEOUT = 30;
    conf.DBG_GETDBMSOUTPUT = 1;
    return true;
}

qint32 LeadingNumber(const QString& text) {
    int i = 0;
    while (i < text.size() && text.at(i) == u' ') ++i;
    const int start = i;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) ++i;
    while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128) ++i;
    if (i < text.size() && text.at(i) == u'.') {
        ++i;
        while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128) ++i;
    }
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    if (!ok) return 0;
    const double rounded = std::nearbyint(value);
    if (!std::isfinite(rounded) || rounded > 2147483647.0 || rounded < -2147483648.0)
        throw Error(6, QStringLiteral("LoadConf"), QStringLiteral("オーバーフローしました。"));
    return static_cast<qint32>(rounded);
}

qint32 LenientNumber(const QString& text, qint32 fallback) {
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok, 10);
    return ok ? value : fallback;
}

bool LoadConf(Conf& conf, const QString& path) {
    if (!FileExists(path)) return true;
    if (!SetFileWritable(path)) return false;
    conf.DBPWD.clear();
    try {
        QByteArray content;
        QString error;
        if (!ReadWholeFile(path, content, error))
            throw Error(75, QStringLiteral("LoadConf"), error);
        QStringList recent;
        QMap<int, SavedBreakpoint> breakpoints;
        for (const QString& line : SplitLines(QString::fromUtf8(content))) {
            const int eq = line.indexOf(u'=');
            if (eq < 0) continue;
            const QString key = line.left(eq).toUpper();
            const QString value = line.mid(eq + 1);
            if (key == u"DBID") {
                conf.DBID = value;
            } else if (key == u"DBUSER") {
                conf.DBUSER = value;
            } else if (key == u"DB.DRIVER") {
                conf.DB_DRIVER = value;
            } else if (key == u"DB.CLIENTDIR") {
                conf.DB_CLIENTDIR = value;
            } else if (key.startsWith(kRecentKey)) {
                ReadRecentScript(key, value, recent);
            } else if (key.startsWith(kBreakpointKey)) {
                ReadSavedBreakpoint(key, value, breakpoints);
            } else {
                for (const NumericKey& window : kWindowKeys)
                    if (key == QLatin1String(window.key))
                        conf.*window.field = LenientNumber(value, 0);
                for (const NumericKey& numeric : kNumericKeys) {
                    if (key == QLatin1String(numeric.key)) {
                        conf.*numeric.field = LeadingNumber(value);
                        break;
                    }
                }
            }
        }
        recent.removeAll(QString());
        recent.removeDuplicates();
        if (!recent.isEmpty()) conf.FILE_RECENT = recent;
        if (!breakpoints.isEmpty()) conf.BREAKPOINTS = breakpoints.values();
        return true;
    } catch (const Error& e) {
        ReportError(QStringLiteral("LoadConf"), e);
        return false;
    }
}

bool SaveConf(const Conf& conf, const QString& path) {
    QString text = QStringLiteral("DBID=") + conf.DBID + QStringLiteral("\r\nDBUSER=") +
                   conf.DBUSER + QStringLiteral("\r\n");
    for (const NumericKey& numeric : kNumericKeys)
        text += QLatin1String(numeric.key) + u'=' + QString::number(conf.*numeric.field) +
                QStringLiteral("\r\n");
    for (const NumericKey& window : kWindowKeys)
        if (conf.*window.field != 0)
            text += QLatin1String(window.key) + u'=' + QString::number(conf.*window.field) +
                    QStringLiteral("\r\n");
    for (int i = 0; i < conf.FILE_RECENT.size() && i < kMaxRecentScripts; ++i)
        text += kRecentKey + QString::number(i + 1) + u'=' + conf.FILE_RECENT.at(i) +
                QStringLiteral("\r\n");
    for (int i = 0; i < conf.BREAKPOINTS.size() && i < kMaxSavedBreakpoints; ++i)
        text += kBreakpointKey + QString::number(i + 1) + u'=' +
                BreakpointIniValue(conf.BREAKPOINTS.at(i)) + QStringLiteral("\r\n");
    if (!conf.DB_DRIVER.isEmpty())
        text += QStringLiteral("DB.DRIVER=") + conf.DB_DRIVER + QStringLiteral("\r\n");
    if (!conf.DB_CLIENTDIR.isEmpty())
        text += QStringLiteral("DB.CLIENTDIR=") + conf.DB_CLIENTDIR + QStringLiteral("\r\n");
    QString error;
    if (!WriteWholeFile(path, text.toUtf8(), error)) {
        ReportError(QStringLiteral("SaveConf"),
                    Error(75, QStringLiteral("SaveConf"), error + QStringLiteral(": ") + path));
        return false;
    }
    return true;
}

}  // namespace ruvo::frontend
