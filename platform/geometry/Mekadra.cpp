// Entry points of the geometry library that read and write drawing files.
#include "platform/geometry/Mekadra.h"

#include <QFileInfo>
#include <cstdlib>

#include "platform/geometry/Lecture.h"

namespace Mekadra {

using namespace Interne;

int32_t Version() { return 64; }

QString CleErreur(int32_t code) { return QStringLiteral("lib") + QString::number(std::abs(int64_t(code))); }

namespace {

// A path handed over with its terminating NUL (as the callers build it) is
// cut there.
QString cheminPropre(const QString& chemin) {
    int nul = chemin.indexOf(QChar(0));
    return nul >= 0 ? chemin.left(nul) : chemin;
}

using Lecteur = int32_t (*)(std::string_view, Dessin&);

Lecteur lecteurPour(const QString& ext) {
    if (ext == QLatin1String("DXF")) return lireDxf;
    if (ext == QLatin1String("PLT") || ext == QLatin1String("PRN") || ext == QLatin1String("HPGL") ||
        ext == QLatin1String("HPG") || ext == QLatin1String("HGL"))
        return lireHpgl;
    if (ext == QLatin1String("DRD") || ext == QLatin1String("DRL") || ext == QLatin1String("XLN") ||
        ext == QLatin1String("EXC"))
        return lirePercage;
    if (ext == QLatin1String("EPS") || ext == QLatin1String("PS") || ext == QLatin1String("EPSF") ||
        ext == QLatin1String("AI"))
        return lireEps;
    if (ext == QLatin1String("DAT")) return lireDat;
    return nullptr;
}

int64_t contoursRefuses = 0;

}  // namespace

int64_t ContoursRefuses() { return contoursRefuses; }

int32_t NbCodesSequence() { return nbCodesMax(); }

int32_t LireFichier(std::vector<PointTrace>& points, const QString& chemin, float& Xmin, float& Xmax, float& Ymin,
                    float& Ymax) {
    const QString c = cheminPropre(chemin);
    if (c.isEmpty()) return ERR_OUVERTURE;
    const QString ext = QFileInfo(c).suffix().toUpper();
    Lecteur lecteur = lecteurPour(ext);
    if (!lecteur) return ERR_TYPE_INCONNU;
    Source source;
    int32_t r = source.ouvre(c);
    if (r < 0) return r;
    Dessin dessin;
    r = lecteur(source.texte(), dessin);
    if (r < 0) return r;
    if (dessin.nbPoints() < 2) return ERR_PEU_DE_POINTS;
    std::vector<PointTrace> res;
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    r = dessin.versPoints(res, x0, x1, y0, y1, lecteur == lireDxf);
    if (r == ERR_TROP_DE_CONTOURS) contoursRefuses = int64_t(dessin.nbContours());
    if (r < 0) return r;
    if (r < 2) return ERR_PEU_DE_POINTS;
    points.swap(res);
    Xmin = x0;
    Xmax = x1;
    Ymin = y0;
    Ymax = y1;
    return r;
}

int32_t EcrireFichier(const std::vector<PointTrace>& points, const QString& chemin, const QString& entete,
                      QString* raison) {
    const QString c = cheminPropre(chemin);
    if (c.isEmpty()) return ERR_OUVERTURE;
    const QString ext = QFileInfo(c).suffix().toUpper();
    if (ext == QLatin1String("DAT")) return ecrireDat(points, c, entete, raison);
    if (ext == QLatin1String("DXF")) return ecrireDxf(points, c, entete, raison);
    return ERR_TYPE_INCONNU;
}

}  // namespace Mekadra
