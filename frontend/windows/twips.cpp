// A widget not yet on a screen uses 96 DPI, the designed size's reference. A tool window whose
// position is not saved is placed by us, not by the system: without a window manager (or with one
// that places tool windows at the screen's corner) it would cover the main window's menus.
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

namespace {

const QScreen* ScreenOf(const QWidget* window) {
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : window;
    return owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
}

}  // namespace

void PlaceBesideOwner(QWidget* window) {
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const QScreen* screen = ScreenOf(window);
    if (!owner || !screen) return;
    const QRect free = screen->availableGeometry();
    const QRect beside = owner->frameGeometry();
    const QSize size = window->frameGeometry().size();
    QPoint position(beside.right() + 1, beside.top());
    if (position.x() + size.width() > free.right() + 1) {
        position.setX(beside.left() - size.width());
        if (position.x() < free.left())
            position = QPoint(beside.right() + 1 - size.width() - 24, beside.top() + 80);
    }
    position.setX(
        qBound(free.left(), position.x(), qMax(free.left(), free.right() + 1 - size.width())));
    position.setY(
        qBound(free.top(), position.y(), qMax(free.top(), free.bottom() + 1 - size.height())));
    window->move(position);
}

void RestoreToolWindowPosition(QWidget* window, qint32& top, qint32& left) {
    PlaceBesideOwner(window);
    const QScreen* screen = ScreenOf(window);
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
