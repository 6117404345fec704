#include "platform/render3d/RenduLignes.h"

#include <QLinearGradient>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace Rendu3D {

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
    : image_(cible), peintre_(&cible), masques_(masques), total_(Identite()) {
    const double r = cible.devicePixelRatio() > 0 ? cible.devicePixelRatio() : 1.0;
    largeur_ = cible.width() / r;
    hauteur_ = cible.height() / r;
    peintre_.setRenderHint(QPainter::Antialiasing, true);
}

RenduLignes::~RenduLignes() {
    Vider();
    peintre_.end();
}

void RenduLignes::DefinirTransformations(const Matrice4& monde, const Matrice4& vue, const Matrice4& projection) {
    total_ = Produit(Produit(monde, vue), projection);
}

void RenduLignes::Effacer(const QColor& couleur) {
    lot_.clear();
    peintre_.setCompositionMode(QPainter::CompositionMode_Source);
    peintre_.fillRect(QRectF(0, 0, largeur_, hauteur_), couleur);
    peintre_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

QColor RenduLignes::Couleur(uint32_t c) const {
    int r = 0, g = 0, b = 0;
    ComposantesCouleur(c, r, g, b, masques_);
    return QColor(r, g, b);
}

bool RenduLignes::Projeter(float x, float y, float z, PointEcran& ecran) const {
    const Vecteur4 p = Transformer(Vecteur3{x, y, z}, total_);
    float ta = 0, tb = 0;
    if (!Decouper(p, p, ta, tb) || !(p.w > 0)) return false;
    ecran.x = (double(p.x) / p.w + 1.0) * largeur_ / 2.0;
    ecran.y = (1.0 - double(p.y) / p.w) * hauteur_ / 2.0;
    return true;
}

Vecteur4 RenduLignes::Point(const SommetLumineux& s) const { return Transformer(Vecteur3{s.x, s.y, s.z}, total_); }

void RenduLignes::Vider() {
    if (lot_.empty()) return;
    QPen stylo(Couleur(couleurLot_), epaisseur_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    peintre_.setPen(stylo);
    peintre_.drawLines(lot_.data(), int(lot_.size()));
    lot_.clear();
}

void RenduLignes::Segment(const Vecteur4& pa, uint32_t couleurA, const Vecteur4& pb, uint32_t couleurB) {
    float ta = 0, tb = 1;
    if (!Decouper(pa, pb, ta, tb)) return;
    const Vecteur4 ca = ta > 0 ? Entre(pa, pb, ta) : pa;
    const Vecteur4 cb = tb < 1 ? Entre(pa, pb, tb) : pb;
    if (!(ca.w > 0) || !(cb.w > 0)) return;
    const QPointF ea((double(ca.x) / ca.w + 1.0) * largeur_ / 2.0, (1.0 - double(ca.y) / ca.w) * hauteur_ / 2.0);
    const QPointF eb((double(cb.x) / cb.w + 1.0) * largeur_ / 2.0, (1.0 - double(cb.y) / cb.w) * hauteur_ / 2.0);
    if (couleurA == couleurB) {
        if (!lot_.empty() && couleurLot_ != couleurA) Vider();
        couleurLot_ = couleurA;
        lot_.emplace_back(ea, eb);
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
    peintre_.setPen(QPen(QBrush(degrade), epaisseur_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    peintre_.drawLine(ea, eb);
}

void RenduLignes::BandeLignes(const SommetLumineux* sommets, size_t n) {
    if (!sommets || n < 2) return;
    lot_.reserve(std::min<size_t>(n, 65536));
    Vecteur4 precedent = Point(sommets[0]);
    for (size_t i = 1; i < n; ++i) {
        const Vecteur4 p = Point(sommets[i]);
        Segment(precedent, sommets[i - 1].couleur, p, sommets[i].couleur);
        precedent = p;
    }
    Vider();
}

void RenduLignes::ListeLignes(const SommetLumineux* sommets, size_t n) {
    if (!sommets) return;
    for (size_t i = 0; i + 1 < n; i += 2)
        Segment(Point(sommets[i]), sommets[i].couleur, Point(sommets[i + 1]), sommets[i + 1].couleur);
    Vider();
}

}  // namespace Rendu3D
