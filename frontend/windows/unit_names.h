// The names the developer reads for program units: "DEMO.DEMO_PKG (パッケージ本体)" for the
// internal source key "DEMO@@DEMO_PKG_2", "無名ブロック" for the block being debugged. The keys
// stay the tabs' tags and the names of files and log lines; only captions use these names.
#pragma once

#include <QString>
#include <QStringList>

namespace ruvo::frontend {

// The Japanese word for the kind of a unit whose stored source starts with `lines` (the kind
// keyword leads its first non-blank line, as the data dictionary keeps it), or, when the text does
// not tell, the word for the namespace code: "2" a body, "3" a trigger; empty when unknown.
QString UnitKindName(const QStringList& lines, const QString& namespaceCd);

// OWNER.NAME and the kind in brackets for a source key; "無名ブロック" for LOCALSOURCE; any key of
// another form as it is.
QString ReadableUnitName(const QString& sourceKey, const QStringList& lines = {});

}  // namespace ruvo::frontend
