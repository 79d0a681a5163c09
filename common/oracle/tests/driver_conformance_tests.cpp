// What every driver of the access interface must do, written once against the interface and run
// against each database: the embedded ruvodb (a real server from a temporary data directory,
// always) and a real Oracle database through the oci driver when RUVO_TEST_ORACLE holds
// "user/password@connect-identifier" (skipped otherwise). The statements have the shapes the
// agents send: blocks with scalar in, out and in-out binds of both server types, index-by array
// out binds, the sys.dbms_debug_vc2coll collection, DBMS_DEBUG calls of a session of its own, the
// all_source query through a dynaset, session settings, errors and explicit transactions.
#include "oracle/database.h"
#include "oracle/logon.h"
#include "server_fixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace ruvo::oracle {
namespace {

using servertest::errorNumber;

// Holds "user/password@connect-identifier", which ParseLogon splits into credentials and connect
// identifier.
const char* const kOracleSetting = "RUVO_TEST_ORACLE";
// The same password creates the embedded server and logs on as its system user.
const QString kEmbeddedPassword = QStringLiteral("conf#Pass1");

// A database to run the suite against: how to reach it and a session of its driver.
struct Target {
    QString driver;
    QString identifier;
    Credentials credentials;
    std::unique_ptr<Session> session;

    // The logon string joins user and password with a slash; every test opens in Oracle mode.
    std::shared_ptr<Database> Open() const {
        return session->OpenDatabase(identifier, credentials.user + u'/' + credentials.password,
                                     kDbOracleMode);
    }
};

// The procedure's five source lines are read back by OnlyTheBindsAStatementNamesAreSent, which
// checks the first and the fourth by their text.
const char* const kSchema[] = {
    "create table conf_rows (n number, note varchar2(40))",
    "create or replace procedure conf_source(p_n in number) is\n"
    "  v number := p_n;\n"
    "begin\n"
    "  v := v + 1;\n"
    "end conf_source;",
};

void CreateSchema(Target& target) {
    auto db = target.Open();
    for (const char* statement : kSchema) {
        try {
            db->ExecuteSQL(QString::fromUtf8(statement));
        } catch (const DatabaseError& error) {
            // ORA-00955 means the name is already used by an existing object; any other failure
            // stops the setup.
            if (error.number != 955) throw;  // kept from an earlier run on a real database
        }
    }
}

// The embedded server lives as long as the test program.
Target* EmbeddedTarget() {
    // The statics start one server for the whole program, under the connect identifier CONF.
    static servertest::PrivateRuvodb server("conformance", kEmbeddedPassword.toStdString(), "CONF");
    static Target target;
    // The session stays empty until a start succeeds, so a failed start returns nullptr here and
    // the next test tries again.
    if (!target.session) {
        std::string error;
        if (!server.start(error)) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        target = Target{QStringLiteral("embedded"), QStringLiteral("CONF"),
                        Credentials{QStringLiteral("system"), kEmbeddedPassword},
                        CreateSession(QStringLiteral("embedded"))};
        CreateSchema(target);
    }
    return &target;
}

// This is reached only after SetUp has checked that the setting is non-empty; the session and
// schema are made once.
Target* OracleTarget() {
    static std::optional<Target> target;
    if (!target) {
        const Logon logon = ParseLogon(qEnvironmentVariable(kOracleSetting));
        target = Target{QStringLiteral("oci"), logon.connectIdentifier, logon.credentials,
                        CreateSession(QStringLiteral("oci"))};
        CreateSchema(*target);
    }
    return &*target;
}

class DriverConformance : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (QLatin1String(GetParam()) == QLatin1String("oracle")) {
            if (qEnvironmentVariableIsEmpty(kOracleSetting))
                GTEST_SKIP()
                    << "Oracle not tested: set RUVO_TEST_ORACLE=user/password@connect-string to run the "
                       "driver suite against a real Oracle database";
            target_ = OracleTarget();
        } else {
            target_ = EmbeddedTarget();
        }
        ASSERT_NE(target_, nullptr);
        // Each test opens a new database object and empties conf_rows, so row counts and
        // parameters start fresh.
        db_ = target_->Open();
        db_->ExecuteSQL(QStringLiteral("delete from conf_rows"));
    }

    Parameters& ps() { return db_->parameters(); }
    QVariant value(const char* name) { return ps().item(QString::fromLatin1(name)).Value(); }
    // The note goes straight into a literal, so only notes without quotes are passed; the count
    // runs on db_ and therefore sees db_'s uncommitted rows.
    qint64 count(const QString& note) {
        auto rows = db_->CreateDynaset(
            QStringLiteral("select count(*) as c from conf_rows where note = '") + note + u'\'',
            kDynReadOnly | kDynNoCache);
        return rows->Fields(QStringLiteral("C")).toLongLong();
    }

    Target* target_ = nullptr;
    std::shared_ptr<Database> db_;
};

TEST_P(DriverConformance, LogonNamesTheUserAndRefusesAWrongPassword) {
    // Oracle reports unquoted user names in upper case, hence the comparison with both sides
    // upper-cased.
    EXPECT_EQ(db_->Connect().toUpper(), target_->credentials.user.toUpper());
    QString message;
    EXPECT_EQ(errorNumber(
                  [&] {
                      target_->session->OpenDatabase(target_->identifier,
                                                     target_->credentials.user +
                                                         QStringLiteral("/wrong"),
                                                     kDbOracleMode);
                  },
                  &message),
              1017);
    EXPECT_TRUE(message.startsWith(QStringLiteral("ORA-01017"))) << message.toStdString();
}

TEST_P(DriverConformance, ScalarBindsOfEachDirectionAndServerType) {
    ps().Add(QStringLiteral("pin"), QStringLiteral("héllo"), kIoInput, kServerTypeVarchar2);
    ps().Add(QStringLiteral("pnum"), 41, kIoInput, kServerTypeNumber);
    ps().Add(QStringLiteral("pinout"), QStringLiteral("ab"), kIoInputOutput, kServerTypeVarchar2);
    // 7 is an int, so Add resolves the server type to NUMBER.
    ps().Add(QStringLiteral("pnumout"), 7, kIoInputOutput);  // NUMBER from the value
    ps().Add(QStringLiteral("pout"), QVariant(), kIoOutput, kServerTypeVarchar2);
    ps().Add(QStringLiteral("pnout"), QVariant(), kIoOutput, kServerTypeNumber);
    ps().Add(QStringLiteral("pnull"), QVariant(), kIoInput, kServerTypeVarchar2);
    // An empty QString goes as NULL, so the block sees both pnull and pempty as null.
    ps().Add(QStringLiteral("pempty"), QString(), kIoInput, kServerTypeVarchar2);
    ps().Add(QStringLiteral("pnulls"), QVariant(), kIoOutput, kServerTypeVarchar2);
    ps().Add(QStringLiteral("pwide"), QVariant(), kIoOutput, kServerTypeVarchar2);
    db_->ExecuteSQL(QStringLiteral(
        "begin :pout := :pin || '!'; :pnout := :pnum + 1; :pinout := :pinout || 'c'; :pnumout := :pnumout * 6;"
        " if :pnull is null and :pempty is null then :pnulls := 'both'; end if; :pwide := rpad('x', 4000, 'y'); end;"));
    EXPECT_EQ(value("pout").toString(), QStringLiteral("héllo!"));
    EXPECT_EQ(value("pnout").toInt(), 42);
    EXPECT_EQ(value("pinout").toString(), QStringLiteral("abc"));
    EXPECT_EQ(value("pnumout").toInt(), 42);
    EXPECT_EQ(value("pnulls").toString(), QStringLiteral("both"));
    // 4000 characters come back because an out buffer always gets 32767 bytes, whatever its input
    // was.
    EXPECT_EQ(value("pwide").toString().size(), 4000);
    EXPECT_EQ(value("pin").toString(), QStringLiteral("héllo"));  // an input stays as it was

    // NULL out: a buffer of blanks the block sets to NULL comes back NULL.
    ps().item(QStringLiteral("pinout")).SetValue(QString(4096, u' '));
    db_->ExecuteSQL(QStringLiteral("begin :pinout := null; end;"));
    EXPECT_TRUE(value("pinout").toString().isEmpty());
}

TEST_P(DriverConformance, NumbersComeBackExactly) {
    ps().Add(QStringLiteral("pbig"), QVariant(), kIoOutput, kServerTypeNumber);
    ps().Add(QStringLiteral("pquarter"), QVariant(), kIoOutput, kServerTypeNumber);
    ps().Add(QStringLiteral("pneg"), QStringLiteral("-12.5"), kIoInputOutput, kServerTypeNumber);
    db_->ExecuteSQL(QStringLiteral(
        "begin :pbig := 12345678901234567890123456789012345678; :pquarter := 1/4; :pneg := :pneg * 2; end;"));
    // 38 digits exceed a double's precision; the value survives only because NUMBER comes back as
    // Oracle's text.
    EXPECT_EQ(value("pbig").toString(), QStringLiteral("12345678901234567890123456789012345678"));
    EXPECT_DOUBLE_EQ(value("pquarter").toDouble(), 0.25);
    // The in-out input "-12.5" doubled gives -25.
    EXPECT_EQ(value("pneg").toInt(), -25);
}

TEST_P(DriverConformance, OnlyTheBindsAStatementNamesAreSent) {
    // The source query carries no placeholder; the unused parameters must stay behind.
    for (const char* unused : {"pfrom", "pto", "pwnd", "pbl", "ppiece", "pcnt", "pl01"})
        ps().Add(QString::fromLatin1(unused), 1, kIoInput, kServerTypeNumber);
    auto rows =
        db_->CreateDynaset(QStringLiteral(" select text from all_source where owner='") +
                               target_->credentials.user.toUpper() +
                               QStringLiteral(
                                   "' and name='CONF_SOURCE' and type in "
                                   "('PACKAGE','PROCEDURE','FUNCTION','TYPE') order by line"),
                           kDynReadOnly | kDynNoCache);
    QStringList lines;
    for (; !rows->Eof(); rows->MoveNext()) lines << rows->Fields(QStringLiteral("text")).toString();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("procedure conf_source")))
        << lines[0].toStdString();
    // all_source keeps each line's newline, so the fourth line ends in "\n".
    EXPECT_EQ(lines[3], QStringLiteral("  v := v + 1;\n"));

    // A placeholder in a literal or a comment is no bind either; a real one without a parameter is.
    ps().Add(QStringLiteral("pout"), QVariant(), kIoOutput, kServerTypeVarchar2);
    db_->ExecuteSQL(QStringLiteral("begin /* :pfrom */ :pout := ':pto'; -- :pwnd\n end;"));
    // The placeholders in the comment and in the literal are not bound, so ':pto' comes back as
    // plain text.
    EXPECT_EQ(value("pout").toString(), QStringLiteral(":pto"));
    EXPECT_EQ(errorNumber(
                  [&] { db_->ExecuteSQL(QStringLiteral("begin :pout := :pmissing; end;")); }),
              1008);
}

TEST_P(DriverConformance, ArrayOutBindsFillTheirElementsUpToTheSize) {
    // The backtrace shape: frames copied into index-by arrays, names of up to 128 bytes.
    ps().Add(QStringLiteral("pcnt"), 0, kIoOutput, kServerTypeVarchar2);
    ps().AddTable(QStringLiteral("pns"), kIoOutput, kServerTypeNumber, 100);
    ps().AddTable(QStringLiteral("pname"), kIoOutput, kServerTypeVarchar2, 100, 128);
    db_->ExecuteSQL(QStringLiteral(
        "declare cnt binary_integer := 0; begin"
        " for i in 1 .. 3 loop cnt := cnt + 1; :pns(cnt) := i - 1;"
        "  :pname(cnt) := case i when 2 then null when 3 then rpad('N', 128, 'X') else 'FIRST' end; end loop;"
        " :pcnt := cnt; end;"));
    EXPECT_EQ(value("pcnt").toInt(), 3);
    Parameter& ns = ps().item(QStringLiteral("pns"));
    Parameter& name = ps().item(QStringLiteral("pname"));
    EXPECT_EQ(ns.get_Value(0).toInt(), 0);
    EXPECT_EQ(ns.get_Value(2).toInt(), 2);
    EXPECT_EQ(name.get_Value(0).toString(), QStringLiteral("FIRST"));
    // Element 1 was set to NULL, which reads as an empty string; element 3 was never filled, so it
    // is a null QVariant.
    EXPECT_TRUE(name.get_Value(1).toString().isEmpty());
    EXPECT_EQ(name.get_Value(2).toString().size(), 128);
    EXPECT_TRUE(name.get_Value(3).isNull());

    // An element longer than the array's element size is the database's error.
    EXPECT_EQ(errorNumber([&] {
                  db_->ExecuteSQL(QStringLiteral("begin :pname(1) := rpad('N', 129, 'X'); end;"));
              }),
              6502);
}

TEST_P(DriverConformance, DebugCollectionComesBackElementByElement) {
    ps().Add(QStringLiteral("pcoll"), QVariant(), kIoOutput, kServerTypeCollection,
             QStringLiteral("sys.dbms_debug_vc2coll"));
    ps().Add(QStringLiteral("pmsg"), QVariant(), kIoInputOutput, kServerTypeVarchar2);
    // The blanks only give the in-out bind an input; errm is never set, so pmsg comes back NULL.
    ps().item(QStringLiteral("pmsg")).SetValue(QString(4096, u' '));
    db_->ExecuteSQL(QStringLiteral(
        " DECLARE errm VARCHAR2(2000); myvc2coll sys.dbms_debug_vc2coll := sys.dbms_debug_vc2coll('a', null, 'c');"
        " BEGIN :pcoll:=myvc2coll; :pmsg:=errm; END;"));
    EXPECT_TRUE(value("pmsg").toString().isEmpty());
    Collection& coll = ps().item(QStringLiteral("pcoll")).collection();
    ASSERT_FALSE(coll.IsNull());
    // The expected middle entry stands for the collection's NULL element, which walkCollection
    // returns between 'a' and 'c'.
    EXPECT_EQ(servertest::walkCollection(coll),
              (QStringList{QStringLiteral("a"), QStringLiteral("<null>"), QStringLiteral("c")}));

    db_->ExecuteSQL(
        QStringLiteral(" DECLARE myvc2coll sys.dbms_debug_vc2coll; BEGIN :pcoll:=myvc2coll; END;"));
    EXPECT_TRUE(coll.IsNull());
    // A NULL collection refuses an iterator.
    EXPECT_EQ(errorNumber([&] { coll.CreateIterator(); }), kInvalidCallNumber);
}

TEST_P(DriverConformance, DebugSessionCallsOfTheTargetAgent) {
    db_->ExecuteSQL(QStringLiteral("alter session set plsql_debug=true"));
    ps().Add(QStringLiteral("pid"), QVariant(), kIoOutput, kServerTypeVarchar2);
    db_->ExecuteSQL(QStringLiteral("begin :pid := dbms_debug.initialize; end;"));
    EXPECT_FALSE(value("pid").toString().isEmpty());
    ps().Add(QStringLiteral("pret"), QVariant(), kIoOutput, kServerTypeNumber);
    db_->ExecuteSQL(
        QStringLiteral("declare b boolean; begin b := dbms_debug.target_program_running;"
                       " if b then :pret := 1; else :pret := 0; end if; end;"));
    EXPECT_EQ(value("pret").toInt(), 0);
    db_->ExecuteSQL(QStringLiteral("begin dbms_debug.debug_off; end;"));
}

TEST_P(DriverConformance, ErrorsCarryTheDatabasesNumberAndTextAndAreKept) {
    QString message;
    EXPECT_EQ(errorNumber(
                  [&] {
                      db_->ExecuteSQL(QStringLiteral(
                          "begin raise_application_error(-20042, 'conf failure'); end;"));
                  },
                  &message),
              20042);
    EXPECT_TRUE(message.startsWith(QStringLiteral("ORA-20042: conf failure")))
        << message.toStdString();
    EXPECT_EQ(db_->LastServerErr(), 20042);

    // The missing semicolon is a PL/SQL compile error, reported as ORA-06550.
    EXPECT_EQ(errorNumber([&] { db_->ExecuteSQL(QStringLiteral("begin null end;")); }, &message),
              6550);
    EXPECT_TRUE(message.startsWith(QStringLiteral("ORA-06550"))) << message.toStdString();
    EXPECT_EQ(db_->LastServerErr(), 6550);
    EXPECT_EQ(errorNumber(
                  [&] { db_->CreateDynaset(QStringLiteral("select * from conf_no_such_table")); }),
              942);

    // A successful statement leaves LastServerErr at the last failure's number; only
    // LastServerErrReset clears it.
    db_->ExecuteSQL(QStringLiteral("begin null; end;"));  // the session goes on; the error is kept
    EXPECT_EQ(db_->LastServerErr(), 942);
    db_->LastServerErrReset();
    EXPECT_EQ(db_->LastServerErr(), 0);
    // A PL/SQL block has no result columns to read, so a dynaset over one fails with ORA-24374.
    EXPECT_EQ(errorNumber([&] { db_->CreateDynaset(QStringLiteral("begin null; end;")); }), 24374);
}

TEST_P(DriverConformance, TransactionsSpanTheSessionsDatabases) {
    // A second database of the same session; BeginTrans and the other transaction calls reach
    // both.
    auto other = target_->Open();
    // Outside a transaction each statement commits.
    EXPECT_EQ(db_->ExecuteSQL(QStringLiteral("insert into conf_rows values (1, 'auto')")), 1);
    EXPECT_EQ(count(QStringLiteral("auto")), 1);

    target_->session->BeginTrans();
    db_->ExecuteSQL(QStringLiteral("insert into conf_rows values (2, 'undone')"));
    target_->session->Rollback();
    EXPECT_EQ(count(QStringLiteral("undone")), 0);

    // Uncommitted rows are the transaction's own until CommitTrans.
    target_->session->BeginTrans();
    db_->ExecuteSQL(QStringLiteral("insert into conf_rows values (3, 'kept')"));
    // other is a separate connection, so it cannot see db_'s uncommitted row until CommitTrans.
    auto seen = other->CreateDynaset(
        QStringLiteral("select count(*) as c from conf_rows where note = 'kept'"));
    EXPECT_EQ(seen->Fields(QStringLiteral("C")).toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("kept")), 1);
    target_->session->CommitTrans();
    seen = other->CreateDynaset(
        QStringLiteral("select count(*) as c from conf_rows where note = 'kept'"));
    EXPECT_EQ(seen->Fields(QStringLiteral("C")).toInt(), 1);

    target_->session->BeginTrans();
    db_->ExecuteSQL(QStringLiteral("insert into conf_rows values (5, 'reset')"));
    // ResetTrans rolls back like Rollback but swallows any DatabaseError from a database.
    target_->session->ResetTrans();
    EXPECT_EQ(count(QStringLiteral("reset")), 0);

    // A statement object runs again on each Refresh.
    auto statement = db_->CreateSQL(QStringLiteral("insert into conf_rows values (6, 'again')"), 0);
    statement->Refresh();
    // The row was inserted once when CreateSQL made the statement and once more by Refresh; both
    // runs fall outside a transaction and commit.
    EXPECT_EQ(count(QStringLiteral("again")), 2);

    db_->Close();
    // The number after Close differs between drivers, so only a failure is required.
    EXPECT_NE(errorNumber([&] { db_->ExecuteSQL(QStringLiteral("begin null; end;")); }), 0);
}

TEST_P(DriverConformance, DynasetReadsForwardWithFieldsByName) {
    for (int n = 1; n <= 250; ++n)
        db_->ExecuteSQL(QStringLiteral("insert into conf_rows values (%1, 'row')").arg(n));
    auto rows = db_->CreateDynaset(
        QStringLiteral(
            "select n, note, null as nothing from conf_rows where note = 'row' order by n"),
        kDynReadOnly | kDynNoCache);
    // Unquoted aliases come back in upper case, while Fields matches names regardless of case
    // ("n", "Nothing").
    EXPECT_EQ(rows->FieldNames(), (QStringList{QStringLiteral("N"), QStringLiteral("NOTE"),
                                               QStringLiteral("NOTHING")}));
    int seen = 0;
    for (; !rows->Eof(); rows->MoveNext()) {
        ++seen;
        ASSERT_EQ(rows->Fields(QStringLiteral("n")).toInt(), seen);
        EXPECT_TRUE(rows->Fields(QStringLiteral("Nothing")).isNull());
    }
    EXPECT_EQ(seen, 250);
    // Once Eof is true, moving further or reading a field is an invalid call.
    EXPECT_EQ(errorNumber([&] { rows->MoveNext(); }), kInvalidCallNumber);
    EXPECT_EQ(errorNumber([&] { rows->Fields(QStringLiteral("N")); }), kInvalidCallNumber);

    // An empty result is at Eof at once, with no MoveNext needed.
    auto none = db_->CreateDynaset(QStringLiteral("select n from conf_rows where 1 = 0"));
    EXPECT_TRUE(none->Eof());
}

// The parameter text becomes the instance name's suffix; the "oracle" instance skips itself in
// SetUp when RUVO_TEST_ORACLE is unset.
INSTANTIATE_TEST_SUITE_P(Databases, DriverConformance, ::testing::Values("embedded", "oracle"),
                         [](const auto& database) { return std::string(database.param); });

}  // namespace
}  // namespace ruvo::oracle
