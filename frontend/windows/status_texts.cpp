#include "windows/status_texts.h"

#include "controller/conf.h"

namespace ruvo::frontend {

QString ModeText(Mode mode) {
    switch (mode) {
    case Mode::Idle: return QStringLiteral("アイドル");
    case Mode::Stopped: return QStringLiteral("停止中");
    case Mode::Busy: return QStringLiteral("実行中");
    }
    return {};
}

QString ConnectionText(const Conf& conf) { return conf.DBUSER + u'@' + conf.DBID; }

QString PositionText(const QString& unitName, qint32 line) {
    if (unitName.isEmpty()) return {};
    if (line <= 0) return unitName;
    return unitName + u' ' + QString::number(line) + QStringLiteral("行目");
}

}  // namespace ruvo::frontend
