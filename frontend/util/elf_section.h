// Reading one named section out of an ELF file on disk, as data: the file is opened and read, never
// mapped for execution or run. The version reader uses it to find the programs' version resources.
// Every offset and size in the file is checked against the file's length, so a truncated or
// malformed file gives false, never a crash.
#pragma once

#include <QByteArray>
#include <QString>

namespace ruvo::frontend {

// The bytes of the first section called `name`. False when the file cannot be read, is not a
// little-endian ELF file of 32 or 64 bits, or has no such section.
bool ReadElfSection(const QString& path, const QString& name, QByteArray& bytes);

}  // namespace ruvo::frontend
