#include "machine/ImageMachine.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace ImageMachine {

namespace {

void Fleche(QPainter& p, QPointF de, QPointF a, const QString& nom) {
    p.drawLine(de, a);
    const QPointF d = a - de;
    const double l = std::hypot(d.x(), d.y());
    if (l <= 0) return;
    const QPointF u = d / l, n(-u.y(), u.x());
    QPolygonF pointe;
    pointe << a << a - u * 9 + n * 4.5 << a - u * 9 - n * 4.5;
    p.save();
    p.setBrush(p.pen().color());
    p.drawPolygon(pointe);
    p.restore();
    p.drawText(QRectF(a + u * 4 - QPointF(10, 10), QSizeF(20, 20)), Qt::AlignCenter, nom);
}

}  // namespace

QPixmap Image(bool inverse, const QSize& taille) {
    const qreal w = taille.width(), h = taille.height();
    QPixmap pm(taille);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);

    // The machine, drawn in a 300 x 220 frame; mirrored as a whole when X
    // runs the other way, the letters kept readable.
    p.save();
    p.scale(w / 300.0, h / 220.0);
    if (inverse) {
        p.translate(300, 0);
        p.scale(-1, 1);
    }
    const QColor acier(110, 120, 135), fonce(60, 66, 78), table(196, 170, 120), mousse(235, 235, 210);
    // Bed and legs.
    p.setPen(QPen(fonce, 1.5));
    p.setBrush(acier);
    p.drawRect(QRectF(30, 170, 240, 14));
    p.drawRect(QRectF(40, 184, 12, 26));
    p.drawRect(QRectF(248, 184, 12, 26));
    // Work table and a block of material.
    p.setBrush(table);
    p.drawRect(QRectF(45, 160, 210, 10));
    p.setBrush(mousse);
    p.drawRect(QRectF(120, 136, 80, 24));
    // Gantry: two uprights and the beam, the carriage near the home side.
    p.setBrush(acier);
    p.drawRect(QRectF(50, 60, 14, 100));
    p.drawRect(QRectF(236, 60, 14, 100));
    p.drawRect(QRectF(50, 48, 200, 16));
    p.setBrush(fonce);
    p.drawRect(QRectF(90, 40, 36, 34));
    // Spindle and tool.
    p.setBrush(QColor(180, 185, 195));
    p.drawRect(QRectF(100, 74, 16, 40));
    p.setBrush(fonce);
    QPolygonF outil;
    outil << QPointF(104, 114) << QPointF(112, 114) << QPointF(108, 128);
    p.drawPolygon(outil);
    p.restore();

    // Axes: X along the beam, Z up, Y into the picture.
    p.setPen(QPen(QColor(200, 30, 30), 2));
    QFont f = p.font();
    f.setBold(true);
    p.setFont(f);
    const qreal sx = w / 300.0, sy = h / 220.0;
    const qreal ox = (inverse ? 300 - 150 : 150) * sx, oy = 20 * sy;
    Fleche(p, QPointF(ox, oy), QPointF(ox + (inverse ? -60 : 60) * sx, oy), QStringLiteral("X"));
    Fleche(p, QPointF(ox, oy + 0), QPointF(ox + (inverse ? -28 : 28) * sx, oy - 14 * sy), QStringLiteral("Y"));
    p.setPen(QPen(QColor(30, 90, 200), 2));
    const qreal zx = (inverse ? 300 - 20 : 20) * sx;
    Fleche(p, QPointF(zx, 150 * sy), QPointF(zx, 100 * sy), QStringLiteral("Z"));
    return pm;
}

}  // namespace ImageMachine
