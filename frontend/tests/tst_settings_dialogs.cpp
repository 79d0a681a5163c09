// The settings dialogs: the rule that keeps the number boxes numeric, confirming with a value of
// 0 or an empty box, what each dialog stores and writes, and the other-settings dialog during a
// run and with the line colouring switched off.
#include "controller/conf.h"
#include "controller/database_driver.h"
#include "windows/settings_dialogs.h"
#include "test_support.h"
#include "util/script_files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace ruvo::frontend;

namespace {

// Looks up a widget by its object name, searching the dialog's descendants recursively, and
// returns null when no widget has that name, so a renamed widget makes the test crash rather than
// fail quietly.
template <typename T> T* Child(QWidget& dialog, const char* name) {
    return dialog.findChild<T*>(QLatin1String(name));
}

// Returns the settings file as text; the read error is dropped, so a missing file only shows up as
// the expected key line not being found.
QString IniText() {
    QByteArray content;
    QString error;
    ReadWholeFile(kConfFileName, content, error);
    return QString::fromUtf8(content);
}

// Builds a fresh default configuration each time, so a test can compare a field against Defaults()
// after the dialog has changed its own copy.
Conf Defaults() {
    Conf conf;
    SetDefaultConf(conf);
    return conf;
}

}  // namespace

class TestSettingsDialogs : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the typed text, the last accepted value before it, the text the box should
    // end up showing and the last accepted value afterwards; for example "6000a" with 60001 is
    // refused, the box shows "60001" again and 60001 stays the last value.
    void digitBox_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lastValid");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("lastValidAfter");
        QTest::newRow("digits are taken") << "1234" << 60001 << "1234" << 1234;
        QTest::newRow("empty is kept as it is") << "" << 80 << "" << 80;
        QTest::newRow("a letter puts the last value back") << "6000a" << 60001 << "60001" << 60001;
        QTest::newRow("no valid value yet: the fallback") << "x" << 0 << "5" << 5;
        QTest::newRow("a sign is no digit") << "-1" << 7 << "7" << 7;
        QTest::newRow("zero is a digit string") << "0" << 7 << "0" << 0;
        QTest::newRow("beyond 32 bits") << "99999999999" << 7 << "7" << 7;
    }
    // The last value is passed by reference and updated only when the text is accepted; the third
    // argument, 5, is the fallback used when there is no last value yet (0), as in the "x" row,
    // which returns "5" and stores 5.
    void digitBox() {
        QFETCH(QString, text);
        QFETCH(int, lastValid);
        QFETCH(QString, kept);
        QFETCH(int, lastValidAfter);
        qint32 last = lastValid;
        QCOMPARE(DigitBoxText(text, last, 5), kept);
        QCOMPARE(last, lastValidAfter);
    }

    // A letter typed into the port box is undone at once, while an empty box passes the filter and
    // is refused only on saving.
    void portBoxUndoesALetterAndRefusesZero() {
        test::ProgramFolder folder;
        test::MessageBoxAcceptor boxes;
        Conf conf = Defaults();
        frmConfPort dialog(conf, nullptr);
        auto* port = Child<QLineEdit>(dialog, "txtPort");
        // 60001 is the default port from SetDefaultConf.
        QCOMPARE(port->text(), QStringLiteral("60001"));
        QTest::keyClick(port, Qt::Key_A);
        QCOMPARE(port->text(), QStringLiteral("60001"));
        // Confirming an empty box counts as a value of 0, so it gets the zero refusal and not the
        // range refusal.
        port->clear();
        Child<QPushButton>(dialog, "cmdSave")->click();
        QCOMPARE(boxes.boxes,
                 QStringList{QStringLiteral("ポート設定: 0より大きな値を指定してください。")});
        // A refused box is marked with a yellow background, and no setting is stored or written.
        QCOMPARE(port->palette().color(QPalette::Base), QColor(Qt::yellow));
        QCOMPARE(conf.PORT, 60001);
        QVERIFY(!QFile::exists(kConfFileName));
        port->setText(QStringLiteral("61000"));
        Child<QPushButton>(dialog, "cmdSave")->click();
        QCOMPARE(conf.PORT, 61000);
        // Entries are written with CRLF line ends, so the match includes "\r\n".
        QVERIFY(IniText().contains(QStringLiteral("PORT=61000\r\n")));
        // Only the successful save closes the dialog as accepted; the earlier refusal kept it
        // open.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // Only a TCP port is taken; anything else leaves the setting and the file untouched.
    void portBoxRange_data() {
        // An empty refusal means the value is accepted; port is the expected stored value, which
        // stays the default 60001 whenever the value is refused.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("port");
        QTest::newRow("lowest port") << "1"
                                     << "" << 1;
        QTest::newRow("highest port") << "65535"
                                      << "" << 65535;
        QTest::newRow("one above") << "65536"
                                   << "ポート設定: 1から65535までの値を指定してください。" << 60001;
        QTest::newRow("nine digits")
            << "999999999"
            << "ポート設定: 1から65535までの値を指定してください。" << 60001;
        QTest::newRow("zero") << "0"
                              << "ポート設定: 0より大きな値を指定してください。" << 60001;
    }
    // Every expectation follows from whether a refusal is expected: the file exists only when the
    // value is accepted, and the yellow mark appears only when it is refused.
    void portBoxRange() {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(int, port);
        test::ProgramFolder folder;
        test::MessageBoxAcceptor boxes;
        Conf conf = Defaults();
        frmConfPort dialog(conf, nullptr);
        auto* box = Child<QLineEdit>(dialog, "txtPort");
        box->setText(typed);
        Child<QPushButton>(dialog, "cmdSave")->click();
        QCOMPARE(conf.PORT, port);
        QCOMPARE(boxes.boxes, refusal.isEmpty() ? QStringList() : QStringList{refusal});
        QCOMPARE(QFile::exists(kConfFileName), refusal.isEmpty());
        QCOMPARE(box->palette().color(QPalette::Base) == QColor(Qt::yellow), !refusal.isEmpty());
    }

    // Clearing the password stores an empty string, and no DBPWD line is written at all rather
    // than an empty one.
    void connectionWithEmptyPassword() {
        test::ProgramFolder folder;
        Conf conf = Defaults();
        conf.DBPWD = QStringLiteral("secret");
        frmConfConn dialog(conf, nullptr);
        // The password box hides its text, and Save is the default button, so pressing Enter
        // saves.
        QCOMPARE(Child<QLineEdit>(dialog, "txtDbPwd")->echoMode(), QLineEdit::Password);
        QVERIFY(Child<QPushButton>(dialog, "cmdSave")->isDefault());
        Child<QLineEdit>(dialog, "txtDbUser")->setText(QStringLiteral("scott"));
        Child<QLineEdit>(dialog, "txtDbPwd")->clear();
        Child<QPushButton>(dialog, "cmdSave")->click();
        QCOMPARE(conf.DBUSER, QStringLiteral("scott"));
        QCOMPARE(conf.DBPWD, QString());
        QVERIFY(IniText().contains(QStringLiteral("DBUSER=scott\r\n")));
        QVERIFY(!IniText().contains(QStringLiteral("DBPWD")));
    }

    void connectionChoosesTheDriverAndTheClientFolder() {
        test::ProgramFolder folder;
        Conf conf = Defaults();
        conf.DB_DRIVER = QStringLiteral("embedded");
        frmConfConn dialog(conf, nullptr);
        auto* driver = Child<QComboBox>(dialog, "cmbDbDriver");
        // The combo's item data holds the driver key, so the test selects with findData instead of
        // relying on the order of the three entries.
        QCOMPARE(driver->currentData().toString(), QStringLiteral("embedded"));
        QCOMPARE(driver->count(), 3);
        driver->setCurrentIndex(driver->findData(QStringLiteral("oci")));
        Child<QLineEdit>(dialog, "txtDbClientDir")->setText(QStringLiteral("/opt/ic"));
        Child<QLineEdit>(dialog, "txtDbId")->setText(QStringLiteral("dbhost:1521/freepdb1"));
        Child<QPushButton>(dialog, "cmdSave")->click();
        QCOMPARE(conf.DB_DRIVER, QStringLiteral("oci"));
        QCOMPARE(conf.DB_CLIENTDIR, QStringLiteral("/opt/ic"));
        QVERIFY(IniText().contains(QStringLiteral("DBID=dbhost:1521/freepdb1\r\n")));
        // The driver and client-folder keys are written next to each other, in that order.
        QVERIFY(IniText().contains(QStringLiteral("DB.DRIVER=oci\r\nDB.CLIENTDIR=/opt/ic\r\n")));

        // Applied, the settings reach the agents through the environment; cleared, the
        // environment TOVRA started with comes back.
        const QByteArray before = qgetenv("RUVO_ORACLE_DRIVER");
        ApplyDatabaseDriver(conf);
        QCOMPARE(qgetenv("RUVO_ORACLE_DRIVER"), QByteArray("oci"));
        QCOMPARE(qgetenv("RUVO_ORACLE_CLIENT_DIR"), QByteArray("/opt/ic"));
        conf.DB_DRIVER.clear();
        conf.DB_CLIENTDIR.clear();
        ApplyDatabaseDriver(conf);
        // Only the driver variable is compared with its starting value here; the client-folder
        // variable is not checked after clearing.
        QCOMPARE(qgetenv("RUVO_ORACLE_DRIVER"), before);
    }

    // Cancel discards the edited user: the configuration keeps its default and no settings file is
    // created.
    void cancelChangesNothing() {
        test::ProgramFolder folder;
        Conf conf = Defaults();
        frmConfConn dialog(conf, nullptr);
        Child<QLineEdit>(dialog, "txtDbUser")->setText(QStringLiteral("other"));
        Child<QPushButton>(dialog, "cmdCancel")->click();
        QCOMPARE(conf.DBUSER, Defaults().DBUSER);
        QVERIFY(!QFile::exists(kConfFileName));
    }

    // The time-out box holds at most three digits and starts at the default 30.
    void otherSettingsEmptyTimeOut() {
        test::ProgramFolder folder;
        test::MessageBoxAcceptor boxes;
        Conf conf = Defaults();
        frmConfOther dialog(conf, Mode::Idle, {}, nullptr);
        auto* timeOut = Child<QLineEdit>(dialog, "txtTimeOut");
        QCOMPARE(timeOut->maxLength(), 3);
        QCOMPARE(timeOut->text(), QStringLiteral("30"));
        timeOut->clear();
        Child<QPushButton>(dialog, "cmdSave")->click();
        QCOMPARE(boxes.boxes,
                 QStringList{QStringLiteral("タイムアウト: 0より大きな値を指定してください。")});
        QCOMPARE(timeOut->palette().color(QPalette::Base), QColor(Qt::yellow));
        // The refused empty value leaves the stored time-out at 30.
        QCOMPARE(conf.SESS_TIMEOUT, 30);
        QTest::keyClicks(timeOut, QStringLiteral("1x2"));
        // Typing starts in the emptied box: "1" is accepted, "1x" is undone back to "1", and "2"
        // gives "12".
        QCOMPARE(timeOut->text(), QStringLiteral("12"));
    }

    // During a run the DBMS_OUTPUT and commit boxes are disabled and keep their loaded values;
    // unticking the colouring removes it at once through the callback.
    void otherSettingsDuringARun() {
        // The commit setting is preloaded as 1, so the test can show that a disabled box keeps its
        // loaded value when the dialog saves.
        test::ProgramFolder folder;
        Conf conf = Defaults();
        conf.DBG_COMMITAFTERDEBUG = 1;
        QList<bool> colouring;
        // The callback records each colouring change it receives.
        frmConfOther dialog(
            conf, Mode::Stopped, [&colouring](bool on) { colouring << on; }, nullptr);
        auto* output = Child<QCheckBox>(dialog, "chkGetDbmsOutput");
        auto* commit = Child<QCheckBox>(dialog, "chkCommitAfterDebug");
        QVERIFY(!output->isEnabled());
        QVERIFY(!commit->isEnabled());
        QVERIFY(commit->isChecked());
        QVERIFY(Child<QLineEdit>(dialog, "txtTimeOut")->isEnabled());
        QVERIFY(Child<QCheckBox>(dialog, "chkLineColor")->isEnabled());
        QVERIFY(Child<QCheckBox>(dialog, "chkNotStopOnTrappedException")->isEnabled());
        Child<QCheckBox>(dialog, "chkLineColor")->setChecked(false);
        Child<QCheckBox>(dialog, "chkNotStopOnTrappedException")->setChecked(true);
        Child<QPushButton>(dialog, "cmdSave")->click();
        // The callback ran exactly once, with false, for the single untick.
        QCOMPARE(colouring, QList<bool>{false});
        QCOMPARE(conf.GUI_LINECOLOR, 0);
        QCOMPARE(conf.DBG_COMMITAFTERDEBUG, 1);
        QCOMPARE(conf.DBG_NOTSTOPONTRAPPEDEXCEPTION, 1);
        QVERIFY(IniText().contains(QStringLiteral("GUI.LINECOLOR=0\r\n")));
    }
};

QTEST_MAIN(TestSettingsDialogs)
#include "tst_settings_dialogs.moc"
