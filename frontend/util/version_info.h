// The version reader (module M98): turns the version resources of an executable into a tagged
// text, and picks the file version string out of that text. A program's resources are blocks in
// the published VS_VERSIONINFO layout, stored one after the other (each on a 32-bit boundary) in
// the ELF section ".rsrc_version" that the build gives every program; the file is read as data,
// never run.
#pragma once

#include <QByteArray>
#include <QString>

namespace ruvo::frontend {

inline const QString kVersionResourceSection = QStringLiteral(".rsrc_version");
inline const QString kVersionInfoError = QStringLiteral("<error>\r\n取得できません。\r\n</error>");

// "<header>…</header><detail>…</detail>" for every resource of the file, or kVersionInfoError
// when the file cannot be read, has no resource, or a resource does not follow the layout.
QString GetVersionInfoText(const QString& path);
// The same for the bytes of a resource section (the resources one after the other).
QString VersionInfoTextFromSection(const QByteArray& section);

// The value of the first "FileVersion=" line (up to the CR after it), or empty text.
QString GetFileVersionString(const QString& versionText);

}  // namespace ruvo::frontend
