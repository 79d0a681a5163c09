// A widget not yet on a screen uses 96 DPI, the designed size's reference.
#include "windows/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace ruvo::frontend {

double TwipsPerPixel(const QWidget* widget) {
    const int dpi = widget ? widget->logicalDpiX() : 96;
    return 1440.0 / (dpi > 0 ? dpi : 96);
}

int ToPixels(const QWidget* widget, int twips) {
    return int(std::lround(twips / TwipsPerPixel(widget)));
}

int ToTwips(const QWidget* widget, int pixels) {
    return int(std::lround(pixels * TwipsPerPixel(widget)));
}

void RestoreToolWindowPosition(QWidget* window, qint32& top, qint32& left) {
    const QWidget* owner = window->parentWidget() ? window->parentWidget() : window;
    const QScreen* screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const int screenWidth = ToTwips(window, screen->geometry().width());
    const int screenHeight = ToTwips(window, screen->geometry().height());
    QPoint position = window->pos();
    if (top > 0) {
        top = qMin(top, screenHeight - 720);
        position.setY(ToPixels(window, top));
    }
    if (left > 0) {
        left = qMin(left, screenWidth - 720);
        position.setX(ToPixels(window, left));
    }
    if (top > 0 || left > 0) window->move(position);
}

void StoreToolWindowPosition(const QWidget* window, qint32& top, qint32& left) {
    top = ToTwips(window, window->y());
    left = ToTwips(window, window->x());
}

}  // namespace ruvo::frontend
