/*
 * Converts between drawing millimetres and canvas twips, draws the small markers and changes the
 * view. The transforms read the shared view globals at each call, and the zoom and pan functions
 * write those globals without redrawing. A function that changes the view from a canvas point must
 * convert that point first, while the old view still holds. The drawing helpers of Module1 take
 * canvas positions, whereas TraceCroix takes millimetres and converts them itself.
 */
#include "main_window/Vue.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Geometry.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "main_window/Canevas.h"

// A change counts from the next conversion on, but a VersEcranLot keeps the values it was built
// with.
float Zoom = 1.0f;
float CentreVueX = 0.0f;
float CentreVueY = 0.0f;
float DecalageVueX = 0.0f;
float DecalageVueY = 0.0f;
float MargeVue = 180.0f;

bool AfficherPositionOutil = false;
float OutilAfficheX = -999.0f;
float OutilAfficheY = -999.0f;
bool PointSelectionne = false;

namespace {

// The zoom the inverse transform divides by: a zoom of 0 (or worse) would
// give infinities, so the nearest usable value stands in for it.
double ZoomDiviseur() {
    const double z = Zoom;
    // The test is on the magnitude, so a negative zoom of usable size keeps its sign; NaN and
    // infinity also give ZOOM_MINI.
    if (std::isfinite(z) && std::fabs(z) >= Module_Vue::ZOOM_MINI) return z;
    return Module_Vue::ZOOM_MINI;
}

PointTrace Point(double x, double y) {
    PointTrace p;
    p.X = float(x);
    p.Y = float(y);
    return p;
}

}  // namespace

namespace Module1 {

// With zoom 2, centre 10 and offset 50, an X of 30 mm lands at (30 - 10) * 2 + 50 = 90 twips. Y is
// computed the same way from the bottom edge, then subtracted from the height because canvas Y
// runs downwards. The sums are done in double and narrowed once at the end.
PointTrace VersEcran(const PointTrace& p, const Canevas& c) {
    PointTrace r;
    r.X = float((double(p.X) - CentreVueX) * Zoom + DecalageVueX);
    r.Y = float(double(c.HauteurExterne()) - ((double(p.Y) - CentreVueY) * Zoom + DecalageVueY));
    r.CodePoint = p.CodePoint;
    r.CodeSequence = Code2();
    return r;
}

// Undoes the steps of VersEcran in reverse order: offset, zoom, centre. It is the inverse only
// while Zoom is usable, since VersEcran multiplies by Zoom as it stands.
PointTrace VersMonde(const PointTrace& s, const Canevas& c) {
    const double z = ZoomDiviseur();
    PointTrace r;
    r.X = float((double(s.X) - DecalageVueX) / z + CentreVueX);
    r.Y = float((double(c.HauteurExterne()) - s.Y - DecalageVueY) / z + CentreVueY);
    r.CodePoint = s.CodePoint;
    r.CodeSequence = Code2();
    return r;
}

// Takes a snapshot of the view, so an object must not be kept across a change of zoom, pan or
// canvas height.
VersEcranLot::VersEcranLot(const Canevas& c)
    : h_(c.HauteurExterne()), cx_(CentreVueX), cy_(CentreVueY), z_(Zoom), dx_(DecalageVueX), dy_(DecalageVueY) {}

PointTrace VersEcran(float x, float y, const Canevas& c) { return VersEcran(Point(x, y), c); }
PointTrace VersMonde(float x, float y, const Canevas& c) { return VersMonde(Point(x, y), c); }

double Diagonale(const Canevas& c) {
    const double w = c.LargeurZone(), h = c.HauteurZone();
    return std::sqrt(w * w + h * h);
}

void DessinerLigne(Canevas& c, const PointTrace& a, const PointTrace& b, int32_t couleur) {
    c.Ligne(a.X, a.Y, b.X, b.Y, couleur);
}

void DessinerCercle(Canevas& c, const PointTrace& centre, float r) {
    c.Cercle(centre.X, centre.Y, r, c.CouleurTrait);
}

void DessinerCarre(Canevas& c, const PointTrace& p, int32_t couleur) {
    const int32_t sauve = c.CouleurTrait;
    c.CouleurTrait = couleur;
    c.LargeurTrait = 1;
    const float q = float(Diagonale(c) / 75.0);
    // A diagonal of 3000 gives q = 40 and a side of 20, which puts the corners 10 twips either
    // side of p.
    const float s = float(Nombres::Round(double(q) / 2.0));
    const float x0 = p.X - s / 2, y0 = p.Y - s / 2;
    c.Ligne(x0, y0, x0 + s, y0, couleur);
    c.Ligne(x0 + s, y0 + s, x0 + s, y0, couleur);
    c.Ligne(x0 + s, y0 + s, x0, y0 + s, couleur);
    c.Ligne(x0, y0, x0, y0 + s, couleur);
    c.CouleurTrait = sauve;
}

void DessinerCroix(Canevas& c, const PointTrace& p, int32_t couleur) {
    const int32_t sauveCouleur = c.CouleurTrait;
    const int sauveLargeur = c.LargeurTrait;
    c.CouleurTrait = couleur;
    c.LargeurTrait = 2;
    // A diagonal of 3000 gives a length of 100, so each arm reaches 50 twips from p.
    const float l = float(Nombres::Round(Diagonale(c) / 30.0));
    c.Ligne(p.X - l / 2, p.Y, p.X - l / 2 + l, p.Y, couleur);
    c.Ligne(p.X, p.Y - l / 2, p.X, p.Y - l / 2 + l, couleur);
    c.CouleurTrait = sauveCouleur;
    c.LargeurTrait = sauveLargeur;
}

void DessinerFleche(Canevas& c, const PointTrace& a, const PointTrace& b, int32_t couleur) {
    c.LargeurTrait = 1;
    const double r = float(Diagonale(c) / 75.0);
    PointTrace q1, q2;
    if (!InterSegmentCercle(a, b, a, 2 * r, q1, q2)) {
        // No direction (a and b coincide): no arrow.
        c.TexteX = a.X;
        c.TexteY = a.Y;
        return;
    }
    // The circle of radius 2r around a meets the direction in two points; the one nearer to b is
    // the tip.
    const PointTrace t = Distance2(q2, b) < Distance2(q1, b) ? q2 : q1;
    c.Ligne(a.X, a.Y, t.X, t.Y, couleur);
    double theta = 0;
    AngleVecteur(a, t, theta);
    // 7/8 of a half turn, 157.5 degrees, points the barbs backwards, 22.5 degrees either side of
    // the shaft. With r = 40 they end about 37 twips behind the tip and 15 to each side.
    constexpr double k = 7 * std::numbers::pi / 8;
    const float e1x = float(t.X + r * std::cos(theta + k)), e1y = float(t.Y + r * std::sin(theta + k));
    const float e2x = float(t.X + r * std::cos(theta - k)), e2y = float(t.Y + r * std::sin(theta - k));
    c.Ligne(t.X, t.Y, e1x, e1y, couleur);
    c.Ligne(t.X, t.Y, e2x, e2y, couleur);
    c.Ligne(e1x, e1y, e2x, e2y, couleur);
    c.TexteX = t.X;
    c.TexteY = t.Y;
}

}  // namespace Module1

namespace Module_Vue {

float ZoomBorne(double zoom, float actuel) {
    // std::clamp would hand a NaN straight back, so it is caught first. Infinity becomes
    // ZOOM_MAXI, and zero or a negative zoom becomes ZOOM_MINI.
    if (std::isnan(zoom)) return actuel;
    return float(std::clamp(zoom, double(ZOOM_MINI), double(ZOOM_MAXI)));
}

void TraceCroix(Canevas& c, float x, float y) {
    const PointTrace s = Module1::VersEcran(x, y, c);
    const float d = std::max(c.LargeurZone() / 50.0f, 0.05f);
    c.Ligne(s.X - d, s.Y, s.X + d, s.Y, CouleurInitial);
    c.Ligne(s.X, s.Y - d, s.X, s.Y + d, CouleurInitial);
}

void ZoomRectangle(const Canevas& c, float x1, float y1, float x2, float y2) {
    // Both corners are converted before the centre is written, because VersMonde reads it.
    const PointTrace a = Module1::VersMonde(x1, y1, c);
    const PointTrace b = Module1::VersMonde(x2, y2, c);
    CentreVueX = (a.X + b.X) / 2;
    CentreVueY = (a.Y + b.Y) / 2;
    const double dx = std::fabs(double(a.X) - b.X), dy = std::fabs(double(a.Y) - b.Y);
    const double lx = double(c.LargeurExterne()) - 2.0 * MargeVue;
    const double ly = double(c.HauteurExterne()) - 2.0 * MargeVue;
    // Only an axis with a size and room for it gives a ratio.
    const bool avecX = dx > 0 && lx > 0, avecY = dy > 0 && ly > 0;
    double z;
    if (avecX && avecY) {
        const double zx = lx / dx, zy = ly / dy;
        // The smaller ratio lets both axes fit: 5640 by 3640 twips of room for 100 by 50 mm gives
        // 56.4 and 72.8, so 56.4 is used.
        z = zy <= zx ? zy : zx;
    } else if (avecX) {
        z = lx / dx;
    } else if (avecY) {
        z = ly / dy;
    } else {
        // The centre has already moved at this point; only the zoom stays.
        return;
    }
    if (std::isfinite(z) && z > 0) Zoom = ZoomBorne(z, Zoom);
}

void Deplacer(float dx, float dy) {
    DecalageVueX += dx;
    // DecalageVueY counts upwards from the bottom edge, so a move down the screen lowers it.
    DecalageVueY -= dy;
}

void ZoomAutour(const Canevas& c, double facteur, float x, float y) {
    // Written as a negation so that NaN is turned away along with zero and negative factors.
    if (!(facteur > 0) || !std::isfinite(facteur)) return;
    const PointTrace p = Module1::VersMonde(x, y, c);
    // p was taken under the old zoom. The offsets below are solved from the bounded zoom, so the
    // point also holds at the limits. With centre and offset 0, zoom 2 and x = 100, p.X is 50; a
    // factor of 3 gives zoom 6 and offset 100 - 300 = -200, and 50 * 6 - 200 is 100 again.
    Zoom = ZoomBorne(double(Zoom) * facteur, Zoom);
    // The point under the cursor stays under it.
    DecalageVueX = float(x - (double(p.X) - CentreVueX) * Zoom);
    DecalageVueY = float(double(c.HauteurExterne()) - y - (double(p.Y) - CentreVueY) * Zoom);
}

}  // namespace Module_Vue
