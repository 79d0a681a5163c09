// Lines of the version dialog. The probe opens its own session through the database access
// interface, with the connection settings of the front end, and ends it at once.
#include "util/version_dialog.h"

#include "controller/database_driver.h"
#include "log/log.h"
#include "oracle/database.h"
#include "protocol/protocol.h"
#include "util/version_info.h"

#include <QStringList>

namespace ruvo::frontend {
namespace {

// Seven characters, the name padded with blanks, then a TAB.
QString Label(const QString& name) { return name.leftJustified(7, u' ') + u'\t'; }

const QString kProbeParameters[] = {QStringLiteral("pmjr"), QStringLiteral("pmnr")};

}  // namespace

QString FrontEndVersionLine(int major, int minor, int revision) {
    QString line = Label(QStringLiteral("TOVRA")) + QStringLiteral(" Version ") +
                   QString::number(major) + u'.' +
                   QStringLiteral("%1").arg(minor, 2, 10, QChar(u'0'));
    if (revision != 0) line += u'.' + QStringLiteral("%1").arg(revision, 4, 10, QChar(u'0'));
    return line;
}

QString AgentVersionLine(const QString& label, const QString& path) {
    const QString text = GetVersionInfoText(path);
    if (text.contains(QStringLiteral("<error>")))
        return Label(label) + QStringLiteral("インストールされていません。");
    return Label(label) + QStringLiteral(" Version ") + GetFileVersionString(text);
}

QString ProbeVersionLine(const Conf& conf) {
    QString line = Label(QStringLiteral("PROBE")) + QStringLiteral(" 使用できません。");
    std::shared_ptr<oracle::Database> database;
    try {
        ApplyDatabaseDriver(conf);
        const std::unique_ptr<oracle::Session> session = oracle::CreateSession();
        database = session->OpenDatabase(conf.DBID, conf.DBUSER + u'/' + conf.DBPWD, 2);
        oracle::Parameters& parameters = database->parameters();
        for (const QString& name : kProbeParameters)
            parameters.Add(name, QVariant(), oracle::kIoOutput)
                .setServerType(oracle::kServerTypeNumber);
        database->ExecuteSQL(QStringLiteral("begin") +
                             QStringLiteral(" dbms_debug.probe_version(:pmjr, :pmnr);") +
                             QStringLiteral("end;"));
        line = Label(QStringLiteral("PROBE")) + QStringLiteral(" Version ") +
               protocol::NullToText(parameters.item(kProbeParameters[0]).Value(), QString()) +
               u'.' + protocol::NullToText(parameters.item(kProbeParameters[1]).Value(), QString());
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("itemVersion_Click"), QString::fromUtf8(e.what()));
    }
    if (database) {
        for (const QString& name : kProbeParameters) {
            if (database->parameters().find(name)) database->parameters().Remove(name);
        }
        database->Close();
    }
    return line;
}

QString VersionDialogText(const QString& folder, const Conf& conf) {
    const QString base = AppendIfMissing(folder, u'/');
    return QStringList{FrontEndVersionLine(RUVO_VERSION_MAJOR, RUVO_VERSION_MINOR,
                                           RUVO_VERSION_REVISION),
                       AgentVersionLine(QStringLiteral("MIREL"), base + QStringLiteral("MIREL")),
                       AgentVersionLine(QStringLiteral("NUBIS"), base + QStringLiteral("NUBIS")),
                       ProbeVersionLine(conf)}
        .join(QStringLiteral("\r\n"));
}

}  // namespace ruvo::frontend
