// A stand-in for MIREL and NUBIS in the front end's tests: it connects like an agent, announces
// the role its file name gives (MIREL: TARGET, NUBIS: DEBUG), answers every command with a
// successful RE_RESULT (DBG_INIT with the identifier 42), and stops on STOP with the agent's
// acknowledgement. A DBG_EXECUTE with the bind flag and a result path writes two collection
// elements there ("line 1" and "a=b"), as DBMS_OUTPUT lines would come back. Environment
// variables script its faults and its answers:
//   RUVO_SCRIPTED_AGENT_FAIL         commands (comma-separated) answered with status ERR
//   RUVO_SCRIPTED_AGENT_ERRMSG       the database's message a failing command leaves in the error
//                                    file VAR/ERRMSG.DAT
//   RUVO_SCRIPTED_AGENT_IGNORE_STOP  when set, STOP is ignored and the process keeps running
//   RUVO_SCRIPTED_AGENT_SILENT       commands (comma-separated) never answered, as a hung agent
//   RUVO_SCRIPTED_AGENT_BACKTRACE    what a successful DBG_BACKTRACE2 writes to VAR/BKTRC.DAT
//   RUVO_SCRIPTED_AGENT_REPLIES      lines "COMMAND=field|field|…": the next request of that
//                                    command is answered with these fields, each line once, in
//                                    order
//   RUVO_SCRIPTED_AGENT_UNANNOUNCED  agent names (MIREL, NUBIS; comma-separated) that connect but
//                                    never announce their role
//   RUVO_SCRIPTED_AGENT_RECORD       a file to which every request is appended, one per line
//                                    (CR and LF inside a request written as \r and \n)
#include "protocol/protocol.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>

using namespace ruvo::protocol;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) return 2;
    const QString name = QFileInfo(args.at(0)).fileName();
    const bool target = name == u"MIREL";
    const bool announces = !qEnvironmentVariable("RUVO_SCRIPTED_AGENT_UNANNOUNCED")
                                .split(u',', Qt::SkipEmptyParts)
                                .contains(name);
    const QStringList failing =
        qEnvironmentVariable("RUVO_SCRIPTED_AGENT_FAIL").split(u',', Qt::SkipEmptyParts);
    const QString errorMessage = qEnvironmentVariable("RUVO_SCRIPTED_AGENT_ERRMSG");
    const QStringList silent =
        qEnvironmentVariable("RUVO_SCRIPTED_AGENT_SILENT").split(u',', Qt::SkipEmptyParts);
    const bool ignoreStop = qEnvironmentVariableIsSet("RUVO_SCRIPTED_AGENT_IGNORE_STOP");
    QStringList scripted =
        qEnvironmentVariable("RUVO_SCRIPTED_AGENT_REPLIES").split(u'\n', Qt::SkipEmptyParts);
    const QString record = qEnvironmentVariable("RUVO_SCRIPTED_AGENT_RECORD");
    // The scripted reply for a command, taken off the list; empty when there is none.
    const auto scriptedReply = [&scripted](const QString& command) {
        for (qsizetype i = 0; i < scripted.size(); ++i) {
            if (!scripted.at(i).startsWith(command + u'=')) continue;
            QList<QVariant> fields;
            for (const QString& field : scripted.takeAt(i).mid(command.size() + 1).split(u'|'))
                fields << field;
            return JoinFields(fields);
        }
        return QString();
    };

    QTcpSocket socket;
    FrameAssembler assembler(QStringLiteral("scripted_agent"));
    const auto send = [&socket](const QString& payload) {
        socket.write(FrameMessage(payload, QStringLiteral("scripted_agent")).toUtf8());
        socket.flush();
    };
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
        assembler.FeedBytes(socket.readAll(), [&](const QString& payload) {
            const QString command = GetFirstField(payload);
            if (!record.isEmpty()) {
                QFile requests(record);
                QString line = payload;
                line.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
                if (requests.open(QIODevice::Append)) requests.write((line + u'\n').toUtf8());
            }
            if (command == msg::STOP) {
                if (ignoreStop) return true;
                send(msg::STOP);
                socket.waitForBytesWritten(1000);
                app.exit(0);
                return false;
            }
            if (command == msg::PLSQL_END && payload.contains(u'\t') == false)
                return true;  // empty block
            if (silent.contains(command)) return true;
            if (const QString reply = scriptedReply(command); !reply.isEmpty()) {
                send(reply);
                return true;
            }
            QList<QVariant> reply{msg::RE_RESULT, command,
                                  failing.contains(command) ? status::ERR : QString()};
            if (failing.contains(command) && !errorMessage.isEmpty()) {
                QFile errorFile(QStringLiteral("VAR/ERRMSG.DAT"));
                if (errorFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    errorFile.write((errorMessage + QStringLiteral("\r\n")).toUtf8());
            }
            if (command == msg::DBG_INIT) reply << QStringLiteral("42");
            const QStringList fields = SplitFields(payload, 3);
            if (command == msg::DBG_BACKTRACE2 &&
                qEnvironmentVariableIsSet("RUVO_SCRIPTED_AGENT_BACKTRACE")) {
                QFile stack(QStringLiteral("VAR/BKTRC.DAT"));
                if (stack.open(QIODevice::WriteOnly))
                    stack.write(qgetenv("RUVO_SCRIPTED_AGENT_BACKTRACE"));
            }
            if (command == msg::DBG_EXECUTE && fields.at(2) == u"1" && !fields.at(3).isEmpty()) {
                QFile result(fields.at(3));
                if (result.open(QIODevice::WriteOnly))
                    result.write("vc(1)=line 1\r\nvc(2)=a=b\r\n");
            }
            send(JoinFields(reply));
            return true;
        });
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, &app, [&] {
        if (!ignoreStop) app.exit(1);
    });
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(args.at(2).toUInt()));
    if (!socket.waitForConnected(5000)) return 3;
    if (announces) send(target ? msg::TARGET : msg::DEBUG);
    return app.exec();
}
