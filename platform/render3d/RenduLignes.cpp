/*
 * Turns strips and pairs of lit vertices into antialiased lines. A vertex goes through the
 * combined matrix, is clipped while still homogeneous, then divided by w and mapped to the
 * viewport. Consecutive segments of one colour gather in polyligne_ until Vider draws them; a
 * clipped end, a colour change or the end of a call forces that, which keeps the drawing order. A
 * segment with two colours skips the gathering and is painted at once with a gradient.
 */
#include "platform/render3d/RenduLignes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "platform/render3d/TraitFin.h"

namespace Rendu3D {

// Narrows the interval [t0, t1] plane by plane; ta and tb are written only on true.
bool Decouper(const Vecteur4& a, const Vecteur4& b, float& ta, float& tb) {
    // Each plane as a distance that is >= 0 inside: w + x, w - x, w + y,
    // w - y, z, w - z.
    const double da[6] = {double(a.w) + a.x, double(a.w) - a.x, double(a.w) + a.y,
                          double(a.w) - a.y, double(a.z),       double(a.w) - a.z};
    const double db[6] = {double(b.w) + b.x, double(b.w) - b.x, double(b.w) + b.y,
                          double(b.w) - b.y, double(b.z),       double(b.w) - b.z};
    double t0 = 0, t1 = 1;
    for (int i = 0; i < 6; ++i) {
        if (!std::isfinite(da[i]) || !std::isfinite(db[i])) return false;
        if (da[i] < 0 && db[i] < 0) return false;
        if (da[i] >= 0 && db[i] >= 0) continue;
        // The signs differ here, so the divisor is never zero. Distances -1 and 3 cross at t =
        // 0.25; a starts outside, so the visible part begins there.
        const double t = da[i] / (da[i] - db[i]);
        if (da[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    ta = float(t0);
    tb = float(t1);
    return true;
}

namespace {

Vecteur4 Entre(const Vecteur4& a, const Vecteur4& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

}  // namespace

RenduLignes::RenduLignes(QImage& cible, const MasquesPixel& masques)
    : image_(cible), masques_(masques), total_(Identite()) {
    densite_ = cible.devicePixelRatio() > 0 ? cible.devicePixelRatio() : 1.0;
    largeur_ = cible.width() / densite_;
    hauteur_ = cible.height() / densite_;
}

// Draws what is still gathered, so the image must outlive this object.
RenduLignes::~RenduLignes() { Vider(); }

void RenduLignes::DefinirTransformations(const Matrice4& monde, const Matrice4& vue, const Matrice4& projection) {
    Vider();
    total_ = Produit(Produit(monde, vue), projection);
}

void RenduLignes::Effacer(const QColor& couleur) {
    // Gathered lines are dropped undrawn, since the fill would cover them anyway.
    polyligne_.clear();
    ouverte_ = false;
    image_.fill(couleur);
}

QColor RenduLignes::Couleur(uint32_t c) const {
    int r = 0, g = 0, b = 0;
    ComposantesCouleur(c, r, g, b, masques_);
    return QColor(r, g, b);
}

Vecteur4 RenduLignes::Point(const SommetLumineux& s) const { return Transformer(Vecteur3{s.x, s.y, s.z}, total_); }

// Needs w other than 0. Clip y points up and image rows go down, hence the flipped sign: on a 200
// by 100 viewport, x/w = y/w = 0.5 lands on (150, 25).
QPointF RenduLignes::Ecran(const Vecteur4& p) const {
    return QPointF((double(p.x) / p.w + 1.0) * largeur_ / 2.0, (1.0 - double(p.y) / p.w) * hauteur_ / 2.0);
}

bool RenduLignes::Projeter(float x, float y, float z, PointEcran& ecran) const {
    const Vecteur4 p = Transformer(Vecteur3{x, y, z}, total_);
    float ta = 0, tb = 0;
    // The point is clipped as a segment of no length, so it fails as soon as it lies outside one
    // plane. The test on w stops a point with all coordinates 0, which passes every plane.
    if (!Decouper(p, p, ta, tb) || !(p.w > 0)) return false;
    const QPointF e = Ecran(p);
    ecran.x = e.x();
    ecran.y = e.y();
    return true;
}

void RenduLignes::Vider() {
    // Closing the run first makes the next segment start a new polyline, even when nothing is
    // drawn here.
    ouverte_ = false;
    if (polyligne_.size() < 2) {
        polyligne_.clear();
        return;
    }
    const QColor c = Couleur(couleurPolyligne_);
    const auto format = image_.format();
    // The fast drawer writes 32-bit opaque pixels straight into the image, so other formats take
    // the QPainter path.
    if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied) {
        Module_Vue::Trait t;
        t.couleur = c.rgb();
        t.echelle = densite_;
        // The points stay in logical pixels and are scaled by echelle in the drawer, but the width
        // is expected in device pixels already.
        t.epaisseur = epaisseur_ * densite_;
        Module_Vue::PolyligneFine(image_, polyligne_.data(), polyligne_.size(), t);
    } else {
        QPainter p(&image_);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(c, epaisseur_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(polyligne_.data(), int(polyligne_.size()));
    }
    polyligne_.clear();
}

void RenduLignes::Segment(const Vecteur4& pa, uint32_t couleurA, const Vecteur4& pb, uint32_t couleurB, bool suite) {
    float ta = 0, tb = 1;
    if (!Decouper(pa, pb, ta, tb)) {
        Vider();
        return;
    }
    // An unclipped end keeps its exact vertex, so neighbouring segments meet at the same screen
    // point.
    const Vecteur4 ca = ta > 0 ? Entre(pa, pb, ta) : pa;
    const Vecteur4 cb = tb < 1 ? Entre(pa, pb, tb) : pb;
    // Clipping can still leave an end with w = 0, which Ecran could not divide by.
    if (!(ca.w > 0) || !(cb.w > 0)) {
        Vider();
        return;
    }
    const QPointF ea = Ecran(ca), eb = Ecran(cb);
    if (couleurA == couleurB) {
        // A segment extends the run only if its start is unclipped and the previous end was too;
        // otherwise a false line would join the two. Within one run the drawer inks shared joints
        // once.
        const bool enchaine = suite && ouverte_ && ta == 0 && couleurPolyligne_ == couleurA && !polyligne_.empty();
        if (!enchaine) {
            Vider();
            couleurPolyligne_ = couleurA;
            polyligne_.push_back(ea);
        }
        polyligne_.push_back(eb);
        ouverte_ = tb >= 1;
        // The end was cut at the edge of the view, so nothing can follow on from it.
        if (!ouverte_) Vider();
        return;
    }
    // Two colours: the shade runs from one end of the whole segment to the
    // other, the clipped part showing its own stretch of it.
    Vider();
    const QColor c0 = Couleur(couleurA), c1 = Couleur(couleurB);
    auto melange = [&](float t) {
        return QColor::fromRgbF(c0.redF() + (c1.redF() - c0.redF()) * t, c0.greenF() + (c1.greenF() - c0.greenF()) * t,
                                c0.blueF() + (c1.blueF() - c0.blueF()) * t);
    };
    QLinearGradient degrade(ea, eb);
    degrade.setColorAt(0, melange(ta));
    degrade.setColorAt(1, melange(tb));
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QBrush(degrade), epaisseur_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(ea, eb);
}

// Each vertex is transformed once and carried over as the start of the next segment.
void RenduLignes::BandeLignes(const SommetLumineux* sommets, size_t n) {
    if (!sommets || n < 2) return;
    Vider();
    Vecteur4 precedent = Point(sommets[0]);
    for (size_t i = 1; i < n; ++i) {
        const Vecteur4 p = Point(sommets[i]);
        Segment(precedent, sommets[i - 1].couleur, p, sommets[i].couleur, true);
        precedent = p;
    }
    Vider();
}

void RenduLignes::ListeLignes(const SommetLumineux* sommets, size_t n) {
    if (!sommets) return;
    Vider();
    // An odd last vertex is ignored: with n = 5 the pairs are 0-1 and 2-3. Testing i + 1 < n
    // avoids the wrap-around of n - 1 when n is 0.
    for (size_t i = 0; i + 1 < n; i += 2) {
        Segment(Point(sommets[i]), sommets[i].couleur, Point(sommets[i + 1]), sommets[i + 1].couleur, false);
        Vider();
    }
}

}  // namespace Rendu3D
