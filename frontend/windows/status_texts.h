// The texts of the main window's status bar: the mode, the connection and the position where
// the program stands.
#pragma once

#include "controller/debugger_view.h"

#include <QString>

namespace ruvo::frontend {

struct Conf;

// "アイドル", "停止中" or "実行中".
QString ModeText(Mode mode);
// user@database, as the agents log on.
QString ConnectionText(const Conf& conf);
// The unit's readable name and "N行目" for a line above 0; empty without a unit.
QString PositionText(const QString& unitName, qint32 line);

}  // namespace ruvo::frontend
