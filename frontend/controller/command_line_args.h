// TOVRA's command line: NAME=value tokens, written by the host-tool stub (DBGID=, DBUSER=, DBPWD=,
// DBID=, DBGOFF). The tokeniser works on one text, as the stub writes one; on Linux the program's
// arguments are joined back into that text by CommandLineText.
//
// A program that starts TOVRA hands the password over in the environment variable
// kPasswordVariable rather than as DBPWD=, since every local user can read a command line; the
// environment is readable only by the same user. DBPWD= still works for a person who types it.
#pragma once

#include "controller/conf.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace ruvo::frontend {

using CommandLineArg = QPair<QString, QString>;

// The start-up flags the command line sets.
struct StartupFlags {
    qint32 AttachMode = 0;  // 1: attach to the session named by AttachSessionId
    QString AttachSessionId;
    qint32 DbgOffMode = 0;  // 1: attach, step in and out once, then close
};

// The NAME=value pairs of a command line (a token without "=" has an empty value); double quotes
// keep blanks inside a token, as the stub quotes a value that holds them.
QList<CommandLineArg> GetCommandLineArgs(const QString& text);
inline constexpr char kPasswordVariable[] = "TOVRA_DBPWD";

// True when DBUSER, DBPWD or DBID occurred. Without DBPWD, the password handed over in
// kPasswordVariable is taken; the variable is removed either way, so nothing TOVRA starts
// inherits it.
bool ReadConnectionArgs(const QString& text, Conf& conf);
// True when DBGID or DBGOFF occurred.
bool ReadAttachArgs(const QString& text, StartupFlags& flags);

// The arguments after the program name as one command-line text; an argument holding a blank or
// a TAB is put in double quotes so that it stays one token.
QString CommandLineText(const QStringList& arguments);

}  // namespace ruvo::frontend
