// Twips, the unit TOVRA.INI and the window layout are kept in: 1440 per logical inch, so 15 per
// logical pixel at 96 DPI. Conversions follow the screen's logical DPI.
#pragma once

#include <QtGlobal>

class QWidget;

namespace ruvo::frontend {

double TwipsPerPixel(const QWidget* widget);
int ToPixels(const QWidget* widget, int twips);
int ToTwips(const QWidget* widget, int pixels);

// Moves a tool window beside its owner (PlaceBesideOwner), then to its saved top and left (twips)
// where they are greater than 0, each limited to 720 twips inside the screen's bottom and right
// edges; a limited value is written back into its setting.
void RestoreToolWindowPosition(QWidget* window, qint32& top, qint32& left);
// Puts a tool window to the right of its owner window, or to its left when the screen has no room
// there, or else over the owner's top right corner; always inside the available screen.
void PlaceBesideOwner(QWidget* window);
// Stores the window's top and left in whole twips.
void StoreToolWindowPosition(const QWidget* window, qint32& top, qint32& left);

}  // namespace ruvo::frontend
