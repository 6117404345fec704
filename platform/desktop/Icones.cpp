/*
 * Paints the program and document icons at any requested size instead of loading images. Measures
 * are fractions of that size, while pen widths also have a floor so that lines survive in small
 * icons. Both icons share one motif, a closed contour with a dashed, enlarged copy around it, and
 * the window icon gathers the program icon at several sizes. A separate helper makes plain filled
 * pixmaps for high-density screens.
 */
#include "platform/desktop/Icones.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace Bureau {
namespace {

// A rounded, wing-like closed contour inside the unit square, as a machine
// would cut it, and the start of its offset path.
QPainterPath Contour(const QRectF& r) {
    // Maps unit-square coordinates to the rectangle, y pointing down, so the contour stretches
    // with the zone it is given.
    auto P = [&](double x, double y) { return QPointF(r.left() + x * r.width(), r.top() + y * r.height()); };
    QPainterPath p;
    p.moveTo(P(0.08, 0.62));
    p.cubicTo(P(0.20, 0.22), P(0.62, 0.14), P(0.92, 0.42));
    p.cubicTo(P(0.70, 0.52), P(0.42, 0.66), P(0.30, 0.86));
    p.cubicTo(P(0.22, 0.76), P(0.14, 0.70), P(0.08, 0.62));
    p.closeSubpath();
    return p;
}

void DessinerMotif(QPainter& g, const QRectF& zone, double taille, const QColor& trait, const QColor& decal) {
    const QPainterPath c = Contour(zone);
    // The callers leave a fill brush set; without this reset the contour would be painted as a
    // solid shape.
    g.setBrush(Qt::NoBrush);
    QPen pd(decal, qMax(1.0, taille / 40.0), Qt::DashLine, Qt::RoundCap, Qt::RoundJoin);
    g.setPen(pd);
    // The translation written last acts on the points first: centre to the origin, scale, then
    // back, so the copy grows around the zone's centre. With the centre at x = 50, a point at 80
    // goes to 50 + 30 * 1.12 = 83.6.
    g.drawPath(QTransform()
                   .translate(zone.center().x(), zone.center().y())
                   .scale(1.12, 1.16)
                   .translate(-zone.center().x(), -zone.center().y())
                   .map(c));
    g.setPen(QPen(trait, qMax(1.5, taille / 22.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.drawPath(c);
}

}  // namespace

QImage IconeProgramme(int taille) {
    QImage img(taille, taille, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so the area outside the shape must be cleared.
    img.fill(Qt::transparent);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    const double t = taille;
    const QRectF tuile(t * 0.04, t * 0.04, t * 0.92, t * 0.92);
    QLinearGradient fond(tuile.topLeft(), tuile.bottomRight());
    fond.setColorAt(0, QColor(38, 84, 150));
    fond.setColorAt(1, QColor(16, 36, 72));
    g.setPen(QPen(QColor(10, 24, 48), qMax(1.0, t / 64.0)));
    g.setBrush(fond);
    g.drawRoundedRect(tuile, t * 0.18, t * 0.18);
    // Faint grid of the machine table.
    g.setPen(QPen(QColor(255, 255, 255, 30), qMax(1.0, t / 96.0)));
    // Three lines each way, at 1/4, 1/2 and 3/4 of the tile, stopping short of its border.
    for (int i = 1; i < 4; ++i) {
        const double v = tuile.left() + tuile.width() * i / 4.0;
        g.drawLine(QPointF(v, tuile.top() + t * 0.06), QPointF(v, tuile.bottom() - t * 0.06));
        const double h = tuile.top() + tuile.height() * i / 4.0;
        g.drawLine(QPointF(tuile.left() + t * 0.06, h), QPointF(tuile.right() - t * 0.06, h));
    }
    const QRectF zone = tuile.adjusted(t * 0.12, t * 0.10, -t * 0.12, -t * 0.14);
    DessinerMotif(g, zone, t, QColor(250, 250, 250), QColor(255, 120, 60));
    // The tool, at the start of the path.
    const QPointF outil(zone.left() + 0.92 * zone.width(), zone.top() + 0.42 * zone.height());
    // The centre repeats the point (0.92, 0.42) where the contour's first curve ends; change both
    // together.
    g.setPen(QPen(QColor(120, 20, 0), qMax(1.0, t / 48.0)));
    g.setBrush(QColor(255, 140, 40));
    g.drawEllipse(outil, t * 0.075, t * 0.075);
    return img;
}

QImage IconeDocument(int taille) {
    QImage img(taille, taille, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    const double t = taille;
    const double pli = t * 0.24;
    QPainterPath feuille;
    feuille.moveTo(t * 0.16, t * 0.04);
    // At size 100 the fold is 24: the top edge stops at x = 60 and slants to (84, 28).
    feuille.lineTo(t * 0.84 - pli, t * 0.04);
    feuille.lineTo(t * 0.84, t * 0.04 + pli);
    feuille.lineTo(t * 0.84, t * 0.96);
    feuille.lineTo(t * 0.16, t * 0.96);
    feuille.closeSubpath();
    g.setPen(QPen(QColor(90, 100, 115), qMax(1.0, t / 48.0)));
    g.setBrush(QColor(250, 251, 253));
    g.drawPath(feuille);
    QPainterPath coin;
    coin.moveTo(t * 0.84 - pli, t * 0.04);
    // Left open on purpose of the stroke: filling closes the triangle by itself, and the slanted
    // side is already drawn by the sheet's outline.
    coin.lineTo(t * 0.84 - pli, t * 0.04 + pli);
    coin.lineTo(t * 0.84, t * 0.04 + pli);
    g.setBrush(QColor(214, 220, 230));
    g.drawPath(coin);
    const QRectF zone(t * 0.22, t * 0.30, t * 0.56, t * 0.50);
    DessinerMotif(g, zone, t, QColor(30, 70, 140), QColor(220, 60, 30));
    return img;
}

QIcon IconeFenetre() {
    QIcon i;
    // Each size is painted afresh rather than scaled, so the pen floors apply to the small ones.
    // QPixmap needs the application object to exist first.
    for (int s : {16, 24, 32, 48, 64, 128, 256}) i.addPixmap(QPixmap::fromImage(IconeProgramme(s)));
    return i;
}

QPixmap PixmapVierge(QSize taille, const QColor& fond, qreal ratio) {
    if (ratio <= 0) ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // Allocated in device pixels: 100 x 50 at ratio 2 gives 200 x 100, which still paints as 100 x
    // 50 once the ratio is set.
    QPixmap pm(taille * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(fond);
    return pm;
}

}  // namespace Bureau
