// Each image is 24 x 24 logical pixels, drawn once per key at a device pixel ratio of 2 so it stays
// sharp on high-DPI screens.
#include "windows/toolbar_icons.h"

#include <QPainter>
#include <cmath>
#include <QPainterPath>
#include <QPixmap>

namespace ruvo::frontend {
namespace {

void Arrow(QPainter& p, QPointF from, QPointF to) {
    p.drawLine(from, to);
    const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF n(-d.y(), d.x());
    QPainterPath head;
    head.moveTo(to + d * 2);
    head.lineTo(to - d * 4 + n * 4);
    head.lineTo(to - d * 4 - n * 4);
    head.closeSubpath();
    p.fillPath(head, p.pen().color());
}

}  // namespace

QIcon ToolbarIcon(const QString& key) {
    QPixmap pixmap(48, 48);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor blue(30, 90, 200);
    p.setPen(QPen(blue, 2.2, Qt::SolidLine, Qt::RoundCap));
    QPainterPath lines;  // source lines drawn as short bars behind the step arrows
    for (int y = 5; y <= 19; y += 7) lines.addRect(12, y, 10, 2);

    if (key == u"debug_start") {
        QPainterPath play;
        play.moveTo(6, 4);
        play.lineTo(20, 12);
        play.lineTo(6, 20);
        play.closeSubpath();
        p.fillPath(play, QColor(20, 150, 60));
    } else if (key == u"debug_stop") {
        p.fillRect(QRectF(5, 5, 14, 14), QColor(200, 40, 40));
    } else if (key == u"go_until_exception") {
        p.fillPath(lines, Qt::gray);
        Arrow(p, {3, 4}, {3, 17});
        p.setPen(QPen(QColor(200, 40, 40), 2.5));
        p.drawLine(QPointF(8, 16), QPointF(8, 21));
        p.drawPoint(QPointF(8, 23));
    } else {
        p.fillPath(lines, Qt::gray);
        if (key == u"step_in") {
            Arrow(p, {3, 5}, {9, 13});
        } else if (key == u"step_over") {
            QPainterPath arc;
            arc.moveTo(4, 6);
            arc.cubicTo(0, 11, 1, 15, 5, 17);
            p.drawPath(arc);
            Arrow(p, {4, 16}, {8, 19});
        } else if (key == u"step_out") {
            Arrow(p, {9, 14}, {3, 4});
        }
    }
    p.end();
    return QIcon(pixmap);
}

}  // namespace ruvo::frontend
