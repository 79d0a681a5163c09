// The text of the version dialog ("バージョン(&V)"): four lines for TOVRA itself, the two agents'
// file versions read from their version resources, and the DBMS_DEBUG interface version the
// database reports through dbms_debug.probe_version over a short session of its own. No line
// ever reports an error: what cannot be read says so in its own line.
#pragma once

#include "controller/conf.h"

#include <QString>

namespace ruvo::frontend {

// "TOVRA  \t Version 1.07" (".0004" added when the revision is not 0).
QString FrontEndVersionLine(int major, int minor, int revision);
// "MIREL  \t Version <FileVersion>", or "MIREL  \tインストールされていません。" when the file has
// no readable version information.
QString AgentVersionLine(const QString& label, const QString& path);
// "PROBE  \t Version <major>.<minor>", or "PROBE  \t 使用できません。" when the probe fails.
QString ProbeVersionLine(const Conf& conf);

// The four lines joined by CR LF; the agents are looked for in `folder`.
QString VersionDialogText(const QString& folder, const Conf& conf);

}  // namespace ruvo::frontend
