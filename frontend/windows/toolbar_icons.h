// The toolbar's images (the image list ImageList1), drawn in code so that the program ships no
// image files: a play triangle, a stop square, and arrows for the three steps and the run until
// an exception.
#pragma once

#include <QIcon>
#include <QString>

namespace ruvo::frontend {

// key: debug_start, debug_stop, step_in, step_over, step_out, go_until_exception.
QIcon ToolbarIcon(const QString& key);

}  // namespace ruvo::frontend
