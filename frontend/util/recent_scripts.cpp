#include "util/recent_scripts.h"

#include <QFileInfo>

namespace ruvo::frontend {

void RememberRecentScript(QStringList& recent, const QString& path, int limit) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    recent.removeAll(absolute);
    recent.prepend(absolute);
    while (recent.size() > limit) recent.removeLast();
}

}  // namespace ruvo::frontend
