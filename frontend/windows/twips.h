// Twips, the unit TOVRA.INI and the window layout are kept in: 1440 per logical inch, so 15 per
// logical pixel at 96 DPI. Conversions follow the screen's logical DPI.
#pragma once

class QWidget;

namespace ruvo::frontend {

double TwipsPerPixel(const QWidget* widget);
int ToPixels(const QWidget* widget, int twips);
int ToTwips(const QWidget* widget, int pixels);

}  // namespace ruvo::frontend
