/*
 * Paints command icons with vector calls instead of loading image files. Icone looks the key up in
 * the table of Dessins, and Rendre runs the function found there once per pixmap size, on a
 * painter scaled so that the function can think in grid units. The functions share a palette and
 * the painter they are handed. A pen or brush stays in force until the next one is set, so the
 * order of the calls decides the look, and later shapes cover earlier ones.
 */
#include "main_window/IconesCommandes.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <functional>

namespace Module_Icones {
namespace {

// Every icon is drawn on a 24 x 24 grid and scaled to the pixmap's size.
using Dessinateur = std::function<void(QPainter&)>;

const QColor kTrait(43, 58, 74);
const QColor kBleu(46, 104, 178);
const QColor kVert(46, 150, 80);
const QColor kOrange(232, 120, 40);
const QColor kJaune(244, 196, 78);
const QColor kRouge(200, 48, 40);

// The width is in grid units and scales with the drawing: 1.6 becomes about 1.07 pixels in a
// 16-pixel icon and 3.2 in a 48-pixel one. Round caps and joins let separate strokes that share an
// end point meet without a notch.
QPen Plume(const QColor& c, double l = 1.6) { return QPen(c, l, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// The handle keeps its length of 6 units on each axis whatever the radius. The thick pen and the
// pale brush are still set on return, so a caller that draws more must set its own.
void Loupe(QPainter& g, double cx, double cy, double r) {
    g.setPen(Plume(kTrait, 2.0));
    g.setBrush(QColor(220, 236, 250));
    g.drawEllipse(QPointF(cx, cy), r, r);
    g.setPen(Plume(kTrait, 3.0));
    // On the diagonal, 0.72 r on each axis lies about 1.02 r from the centre, so the handle starts
    // right at the rim. With r = 6.5 and centre 10, it runs from 14.68 to 20.68.
    const double d = r * 0.72;
    g.drawLine(QPointF(cx + d, cy + d), QPointF(cx + d + 6, cy + d + 6));
}

void Dossier(QPainter& g) {
    QPainterPath p;
    p.moveTo(2.5, 6);
    p.lineTo(9, 6);
    p.lineTo(11, 8);
    p.lineTo(21.5, 8);
    p.lineTo(21.5, 19.5);
    p.lineTo(2.5, 19.5);
    p.closeSubpath();
    g.setPen(Plume(QColor(150, 110, 10)));
    g.setBrush(kJaune);
    g.drawPath(p);
    // The front flap comes second to cover the lower part of the back panel. Its upper right
    // corner reaches x = 22.5, one unit beyond the back, which makes the folder look open.
    QPainterPath f;
    f.moveTo(2.5, 19.5);
    f.lineTo(5.5, 11);
    f.lineTo(22.5, 11);
    f.lineTo(21.5, 19.5);
    f.closeSubpath();
    g.setBrush(QColor(252, 218, 120));
    g.drawPath(f);
}

void Disquette(QPainter& g) {
    g.setPen(Plume(QColor(22, 56, 110)));
    g.setBrush(kBleu);
    QPainterPath p;
    p.moveTo(3.5, 3.5);
    p.lineTo(17.5, 3.5);
    p.lineTo(20.5, 6.5);
    p.lineTo(20.5, 20.5);
    p.lineTo(3.5, 20.5);
    p.closeSubpath();
    g.drawPath(p);
    // The two plates go over the body already painted, and the thin lines come last because the
    // white plate would hide them.
    g.setBrush(QColor(235, 240, 248));
    g.drawRect(QRectF(7, 3.5, 9, 6));
    g.setBrush(Qt::white);
    g.drawRect(QRectF(6, 12.5, 12, 8));
    g.setPen(Plume(QColor(150, 160, 175), 1.0));
    g.drawLine(QPointF(8, 15), QPointF(16, 15));
    g.drawLine(QPointF(8, 17.5), QPointF(16, 17.5));
}

// The upper right corner is cut by 4 units, so l and h must be larger than that. The pen and the
// white brush stay set for the caller.
void Feuille(QPainter& g, double x, double y, double l, double h) {
    QPainterPath p;
    p.moveTo(x, y);
    p.lineTo(x + l - 4, y);
    p.lineTo(x + l, y + 4);
    p.lineTo(x + l, y + h);
    p.lineTo(x, y + h);
    p.closeSubpath();
    g.setPen(Plume(kTrait, 1.3));
    g.setBrush(Qt::white);
    g.drawPath(p);
}

void Exporter(QPainter& g) {
    Feuille(g, 3.5, 2.5, 12, 18);
    g.setPen(Plume(kBleu, 1.3));
    g.drawLine(QPointF(6, 8), QPointF(12, 8));
    g.drawLine(QPointF(6, 11), QPointF(11, 11));
    g.setPen(Plume(kVert, 2.4));
    // The three strokes all end at (20.5, 16), which forms the arrow's tip. The shaft starts
    // inside the sheet, whose right edge is at 15.5, so it must be drawn after it.
    g.drawLine(QPointF(10, 16), QPointF(20.5, 16));
    g.drawLine(QPointF(17, 12.5), QPointF(20.5, 16));
    g.drawLine(QPointF(17, 19.5), QPointF(20.5, 16));
}

void Base(QPainter& g) {
    g.setPen(Plume(QColor(20, 90, 100)));
    const QColor c(60, 160, 170), d(110, 200, 205);
    // From the bottom slab (i = 2, y = 15) up to the top one (i = 0, y = 5), so that each slab
    // overlaps the one below it. In the other order the lower slabs would cover the rounded
    // bottoms of the upper ones.
    for (int i = 2; i >= 0; --i) {
        const double y = 5 + i * 5.0;
        g.setBrush(c);
        g.drawRect(QRectF(4.5, y, 15, 5));
        // A rectangle without outline wipes most of the horizontal edges just drawn, which would
        // spoil the look of a cylinder. It spans x 5.3 to 18.7, the inner borders of the two
        // 1.6-wide side strokes at 4.5 and 19.5.
        g.setPen(Qt::NoPen);
        g.drawRect(QRectF(5.3, y - 0.5, 13.4, 5.5));
        g.setPen(Plume(QColor(20, 90, 100)));
        g.drawLine(QPointF(4.5, y), QPointF(4.5, y + 5));
        g.drawLine(QPointF(19.5, y), QPointF(19.5, y + 5));
        g.setBrush(i == 2 ? c : c.darker(105));
        g.drawEllipse(QRectF(4.5, y + 3, 15, 4));
    }
    // The lid is centred on y = 5, the top of the highest slab, and is drawn last so that its full
    // ellipse shows.
    g.setBrush(d);
    g.drawEllipse(QRectF(4.5, 3, 15, 4));
}

void Optimisation(QPainter& g) {
    g.setPen(QPen(kTrait, 1.4, Qt::DashLine, Qt::RoundCap));
    QPainterPath p;
    p.moveTo(4, 20);
    p.cubicTo(8, 12, 14, 22, 19, 13);
    g.setBrush(Qt::NoBrush);
    g.drawPath(p);
    g.setPen(Plume(kTrait, 1.6));
    g.drawLine(QPointF(5, 20.5), QPointF(5, 3));
    g.setPen(Plume(QColor(20, 100, 50), 1.2));
    g.setBrush(kVert);
    QPainterPath d;
    d.moveTo(5, 3.5);
    d.lineTo(15, 6.5);
    d.lineTo(5, 10);
    d.closeSubpath();
    g.drawPath(d);
    g.setPen(Plume(kRouge, 1.6));
    // The ring is centred on the end of the dashed curve, and its white fill hides that end.
    g.setBrush(Qt::white);
    g.drawEllipse(QPointF(19, 13), 2.2, 2.2);
}

void Fraise(QPainter& g) {
    // The work piece, a pocket being cut, and the end mill above it.
    g.setPen(Plume(QColor(120, 90, 50), 1.2));
    g.setBrush(QColor(236, 204, 150));
    g.drawRect(QRectF(2.5, 17, 19, 4.5));
    g.setBrush(QColor(190, 150, 90));
    g.drawRect(QRectF(9, 17, 6, 2));
    g.setPen(Plume(kTrait, 1.2));
    g.setBrush(QColor(150, 160, 172));
    g.drawRect(QRectF(8.5, 2, 7, 5));
    g.setBrush(QColor(205, 212, 222));
    g.drawRect(QRectF(10, 7, 4, 9.5));
    g.setPen(Plume(kTrait, 1.0));
    g.drawLine(QPointF(10, 9), QPointF(14, 11));
    g.drawLine(QPointF(10, 12), QPointF(14, 14));
    g.setPen(Plume(kOrange, 1.6));
    g.drawLine(QPointF(6, 16), QPointF(4, 14));
    g.drawLine(QPointF(18, 16), QPointF(20, 14));
}

void Engrenage(QPainter& g) {
    QPainterPath p;
    const int dents = 8;
    // Sixteen steps of 22.5 degrees alternate between tooth (radius 9.5) and gap (7.3). Each step
    // adds two points at its radius, 11.25 degrees either side of a: step 0 runs from -11.25 to
    // 11.25, step 1 from 11.25 to 33.75. One step ends at the angle where the next begins, so the
    // line between them is a straight radial flank.
    for (int i = 0; i < dents * 2; ++i) {
        const double a = i * M_PI / dents;
        const double r1 = (i % 2 == 0) ? 9.5 : 7.3;
        const double a1 = a - M_PI / dents / 2, a2 = a + M_PI / dents / 2;
        const QPointF q1(12 + r1 * std::cos(a1), 12 + r1 * std::sin(a1));
        const QPointF q2(12 + r1 * std::cos(a2), 12 + r1 * std::sin(a2));
        if (i == 0) p.moveTo(q1);
        else p.lineTo(q1);
        p.lineTo(q2);
    }
    p.closeSubpath();
    p.addEllipse(QPointF(12, 12), 3.2, 3.2);
    // The circle lies inside the toothed outline, so odd-even filling leaves it as a transparent
    // hole.
    p.setFillRule(Qt::OddEvenFill);
    g.setPen(Plume(kTrait, 1.2));
    g.setBrush(QColor(140, 152, 166));
    g.drawPath(p);
}

void ZoomMoins(QPainter& g) {
    Loupe(g, 10, 10, 6.5);
    g.setPen(Plume(kTrait, 2.0));
    g.drawLine(QPointF(7, 10), QPointF(13, 10));
}

void ZoomPlus(QPainter& g) {
    // The upright bar relies on the pen that ZoomMoins sets last, and crosses its bar at the lens
    // centre (10, 10). A change of the final pen there changes this icon too.
    ZoomMoins(g);
    g.drawLine(QPointF(10, 7), QPointF(10, 13));
}

void Zoom1(QPainter& g) {
    g.setPen(Plume(kBleu, 2.0));
    g.setBrush(Qt::NoBrush);
    // a and b are the near and far sides of a square and l is the arm length of its corner marks:
    // the first mark goes (3, 8), (3, 3), (8, 3).
    const double a = 3, b = 21, l = 5;
    g.drawPolyline(QPolygonF({QPointF(a, a + l), QPointF(a, a), QPointF(a + l, a)}));
    g.drawPolyline(QPolygonF({QPointF(b - l, a), QPointF(b, a), QPointF(b, a + l)}));
    g.drawPolyline(QPolygonF({QPointF(a, b - l), QPointF(a, b), QPointF(a + l, b)}));
    g.drawPolyline(QPolygonF({QPointF(b - l, b), QPointF(b, b), QPointF(b, b - l)}));
    g.setPen(Plume(kTrait, 1.6));
    g.setBrush(QColor(220, 236, 250));
    g.drawRect(QRectF(8, 8, 8, 8));
}

void ZoomSelection(QPainter& g) {
    g.setPen(QPen(kTrait, 1.3, Qt::DashLine));
    g.setBrush(Qt::NoBrush);
    g.drawRect(QRectF(2.5, 2.5, 14, 11));
    // The lens covers the lower right corner of the dashed frame, so it has to come after it.
    Loupe(g, 14, 14, 4.6);
}

void Sequences(QPainter& g) {
    g.setPen(Plume(kBleu, 1.6));
    g.setBrush(Qt::NoBrush);
    g.drawRect(QRectF(3, 9, 8, 8));
    g.drawEllipse(QRectF(13, 9, 8, 8));
    QFont f;
    // A pixel size follows the painter's scale and not the screen's resolution: 7 units give 14
    // pixels in the 48-pixel icon.
    f.setPixelSize(7);
    f.setBold(true);
    g.setFont(f);
    g.setPen(kTrait);
    g.drawText(QRectF(2, 1, 9, 8), Qt::AlignCenter, QStringLiteral("1"));
    g.drawText(QRectF(12.5, 1, 9, 8), Qt::AlignCenter, QStringLiteral("2"));
}

void Points(QPainter& g) {
    const QPolygonF l({QPointF(3, 18), QPointF(8, 7), QPointF(14, 15), QPointF(20, 5)});
    g.setPen(Plume(kTrait, 1.4));
    g.setBrush(Qt::NoBrush);
    g.drawPolyline(l);
    g.setPen(Plume(kRouge, 1.2));
    g.setBrush(Qt::white);
    // Squares of side 3.6, centred on the vertices by the offset of 1.8. Drawn after the line,
    // their white fill hides it inside them.
    for (const QPointF& p : l) g.drawRect(QRectF(p.x() - 1.8, p.y() - 1.8, 3.6, 3.6));
}

void Nettoyage(QPainter& g) {
    g.setPen(Plume(kTrait, 1.2));
    g.setBrush(Qt::NoBrush);
    g.drawPolyline(QPolygonF({QPointF(2.5, 19), QPointF(12, 19), QPointF(21.5, 19)}));
    g.setBrush(kTrait);
    for (double x : {2.5, 12.0, 21.5}) g.drawEllipse(QPointF(x, 19), 1.4, 1.4);
    // A sparkle where the extra points were.
    QPainterPath e;
    const QPointF c(12, 9);
    // Eight corners 45 degrees apart, alternately at radius 7 and 2.2, make a star with four rays:
    // the first is at (19, 9), the second near (13.56, 10.56).
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        const double r = (i % 2 == 0) ? 7.0 : 2.2;
        const QPointF q(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0) e.moveTo(q);
        else e.lineTo(q);
    }
    e.closeSubpath();
    g.setPen(Plume(QColor(180, 130, 0), 1.0));
    g.setBrush(kJaune);
    g.drawPath(e);
}

void Lever(QPainter& g) {
    // A cut line that leaves a tab standing.
    g.setPen(Plume(QColor(120, 90, 50), 1.2));
    g.setBrush(QColor(236, 204, 150));
    g.drawRect(QRectF(2.5, 13, 19, 8));
    g.setPen(Plume(kRouge, 2.2));
    g.setBrush(Qt::NoBrush);
    // The line follows the top of the piece at y = 13 and steps up to 7 between x = 8.5 and 15.5.
    g.drawPolyline(QPolygonF({QPointF(2.5, 13), QPointF(8.5, 13), QPointF(8.5, 7), QPointF(15.5, 7),
                              QPointF(15.5, 13), QPointF(21.5, 13)}));
    g.setPen(Plume(kTrait, 1.2));
    g.drawLine(QPointF(12, 3), QPointF(12, 6));
    g.drawLine(QPointF(10.5, 4.5), QPointF(12, 3));
    g.drawLine(QPointF(13.5, 4.5), QPointF(12, 3));
}

void Annuler(QPainter& g) {
    QPainterPath p;
    p.moveTo(7, 9);
    p.lineTo(15, 9);
    // Both control points are at x = 22, which bends the curve out to x = 20.25 halfway between
    // its ends at x = 15.
    p.cubicTo(22, 9, 22, 20, 15, 20);
    p.lineTo(9, 20);
    g.setPen(Plume(kBleu, 2.4));
    g.setBrush(Qt::NoBrush);
    g.drawPath(p);
    QPainterPath f;
    f.moveTo(2.5, 9);
    f.lineTo(8.5, 4);
    f.lineTo(8.5, 14);
    f.closeSubpath();
    g.setPen(Plume(kBleu, 1.0));
    g.setBrush(kBleu);
    g.drawPath(f);
}

const QHash<QString, Dessinateur>& Dessins() {
    // Built on the first call and kept, so the iterators Icone takes from it stay valid. A new
    // command needs its entry here, under exactly the key passed to Icone.
    static const QHash<QString, Dessinateur> d = {
        {QStringLiteral("mnu_Ouvrir"), Dossier},
        {QStringLiteral("mnu_Save"), Disquette},
        {QStringLiteral("mnu_Exporter"), Exporter},
        {QStringLiteral("mnu_BD"), Base},
        {QStringLiteral("mnu_Optimisation"), Optimisation},
        {QStringLiteral("mnu_Fraisage"), Fraise},
        {QStringLiteral("mnu_TOR8M"), Engrenage},
        {QStringLiteral("mnu_ZoomMoins"), ZoomMoins},
        {QStringLiteral("mnu_ZoomPlus"), ZoomPlus},
        {QStringLiteral("mnu_Zoom1"), Zoom1},
        {QStringLiteral("mnu_ZoomSelection"), ZoomSelection},
        {QStringLiteral("mnu_Sequence"), Sequences},
        {QStringLiteral("mnu_NumPoint"), Points},
        {QStringLiteral("mnu_Nettoyage"), Nettoyage},
        {QStringLiteral("mnu_Lever"), Lever},
        {QStringLiteral("mnu_Undo"), Annuler},
    };
    return d;
}

QPixmap Rendre(const Dessinateur& d, int taille) {
    QPixmap pm(taille, taille);
    // A new pixmap has undefined contents, and it must be filled before a painter is opened on it.
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::TextAntialiasing);
    // One grid unit becomes taille / 24 pixels: 0.67 at size 16, 2 at size 48.
    g.scale(taille / 24.0, taille / 24.0);
    d(g);
    return pm;
}

}  // namespace

QIcon Icone(const QString& cle) {
    const auto it = Dessins().find(cle);
    if (it == Dessins().end()) return QIcon();
    QIcon i;
    // Each size is painted from the shapes rather than resampled, which keeps edges sharp. QIcon
    // shrinks a pixmap to fit but does not enlarge it, so 48 is the largest picture it gives.
    for (int t : {16, 24, 32, 48}) i.addPixmap(Rendre(*it, t));
    return i;
}

}  // namespace Module_Icones
