// Outlines of a line of text in an installed font, through Qt's font engine.
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainterPath>
#include <cmath>

#include "platform/geometry/Lecture.h"
#include "platform/geometry/Mekadra.h"

namespace Mekadra {

using namespace Interne;

namespace {

// The em of the text, mm; the resize dialog that follows sets the real size.
constexpr double EM_MM = 100.0;
// The font is set up this many pixels high and scaled down, so that the
// engine's rounding stays far below the chord tolerance.
constexpr int EM_PIXELS = 1000;
// Extra spacing per step of the spacing factor, as a share of the em.
constexpr double ESPACEMENT_EM = 0.4;

struct VersDessin : Sortie {
    Dessin& d;
    explicit VersDessin(Dessin& x) : d(x) {}
    void point(P2 p) override { d.ajoute(p); }
};

}  // namespace

int32_t Texte(std::vector<PointTrace>& points, const QString& texte, const QString& police, float espacement,
              int32_t style) {
    if (!std::isfinite(espacement)) return ERR_ARGUMENTS;
    QString nom = police;
    int nul = nom.indexOf(QChar(0));
    if (nul >= 0) nom.truncate(nul);
    nom = nom.trimmed();
    if (nom.isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return ERR_POLICE;
    QString famille;
    for (const QString& f : QFontDatabase::families())
        if (f.compare(nom, Qt::CaseInsensitive) == 0) {
            famille = f;
            break;
        }
    if (famille.isEmpty()) return ERR_POLICE;

    QFont font(famille);
    font.setPixelSize(EM_PIXELS);
    font.setItalic(style & 1);
    font.setBold(style & 2);
    font.setKerning(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::ForceOutline | QFont::PreferQuality));
    font.setLetterSpacing(QFont::AbsoluteSpacing, (double(espacement) - 1.0) * ESPACEMENT_EM * EM_PIXELS);

    QString t = texte;
    int n0 = t.indexOf(QChar(0));
    if (n0 >= 0) t.truncate(n0);
    t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QPainterPath chemin;
    chemin.addText(0, 0, font, t);

    // Font units have Y downwards; the drawing has it upwards.
    const double k = EM_MM / EM_PIXELS;
    auto mm = [k](const QPointF& p) { return P2{p.x() * k, -p.y() * k}; };
    Dessin d;
    VersDessin sortie(d);
    P2 courant{};
    for (int i = 0; i < chemin.elementCount(); ++i) {
        const QPainterPath::Element& e = chemin.elementAt(i);
        if (e.isMoveTo()) {
            d.termine(true);
            courant = mm(e);
            d.commence(courant);
        } else if (e.isLineTo()) {
            courant = mm(e);
            d.ajoute(courant);
        } else if (e.isCurveTo() && i + 2 < chemin.elementCount()) {
            P2 c1 = mm(e), c2 = mm(chemin.elementAt(i + 1)), fin = mm(chemin.elementAt(i + 2));
            bezier(sortie, courant, c1, c2, fin, TOLERANCE_CORDE);
            courant = fin;
            i += 2;
        }
    }
    d.termine(true);
    if (d.nbPoints() < 2) return ERR_TEXTE_VIDE;
    std::vector<PointTrace> res;
    float x0, x1, y0, y1;
    int32_t r = d.versPoints(res, x0, x1, y0, y1, false);
    if (r < 0) return r;
    if (r < 2) return ERR_TEXTE_VIDE;
    points.swap(res);
    return r;
}

}  // namespace Mekadra
