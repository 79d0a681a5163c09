// The logon texts of the access interface: "user/password" as OpenDatabase takes it, and the
// one-line "user/password@connect-identifier" that a setting can hold (as SQL*Plus reads it). The
// identifier is passed to the driver untouched: a TNS alias, resolved by the client with
// TNS_ADMIN, or an Easy Connect string "host[:port]/service".
#pragma once

#include <QString>

namespace ruvo::oracle {

struct Credentials {
    QString user;
    QString password;
};

struct Logon {
    Credentials credentials;
    QString connectIdentifier;
};

// "user/password": the user up to the first "/" (blanks around it dropped), the password after it
// exactly as it is; no "/" gives an empty password.
Credentials SplitCredentials(const QString& connect);

// "user/password@identifier": the identifier after the last "@" outside double quotes (so a
// quoted password may hold "@"; it loses its quotes); none gives an empty identifier. Throws
// DatabaseError 5 when the text has no user.
Logon ParseLogon(const QString& text);

}  // namespace ruvo::oracle
