// The value row's logic: the readings of a dotted name by attempt, the status messages of the
// result codes, and the order of the commands Get and Set send, against a fake conversation that
// answers from a list and records what was sent.
#include "controller/agent_channel.h"
#include "controller/value_commands.h"
#include "log/error.h"

#include <QtTest>

using namespace ruvo::frontend;

namespace {

// Answers each message with the next scripted reply (split fields), empty fields when none is
// left, and keeps the messages.
struct FakeAgent {
    // Scripted replies, taken from the front one per message sent; each entry holds the fields of
    // one reply, in the order Reply builds them.
    QList<QStringList> replies;
    // Every message the code under test sent, with its fields joined by a bar so a whole command
    // compares as one string; the fields DBG_GET_VALUE, v and 2 become "DBG_GET_VALUE|v|2".
    QStringList sent;

    // The returned exchange captures this, so the FakeAgent must outlive every call made through
    // it; each test keeps its agent on the stack for the whole test.
    ValueExchange exchange() {
        return [this](const QStringList& message) {
            sent << message.join(u'|');
            // Once the script is used up the reply starts empty and is padded to the four fields
            // Reply builds. An unanswered message therefore looks like a reply whose fields are
            // all empty, which the time-out tests get by queuing nothing.
            QStringList reply = replies.isEmpty() ? QStringList() : replies.takeFirst();
            while (reply.size() < 4) reply << QString();
            return reply;
        };
    }
};

// Fields are the reply tag, the agent's status, the result code and the value. Reply("3") gives
// {"RE_GET_VALUE", "", "3", ""}; every success and code row leaves the status empty, while "ERR"
// there marks an agent failure.
QStringList Reply(const QString& code, const QString& value = {}, const QString& status = {}) {
    return {QStringLiteral("RE_GET_VALUE"), status, code, value};
}

// Expected text for code 3 when no package reading was tried; kPackageMissing is the text once one
// was.
const QString kFrameMissing = QStringLiteral(
    "指定された変数はフレームに存在しません。パッケージ変数の場合は、パッケージ名で修飾してください。(error_no_such_object)");
const QString kPackageMissing = QStringLiteral(
    "パッケージが存在しないか、インスタンス化されていません。または、オブジェクトがパッケージ内に存在しません。あるいは、デバッグ権限"
    "がありません。(error_no_such_object)");

}  // namespace

// QtTest runs each *_data slot's rows through the slot of the same name without the suffix, and
// QFETCH reads the columns by name and type.
class TestVariables : public QObject {
    Q_OBJECT
private slots:
    // "package" readings show as "P owner/package/variable", frame readings as "F variable".
    void readings_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("readings");
        // One part reads as a frame variable first; its package reading has an empty owner and
        // package, which GetVariable fills from the unit when there is one.
        QTest::newRow("one part") << "v" << QStringList{"F v", "P //v"};
        // Two parts try package p with variable v first, and only then the whole name in the
        // frame, as a record field.
        QTest::newRow("two parts") << "p.v" << QStringList{"P /p/v", "F p.v"};
        // Three parts first take o as the package and "p.v" as the variable inside it, then o as
        // owner, p as package and v as variable.
        QTest::newRow("three parts") << "o.p.v" << QStringList{"P /o/p.v", "P o/p/v"};
        // Four parts have only the owner, package and dotted-variable reading; five parts leave no
        // reading at all.
        QTest::newRow("four parts") << "o.p.r.f" << QStringList{"P o/p/r.f"};
        QTest::newRow("five parts") << "a.b.c.d.e" << QStringList{};
        // An empty part still counts as a part, so ".v" splits like "p.v" with an empty package,
        // and the empty name splits like "v".
        QTest::newRow("leading full stop") << ".v" << QStringList{"P //v", "F .v"};
        QTest::newRow("trailing full stop") << "p." << QStringList{"P /p/", "F p."};
        QTest::newRow("empty name") << "" << QStringList{"F ", "P //"};
    }
    // Asks for attempt 0, 1, 2 and so on until ParseVariableName returns false, and writes each
    // reading in the short form readings_data uses.
    void readings() {
        QFETCH(QString, name);
        QFETCH(QStringList, readings);
        QStringList found;
        QString owner, package, variable;
        bool isPackage = false;
        for (int attempt = 0; ParseVariableName(name, attempt, owner, package, variable, isPackage);
             ++attempt) {
            found << (isPackage ? QStringLiteral("P ") + owner + u'/' + package + u'/' + variable
                                : QStringLiteral("F ") + variable);
            // Stops a parser that never returns false from looping forever; no row expects more
            // than two readings.
            QVERIFY(attempt < 5);
        }
        QCOMPARE(found, readings);
        // A later attempt must fail as well, not just the first one past the end; for "v", with
        // two readings, attempt 3 is checked.
        QVERIFY(!ParseVariableName(name, readings.size() + 1, owner, package, variable, isPackage));
    }

    // Codes go in as text. The code 4 row sets packageTried and still gets that code's own text,
    // while code 3 changes with the flag.
    void errorTexts_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("packageTried");
        QTest::addColumn<QString>("text");
        QTest::newRow("bogus frame")
            << "1" << false << "フレームが存在しません。(error_bogus_frame)";
        QTest::newRow("no debug info")
            << "2" << false << "エントリポイントにデバッグ情報がありません。(error_no_debug_info)";
        QTest::newRow("no object, frame only") << "3" << false << kFrameMissing;
        QTest::newRow("no object, package tried") << "3" << true << kPackageMissing;
        QTest::newRow("unknown type")
            << "4" << true << "デバッグ情報内のタイプ情報が判読不能です。(error_unknown_type)";
        QTest::newRow("illegal value")
            << "5" << false << "指定した値を設定できません。(error_illegal_value)";
        QTest::newRow("illegal null")
            << "6" << false
            << "オブジェクト・タイプは'NOT NULL'で指定されているため、NULLは設定できません。(error_illegal_null)";
        QTest::newRow("malformed")
            << "7" << false << "値がスカラー値ではありません。(error_value_malformed)";
        QTest::newRow("incomplete")
            << "11" << false << "代入文をスカラーに変換できません。(error_name_incomplete)";
        QTest::newRow("indexed table")
            << "18" << false
            << "オブジェクトは表ですが、索引が提供されていません。(error_indexed_table)";
        // Code 32 gives a text with no error name in brackets; getAttempts shows it also counts as
        // success.
        QTest::newRow("null") << "32" << false << "NULLです。";
        // Unknown codes are echoed exactly as received, so "099" keeps its leading zero and "x"
        // shows unchanged.
        QTest::newRow("other code as received") << "099" << false << "エラーです。ret=099";
        QTest::newRow("not a number") << "x" << true << "エラーです。ret=x";
    }
    void errorTexts() {
        QFETCH(QString, code);
        QFETCH(bool, packageTried);
        QFETCH(QString, text);
        QCOMPARE(ValueErrorText(code, packageTried), text);
    }

    // The commands sent for a name, given the codes the agent answers with in turn, and what the
    // developer is told: the value only on success, an empty value box otherwise.
    void getAttempts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("value");
        // The trailing 2 in the command is the frame number that getAttempts passes to
        // GetVariable; code 0 on the first reading ends the attempts.
        QTest::newRow("frame variable") << "v"
                                        << "PKG" << QStringList{"0"}
                                        << QStringList{"DBG_GET_VALUE|v|2"} << "" << false << "val";
        // Code 3 in the frame moves on to the package reading, whose empty package is filled with
        // the unit name in upper case; the command's fields are variable, owner and package.
        QTest::newRow("one part found in the unit's package")
            << "v"
            << "emp_pkg" << QStringList{"3", "0"}
            << QStringList{"DBG_GET_VALUE|v|2", "DBG_GET_VALUE_PACK|v||EMP_PKG"} << "" << false
            << "val";
        // With no unit the package reading is never sent, yet the message is the one for a tried
        // package.
        QTest::newRow("one part on the anonymous block")
            << "v"
            << "" << QStringList{"3"} << QStringList{"DBG_GET_VALUE|v|2"} << kPackageMissing << true
            << "";
        // Both readings answer code 3, so the package-tried text is reported even though the frame
        // reading came last.
        QTest::newRow("two parts, then a record field")
            << "p.v"
            << "" << QStringList{"3", "3"}
            << QStringList{"DBG_GET_VALUE_PACK|v||P", "DBG_GET_VALUE|p.v|2"} << kPackageMissing
            << true << "";
        // Owner and package go out in upper case while the variable keeps its case; the first
        // reading sends package O with variable "p.v".
        QTest::newRow("three parts")
            << "o.p.v"
            << "" << QStringList{"3", "0"}
            << QStringList{"DBG_GET_VALUE_PACK|p.v||O", "DBG_GET_VALUE_PACK|v|O|P"} << "" << false
            << "val";
        // Code 2 is not code 3, so the frame reading of "p.v" is never sent.
        QTest::newRow("other code ends the attempts")
            << "p.v"
            << "" << QStringList{"2"} << QStringList{"DBG_GET_VALUE_PACK|v||P"}
            << "エントリポイントにデバッグ情報がありません。(error_no_debug_info)" << true << "";
        // Code 32 is not a failure, yet the "val" the reply carried is not passed on.
        QTest::newRow("a NULL is a value")
            << "v"
            << "" << QStringList{"32"} << QStringList{"DBG_GET_VALUE|v|2"} << "NULLです。" << false
            << "";
        // A name with no reading sends nothing and returns the package-tried text as a failure
        // instead of throwing.
        QTest::newRow("five parts are refused unsent")
            << "a.b.c.d.e"
            << "" << QStringList{} << QStringList{} << kPackageMissing << true << "";
    }
    void getAttempts() {
        QFETCH(QString, name);
        QFETCH(QString, unit);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, sent);
        QFETCH(QString, message);
        QFETCH(bool, failed);
        QFETCH(QString, value);
        FakeAgent agent;
        // Every scripted reply carries "val", so a row that expects an empty value shows the
        // reply's value was dropped rather than missing.
        for (const QString& code : codes) agent.replies << Reply(code, QStringLiteral("val"));
        // Frame 2 is the number that ends each frame command in the rows.
        const ValueResult result = GetVariable(agent.exchange(), 2, unit, name);
        QCOMPARE(result.message, message);
        QCOMPARE(result.failed, failed);
        QCOMPARE(agent.sent, sent);
        QCOMPARE(result.value, value);
    }

    // An agent error and a reply that never came are failures; neither leaves a value behind.
    void getReportsAgentFailureAndTimeOut_data() {
        QTest::addColumn<QStringList>("reply");
        QTest::addColumn<QString>("message");
        // With an empty code and status ERR, the message is built from the status field instead of
        // the code.
        QTest::newRow("agent error") << Reply(QString(), QString(), QStringLiteral("ERR"))
                                     << QStringLiteral("エラーです。result=ERR");
        // Nothing is queued for this row, so the fake answers with four empty fields, which
        // GetVariable reports as kNoReplyMessage.
        QTest::newRow("no reply in time") << QStringList() << kNoReplyMessage;
    }
    void getReportsAgentFailureAndTimeOut() {
        QFETCH(QStringList, reply);
        QFETCH(QString, message);
        FakeAgent agent;
        if (!reply.isEmpty()) agent.replies << reply;
        // Frame 0 and no unit, so only the frame reading of "v" can be sent.
        const ValueResult result = GetVariable(agent.exchange(), 0, QString(), QStringLiteral("v"));
        QCOMPARE(result.message, message);
        QVERIFY(result.failed);
        QCOMPARE(result.value, QString());
    }

    // No replies are queued, so the first Set command gets all empty fields, the same time-out as
    // for Get.
    void setTimeOutIsAFailure() {
        FakeAgent agent;
        const ValueResult result =
            SetVariable(agent.exchange(), 0, QString(), QStringLiteral("v"), QStringLiteral("1"));
        QCOMPARE(result.message, kNoReplyMessage);
        QVERIFY(result.failed);
    }

    // Unlike the five-part name, which returns a failed result, ".v" with no unit throws
    // ruvo::Error, and it does so before any command goes out.
    void nameThatSendsNothingFails() {
        FakeAgent agent;
        QVERIFY_THROWS_EXCEPTION(ruvo::Error,
                                 GetVariable(agent.exchange(), 0, QString(), QStringLiteral(".v")));
        QVERIFY(agent.sent.isEmpty());
    }

    void setSendsTheValue() {
        FakeAgent agent;
        // Code 3 on the frame command, then 0 on the package command, so both Set commands are
        // sent and the message stays empty.
        agent.replies << Reply(QStringLiteral("3")) << Reply(QStringLiteral("0"));
        QCOMPARE(SetVariable(agent.exchange(), 1, QStringLiteral("pkg"), QStringLiteral("v"),
                             QStringLiteral("'a'"))
                     .message,
                 QString());
        // The value follows the variable directly. The frame command ends with frame 1, and the
        // package command carries an empty owner and the unit in upper case.
        QCOMPARE(agent.sent,
                 (QStringList{"DBG_SET_VALUE|v|'a'|1", "DBG_SET_VALUE_PACK|v|'a'||PKG"}));
        // The same agent answers the next Set with code 6, which ends that Set with the code's
        // text; an empty QString is passed as the value.
        agent.replies << Reply(QStringLiteral("6"));
        QCOMPARE(
            SetVariable(agent.exchange(), 0, QString(), QStringLiteral("v"), QString()).message,
            QStringLiteral(
                "オブジェクト・タイプは'NOT NULL'で指定されているため、NULLは設定できません。(error_illegal_null)"));
    }
};

// QTEST_GUILESS_MAIN builds only a QCoreApplication, which is enough because nothing here draws
// widgets.
QTEST_GUILESS_MAIN(TestVariables)
#include "tst_variables.moc"
