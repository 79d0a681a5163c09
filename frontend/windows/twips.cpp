// A widget not yet on a screen uses 96 DPI, the designed size's reference.
#include "windows/twips.h"

#include <QWidget>
#include <cmath>

namespace ruvo::frontend {

double TwipsPerPixel(const QWidget* widget) {
    const int dpi = widget ? widget->logicalDpiX() : 96;
    return 1440.0 / (dpi > 0 ? dpi : 96);
}

int ToPixels(const QWidget* widget, int twips) { return int(std::lround(twips / TwipsPerPixel(widget))); }

int ToTwips(const QWidget* widget, int pixels) { return int(std::lround(pixels * TwipsPerPixel(widget))); }

}  // namespace ruvo::frontend
