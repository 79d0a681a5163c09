// TAB expansion for the source list, counting East-Asian wide characters as two columns so that
// Japanese comments line up as they do in a fixed-pitch editor.
#pragma once

#include <QString>

namespace ruvo::frontend {

// Columns a text takes: 2 per wide or full-width character, 1 per other character.
int DisplayColumns(const QString& text);

// Each TAB becomes spaces up to the next multiple of width.
QString ExpandTabs(const QString& text, int width);

}  // namespace ruvo::frontend
