// Entry points of the geometry library that read and write drawing files.
#include "platform/geometry/Mekadra.h"

#include <QFileInfo>
#include <cstdlib>
#include <initializer_list>

#include "platform/geometry/Lecture.h"
#include "platform/ini/Cp1252.h"

namespace Mekadra {

using namespace Interne;

int32_t Version() { return 64; }

QString CleErreur(int32_t code) { return QStringLiteral("lib") + QString::number(std::abs(int64_t(code))); }

thread_local std::string Interne::detailErreur;

QString DetailErreur() { return QString::fromStdString(detailErreur); }

namespace {

// A path handed over with its terminating NUL (as the callers build it) is
// cut there.
QString cheminPropre(const QString& chemin) {
    int nul = chemin.indexOf(QChar(0));
    return nul >= 0 ? chemin.left(nul) : chemin;
}

// Every reader, with the upper-case extensions it takes (the common spellings
// of its format, wider than the open dialog's list) and whether its drawing is
// joined: a DXF holds loose entities whose ends meet, which are chained into
// runs; every other format draws its runs as the pen moves.
struct Format {
    std::initializer_list<const char*> extensions;
    int32_t (*lire)(std::string_view, Dessin&);
    bool joindre;
};

const Format kFormats[] = {
    {{"DXF"}, lireDxf, true},
    {{"PLT", "PRN", "HPGL", "HPG", "HGL"}, lireHpgl, false},
    {{"DRD", "DRL", "XLN", "EXC"}, lirePercage, false},
    {{"EPS", "PS", "EPSF", "AI"}, lireEps, false},
    {{"DAT"}, lireDat, false},
};

const Format* formatPour(const QString& ext) {
    for (const Format& f : kFormats)
        for (const char* e : f.extensions)
            if (ext == QLatin1String(e)) return &f;
    return nullptr;
}

int64_t contoursRefuses = 0;

}  // namespace

int64_t ContoursRefuses() { return contoursRefuses; }

int32_t NbCodesSequence() { return nbCodesMax(); }

int32_t LireFichier(std::vector<PointTrace>& points, const QString& chemin, float& Xmin, float& Xmax, float& Ymin,
                    float& Ymax) {
    detailErreur.clear();
    const QString c = cheminPropre(chemin);
    if (c.isEmpty()) return ERR_OUVERTURE;
    const QString ext = QFileInfo(c).suffix().toUpper();
    const Format* format = formatPour(ext);
    if (!format) return ERR_TYPE_INCONNU;
    Source source;
    int32_t r = source.ouvre(c);
    if (r < 0) return r;
    Dessin dessin;
    r = format->lire(Cp1252::SansBom(source.texte()), dessin);
    if (r < 0) return r;
    if (dessin.nbPoints() < 2) return ERR_PEU_DE_POINTS;
    std::vector<PointTrace> res;
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    r = dessin.versPoints(res, x0, x1, y0, y1, format->joindre);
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
                      int* raison) {
    const QString c = cheminPropre(chemin);
    if (c.isEmpty()) return ERR_OUVERTURE;
    const QString ext = QFileInfo(c).suffix().toUpper();
    if (ext == QLatin1String("DAT")) return ecrireDat(points, c, entete, raison);
    if (ext == QLatin1String("DXF")) return ecrireDxf(points, c, entete, raison);
    return ERR_TYPE_INCONNU;
}

}  // namespace Mekadra
