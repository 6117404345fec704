/*
 * Turns text outlines received as points into sequences of the drawing, with the small conversions
 * needed around that. Inserer works in two phases: it first allots all new codes while only
 * reading the drawing, then updates TraceInitial, TableSequences and NbPoints together. The other
 * functions leave the shared drawing alone and can be called in any order.
 */
#include "tools/TexteOutil.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>

#include "core/Drawing.h"
#include "core/Numbers.h"
#include "core/SequenceAttributes.h"
#include "core/SequenceDecalee.h"
#include "platform/ini/Cp1252.h"

int16_t AjouterTexte = 0;

namespace Module_Texte {

// The bounds -10 and 10 give factors 0 and 2.
float Espacement(int32_t valeur) { return float(valeur) / 10.0f + 1.0f; }

int32_t EspacementLu(const QString& texte) {
    double v = 0;
    // NaN would pass through the clamp and make the integer cast undefined, so it is replaced
    // first. An infinite value also becomes 1, not the nearest bound, while 99 is clamped to 10.
    if (!Nombres::LireNombre(texte.trimmed(), &v) || !std::isfinite(v)) v = 1;
    v = std::clamp(Nombres::Round(v), double(ESPACEMENT_MINI), double(ESPACEMENT_MAXI));
    return int32_t(v);
}

int32_t Style(bool italique, bool gras) { return (italique ? 1 : 0) + (gras ? 2 : 0); }

bool Inserer(const std::vector<PointTrace>& points, int32_t nb, bool ajouter, double profondeur) {
    // A negative count inserts nothing and a count beyond the array stops at its end. In replace
    // mode, zero points still empty the drawing.
    const size_t n = size_t(std::clamp<int64_t>(nb, 0, int64_t(points.size())));
    const size_t existants = ajouter ? size_t(std::clamp<int64_t>(NbPoints, 0, int64_t(TraceInitial.size()))) : 0;

    // The codes first, so that running out leaves the document untouched.
    // An add to a drawing without points starts at " A" as a replace does.
    QString code = existants > 0 ? Module_Sequence::CodeMax().str() : QStringLiteral("-1");
    std::vector<Code2> codes;  // one per point
    codes.reserve(n);
    std::vector<Code2> nouvelles;
    Code2 precedent = CODE_NONE;
    for (size_t i = 0; i < n; ++i) {
        // The test on i makes the first point open a sequence even if its code equals CODE_NONE;
        // otherwise back() below would read an empty vector. Only neighbours are compared, so
        // codes A A B A give three new sequences.
        if (i == 0 || points[i].CodeSequence != precedent) {
            precedent = points[i].CodeSequence;
            code = Module_Sequence::CodeSuivant(code);
            if (code.isEmpty()) {
                Module_Sequence::CodesEpuises((existants > 0 ? Module_Sequence::NbSequences() : 0) +
                                              Module_Sequence::NbContours(points));
                return false;
            }
            nouvelles.emplace_back(code);
        }
        codes.push_back(nouvelles.back());
    }

    if (!ajouter) {
        TableSequences.clear();
        TraceDecale.clear();
    }
    // Drops entries beyond the counted points, so the new ones follow directly; in replace mode
    // this empties the array.
    TraceInitial.resize(existants);
    Module_Sequence::SelectionAucune();
    TraceInitial.reserve(existants + n);
    for (size_t i = 0; i < n; ++i) {
        PointTrace p = points[i];
        p.CodeSequence = codes[i];
        TraceInitial.push_back(p);
    }
    // One record per new sequence, after the records there are (never over
    // one of them, whatever their number).
    for (const Code2& c : nouvelles) TableSequences.push_back(Module_Sequence::NouvelleSequence(c, profondeur));
    NbPoints = int32_t(TraceInitial.size());
    Module_Sequence::TraceModifiee();
    return true;
}

// For an extent of 100 x 50 in a canvas of 1000 x 800 with margin 100, the ratios are 8 and 12, so
// 8 is returned and both axes fit.
float ZoomTexte(float xmin, float xmax, float ymin, float ymax, float w, float h, float marge) {
    float zoom = 1.0f;
    if (xmax == xmin && ymax == ymin) zoom = 1.0f;
    else if (xmax == xmin) zoom = (h - 2 * marge) / (ymax - ymin);
    else if (ymax == ymin) zoom = (w - 2 * marge) / (xmax - xmin);
    else zoom = std::min((w - 2 * marge) / (xmax - xmin), (h - 2 * marge) / (ymax - ymin));
    // A canvas smaller than its margins, or extents that are no numbers.
    if (!std::isfinite(zoom) || !(zoom > 0)) zoom = 1.0f;
    return zoom;
}

QString Echantillon() {
    QByteArray octets;
    // Starts at 1 to leave out the null character.
    for (int c = 1; c <= 255; ++c) octets.append(char(c));
    const QString caracteres = Cp1252::Decoder(octets);
    QString s;
    s.reserve(caracteres.size() * 2);
    for (QChar ch : caracteres) {
        s += ch.isPrint() ? ch : QChar(0x25A1);
        s += QLatin1Char(' ');
    }
    return s;
}

}  // namespace Module_Texte
