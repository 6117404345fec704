#include "machining/ApercuGcode.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Numbers.h"
#include "core/Utilitaires.h"
#include "machining/Gcode.h"
#include "platform/Tranches.h"
#include "platform/render3d/RenduLignes.h"

namespace Module_Gcode {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

uint32_t CouleurChemin() { return Rendu3D::RGBtoDXCOLOR(255, 0, 0, kMasques); }
uint32_t CouleurReperes() { return Rendu3D::RGBtoDXCOLOR(255, 255, 255, kMasques); }
uint32_t CouleurFaite() { return Rendu3D::RGBtoDXCOLOR(0, 0, 255, kMasques); }

void CreationVertex(ApercuGcode& apercu, double x, double y, double z) {
    const float fx = EnFloat(x), fy = EnFloat(y), fz = EnFloat(z);
    Etendues& e = apercu.etendues;
    if (apercu.chemin.empty()) {
        e.Xmin = e.Xmax = fx;
        e.Ymin = e.Ymax = fy;
        e.Zmin = e.Zmax = fz;
    } else {
        e.Xmin = Module1::Mini(fx, e.Xmin), e.Xmax = Module1::Maxi(fx, e.Xmax);
        e.Ymin = Module1::Mini(fy, e.Ymin), e.Ymax = Module1::Maxi(fy, e.Ymax);
        e.Zmin = Module1::Mini(fz, e.Zmin), e.Zmax = Module1::Maxi(fz, e.Zmax);
    }
    apercu.chemin.push_back(Rendu3D::Sommet(fx, fy, -fz, CouleurChemin()));
}

float DemiTaille(const Etendues& e) {
    const float t = std::max({(e.Xmax - e.Xmin) / 2.0f, (e.Ymax - e.Ymin) / 2.0f, (e.Zmax - e.Zmin) / 2.0f});
    return (t > 1e-6f && std::isfinite(t)) ? t : 1.0f;
}

float TailleReperes(const Etendues& e) {
    const float s = Module1::Maxi(e.Xmax, e.Ymax) / 3.0f;
    // A path wholly at negative coordinates (or none) would give marks
    // mirrored or of no size: a third of the path's size instead.
    return s > 0 && std::isfinite(s) ? s : DemiTaille(e) * 2.0f / 3.0f;
}

namespace {

// The axis marks: X, Y and Z arrows with their letters, in preview
// coordinates (the depth axis drawn towards -z, the program's +Z).
std::vector<Rendu3D::SommetLumineux> Reperes(float s) {
    const float t = s / 10.0f, d = t / 2.0f;
    const uint32_t c = CouleurReperes();
    std::vector<Rendu3D::SommetLumineux> r;
    r.reserve(38);
    auto ligne = [&](float x0, float y0, float z0, float x1, float y1, float z1) {
        r.push_back(Rendu3D::Sommet(x0, y0, z0, c));
        r.push_back(Rendu3D::Sommet(x1, y1, z1, c));
    };
    // X axis, arrow head, letter X from its centre.
    ligne(0, 0, 0, s, 0, 0);
    ligne(s, 0, 0, s - t, t, 0);
    ligne(s, 0, 0, s - t, -t, 0);
    ligne(s + t, 0, 0, s + t + d, d, 0);
    ligne(s + t, 0, 0, s + t + d, -d, 0);
    ligne(s + t, 0, 0, s + t - d, d, 0);
    ligne(s + t, 0, 0, s + t - d, -d, 0);
    // Y axis, arrow head, letter Y.
    ligne(0, 0, 0, 0, s, 0);
    ligne(0, s, 0, t, s - t, 0);
    ligne(0, s, 0, -t, s - t, 0);
    ligne(0, s + t, 0, 0, s + d, 0);
    ligne(0, s + t, 0, d, s + t + d, 0);
    ligne(0, s + t, 0, -d, s + t + d, 0);
    // Z axis, arrow head, letter Z.
    ligne(0, 0, 0, 0, 0, -s);
    ligne(0, 0, -s, t, 0, -s + t);
    ligne(0, 0, -s, -t, 0, -s + t);
    ligne(-d, 0, -s - d, d, 0, -s - d);
    ligne(-d, 0, -s - d, d, 0, -s - t - d);
    ligne(d, 0, -s - t - d, -d, 0, -s - t - d);
    return r;
}

}  // namespace

ApercuGcode AnalyseGcode(const QStringList& lignes) {
    ApercuGcode a;
    Interpreteur interprete;
    std::vector<ActionGcode> actions;
    // The words of a round of lines are read first, a stretch of lines by
    // each of a few threads; the interpreter then follows them in order. A
    // round at a time keeps the words read to a few megabytes.
    constexpr qsizetype kTour = 1 << 18;
    struct Morceau {
        std::vector<MotLu> mots;
        std::vector<uint32_t> fins;  // per line, the end of its words; a refused line has none
    };
    std::vector<Morceau> morceaux(Tranches::NbFils(size_t(std::min(lignes.size(), kTour)), 32768));
    for (qsizetype tour = 0; tour < lignes.size(); tour += kTour) {
        const qsizetype finTour = std::min(lignes.size(), tour + kTour);
        const size_t nb = size_t(finTour - tour), fils = morceaux.size();
        Tranches::Partager(fils, [&](size_t k) {
            Morceau& m = morceaux[k];
            m.mots.clear();
            m.fins.clear();
            std::vector<QStringView> vues;
            for (size_t i = nb * k / fils; i < nb * (k + 1) / fils; ++i) {
                if (DecoupeLigne(QStringView(lignes[tour + qsizetype(i)]), vues))
                    for (QStringView v : vues) m.mots.push_back(LireMot(v));
                m.fins.push_back(uint32_t(m.mots.size()));
            }
        });
        for (const Morceau& m : morceaux) {
            uint32_t debut = 0;
            for (const uint32_t fin : m.fins) {
                const MotLu* mots = m.mots.data() + debut;
                const size_t n = fin - debut;
                debut = fin;
                if (n == 0) continue;
                // An F word of the line counts before the line's move,
                // wherever it stands in it: it clears a warning raised by
                // earlier moves.
                if (std::any_of(mots, mots + n, [](const MotLu& w) { return w.lettre == u'F'; }))
                    a.avanceNulle = false;
                actions.clear();
                if (!interprete.Ligne(mots, n, actions)) continue;
                for (const ActionGcode& act : actions) {
                    if (act.type != ActionGcode::Type::Deplacement) continue;
                    if (interprete.Avance() == 0) a.avanceNulle = true;
                    CreationVertex(a, act.arrivee.X, act.arrivee.Y, act.arrivee.Z);
                }
            }
        }
    }
    const Etendues& e = a.etendues;
    a.centreX = (e.Xmax + e.Xmin) / 2.0f;
    a.centreY = (e.Ymax + e.Ymin) / 2.0f;
    for (size_t i = 0; i < a.chemin.size(); ++i) {
        Rendu3D::SommetLumineux& s = a.chemin[i];
        s.x -= a.centreX;
        s.y -= a.centreY;
        if (i > 0) {
            const Rendu3D::SommetLumineux& p = a.chemin[i - 1];
            const double dx = double(s.x) - p.x, dy = double(s.y) - p.y, dz = double(s.z) - p.z;
            a.longueur += std::sqrt(dx * dx + dy * dy + dz * dz);
        }
    }
    if (!std::isfinite(a.longueur)) a.longueur = std::numeric_limits<double>::max();
    a.reperes = Reperes(TailleReperes(e));
    return a;
}

float DistanceCamera(const Etendues& e) {
    const double hx = (double(e.Xmax) - e.Xmin) / 2, hy = (double(e.Ymax) - e.Ymin) / 2,
                 hz = (double(e.Zmax) - e.Zmin) / 2;
    const double r = std::sqrt(hx * hx + hy * hy + hz * hz);
    // Seen through a quarter-turn field, a sphere of radius r fills the view
    // from r x sqrt(2): a little farther keeps a margin round the path.
    return EnFloat(std::isfinite(r) && r > 1e-6 ? 1.5 * r : 1.5);
}

QString TexteMaximum(const QString& axe, float valeur) {
    return axe + QStringLiteral("max : ") + Nombres::Format(valeur, QStringLiteral("0.00"), QLocale());
}

// ---------------------------------------------------------------------------

void VueApercu::VueAnalyse() {
    AngleY = 0;
    AngleX = kPi / 4.0;
    ZoomVue = 1;
    DeplX = DeplY = 0;
}

void VueApercu::VueDefaut() {
    AngleX = AngleY = 0;
    ZoomVue = 1;
    DeplX = DeplY = 0;
}

bool MouvementSouris(VueApercu& vue, GesteApercu& geste, int boutons, double x, double y, double largeur,
                     double hauteur, const Etendues& etendues, QString* legende) {
    const int ix = int(std::lround(x)), iy = int(std::lround(y));
    if (boutons == 0) {
        geste.glisse = false;
        return false;
    }
    if (!geste.glisse) {
        geste.dernierX = ix, geste.dernierY = iy;
        geste.refZoom = iy;
        geste.departX = ix, geste.departY = iy;
        geste.glisse = true;
        return false;
    }
    const double l = largeur > 0 ? largeur : 1.0, h = hauteur > 0 ? hauteur : 1.0;
    switch (boutons) {
    case 1:
        vue.AngleY += double(geste.dernierX - x) / l;
        vue.AngleX += double(geste.dernierY - y) / h;
        geste.dernierX = ix, geste.dernierY = iy;
        break;
    case 3:
    case 4:
        vue.ZoomVue = std::max(vue.ZoomVue * y / double(std::max(geste.refZoom, 1)), 0.001);
        geste.refZoom = iy;
        break;
    case 2: {
        // A path without width (or height) pans by the size of the view.
        const double taille = 2.0 * DemiTaille(etendues);
        const double ex = etendues.Xmax > etendues.Xmin ? double(etendues.Xmax) - etendues.Xmin : taille;
        const double ey = etendues.Ymax > etendues.Ymin ? double(etendues.Ymax) - etendues.Ymin : taille;
        vue.DeplX = EnFloat((geste.departX - x) * ex / l);
        vue.DeplY = EnFloat((geste.departY - y) * ey / h);
        if (legende)
            *legende = QStringLiteral("DeplX= ") + Nombres::TexteSimple(vue.DeplX, QLocale()) +
                       QStringLiteral("    DeplY= ") + Nombres::TexteSimple(vue.DeplY, QLocale());
        break;
    }
    default:
        break;
    }
    return true;
}

Transformations TransformationsApercu(const ApercuGcode& apercu, const VueApercu& vue, double rapport) {
    Transformations t;
    const float ax = EnFloat(vue.AngleX * kPi / 2.0), ay = EnFloat(-vue.AngleY * kPi / 2.0);
    t.monde = Rendu3D::Produit(Rendu3D::Translation(-vue.DeplX, vue.DeplY, 0.0f),
                               Rendu3D::Produit(Rendu3D::RotationX(ax), Rendu3D::RotationY(ay)));
    const float taille = DemiTaille(apercu.etendues);
    const float d = EnFloat(double(DistanceCamera(apercu.etendues)) * vue.ZoomVue);
    t.vue = Rendu3D::VueRegard(Rendu3D::MakeVector(0, 0, -d), Rendu3D::MakeVector(0, 0, 0),
                               Rendu3D::MakeVector(0, 1, 0));
    // Everything drawn lies within a sphere about the origin of the path's
    // size plus the pan; the planes are set around it, whatever the zoom.
    const float rayon = 3.0f * taille + std::abs(vue.DeplX) + std::abs(vue.DeplY);
    const float proche = std::max(d * 1e-3f, 1e-4f);
    const float lointain = d + 2.0f * rayon;
    t.projection = Rendu3D::Projection(proche, lointain, 3.14f / 2.0f, float(rapport));
    return t;
}

namespace {

// The work of one part of the whole picture, in pixels along the lines'
// major axis: a few hundredths of a second.
constexpr double kTravailImage = 2.5e6;
// The work of a quick picture, less than that: one comes for each step of a
// drag, besides the window's own painting.
constexpr double kTravailRapide = 1.5e6;
// What a vertex costs besides its line (its transform), in the same pixels.
constexpr double kTravailSommet = 8;

// The work of the whole path on the image, estimated from its length: at
// zoom 1 the camera stands at DistanceCamera and sees a half-height of that
// distance.
double Travail(const ApercuGcode& apercu, const VueApercu& vue, const QImage& image) {
    const double d = std::max(double(DistanceCamera(apercu.etendues)) * vue.ZoomVue, 1e-6);
    const double parMm = image.height() / (2.0 * d);
    return apercu.longueur * parMm + kTravailSommet * double(apercu.chemin.size());
}

void Preparer(Rendu3D::RenduLignes& rendu, const QImage& image, const ApercuGcode& apercu, const VueApercu& vue) {
    const double r = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
    const double w = image.width() / r, h = image.height() / r;
    const Transformations t = TransformationsApercu(apercu, vue, h > 0 ? w / h : 1.0);
    rendu.DefinirTransformations(t.monde, t.vue, t.projection);
}

void Reperes(Rendu3D::RenduLignes& rendu, const ApercuGcode& apercu) {
    rendu.DefinirEpaisseur(1.2);
    rendu.ListeLignes(apercu.reperes.data(), apercu.reperes.size());
}

}  // namespace

size_t PasRapide(const ApercuGcode& apercu, const VueApercu& vue, const QImage& image) {
    const double pas = std::ceil(Travail(apercu, vue, image) / kTravailRapide);
    return pas > 1 ? size_t(std::min(pas, double(std::max<size_t>(apercu.chemin.size(), 1)))) : 1;
}

size_t SommetsParTranche(const ApercuGcode& apercu, const VueApercu& vue, const QImage& image) {
    const double n = double(apercu.chemin.size());
    const double parTranche = std::floor(n * kTravailImage / std::max(Travail(apercu, vue, image), 1.0));
    return size_t(std::clamp(parTranche, 1000.0, std::max(n, 1000.0)));
}

void DessinerApercu(QImage& image, const ApercuGcode& apercu, const VueApercu& vue, size_t pas) {
    Rendu3D::RenduLignes rendu(image, kMasques);
    rendu.Effacer(QColor(kFondR, kFondG, kFondB));
    if (apercu.chemin.size() < 2) return;
    Preparer(rendu, image, apercu, vue);
    rendu.DefinirEpaisseur(1.5);
    if (pas <= 1) {
        rendu.BandeLignes(apercu.chemin.data(), apercu.chemin.size());
    } else {
        // One move out of `pas`, at a place in its group that varies from
        // group to group: a path that goes round the same contour again and
        // again still shows all of it.
        const size_t n = apercu.chemin.size();
        std::vector<Rendu3D::SommetLumineux> choisis;
        choisis.reserve(2 * (n / pas + 1));
        uint64_t h = 0x9E3779B97F4A7C15ull;
        for (size_t debut = 0; debut + 1 < n; debut += pas) {
            h = h * 6364136223846793005ull + 1442695040888963407ull;
            const size_t i = std::min(debut + size_t(h >> 33) % pas, n - 2);
            choisis.push_back(apercu.chemin[i]);
            choisis.push_back(apercu.chemin[i + 1]);
        }
        rendu.ListeLignes(choisis.data(), choisis.size());
    }
    Reperes(rendu, apercu);
}

void DessinerTranche(QImage& image, const ApercuGcode& apercu, const VueApercu& vue, size_t de, size_t a) {
    const size_t n = apercu.chemin.size();
    Rendu3D::RenduLignes rendu(image, kMasques);
    if (de == 0) rendu.Effacer(QColor(kFondR, kFondG, kFondB));
    if (n < 2) return;
    a = std::min(a, n - 1);
    if (a <= de) return;
    Preparer(rendu, image, apercu, vue);
    rendu.DefinirEpaisseur(1.5);
    rendu.BandeLignes(apercu.chemin.data() + de, a - de + 1);
    if (a == n - 1) Reperes(rendu, apercu);
}

}  // namespace Module_Gcode
