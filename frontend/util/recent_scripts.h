// The list of recently used debug scripts shown in the file menu, newest first.
#pragma once

#include <QStringList>

namespace ruvo::frontend {

// Puts the absolute form of `path` first, drops an older entry for the same file and keeps at
// most `limit` entries.
void RememberRecentScript(QStringList& recent, const QString& path, int limit);

}  // namespace ruvo::frontend
