/*
 * Looks up and edits the records in TableSequences, moves the selection through them and finds the
 * sequence or point nearest a position. Reads of attributes by code go through Chercher and see
 * the first matching record; the selection functions walk the table itself. Records carry no
 * geometry, so bounds and picking take it from TraceInitial and TraceDecale, with the sequence
 * code as the link.
 */
#include "core/SequenceAttributes.h"

#include <QApplication>
#include <algorithm>
#include <limits>

#include "core/Drawing.h"
#include "core/Geometry.h"
#include "core/Reglages.h"
#include "core/SequenceDecalee.h"

std::vector<AttributsSequence> TableSequences;

namespace Module_Sequence {

namespace {

const AttributsSequence* Chercher(const Code2& code) {
    for (const AttributsSequence& a : TableSequences)
        if (a.Code == code) return &a;
    return nullptr;
}

void Bip() {
    if (qApp) QApplication::beep();
}

}  // namespace

bool LireAttributs(const Code2& code, int16_t& poche, int16_t& fraiser, double& profondeur, int16_t& decal) {
    if (const AttributsSequence* a = Chercher(code)) {
        poche = a->Poche;
        fraiser = a->Fraiser;
        profondeur = a->Profondeur;
        decal = a->Decal;
        return true;
    }
    poche = 0;
    fraiser = -1;
    profondeur = 0;
    decal = 1;
    return false;
}

double LireProfondeur(const Code2& code) {
    const AttributsSequence* a = Chercher(code);
    return a ? a->Profondeur : 0.0;
}

int16_t LireFraiser(const Code2& code) {
    const AttributsSequence* a = Chercher(code);
    return a ? a->Fraiser : int16_t(-1);
}

int16_t LireFraiserI(const Code2& code) { return LireFraiser(code); }

int16_t LireSelection(const Code2& code) {
    const AttributsSequence* a = Chercher(code);
    return a ? a->Selection : int16_t(0);
}

// Unlike LireSelection, which stops at the first record of the code, this looks at duplicates too:
// for A with Selection 0 followed by A with -1, LireSelection gives 0 and this gives true.
bool EstSelectionne(const Code2& code) {
    for (const AttributsSequence& a : TableSequences)
        if (a.Code == code && a.Selection != 0) return true;
    return false;
}

int32_t NbSelection(Code2& code) {
    int32_t n = 0;
    for (const AttributsSequence& a : TableSequences) {
        if (a.Selection != 0) {
            ++n;
            code = a.Code;
        }
    }
    return n;
}

int32_t NbFraiser(Code2& code) {
    int32_t n = 0;
    for (const AttributsSequence& a : TableSequences) {
        if (a.Fraiser != 0) {
            ++n;
            code = a.Code;
        }
    }
    return n;
}

// The first selected record sets the values; a later one can only turn a value into its mixed
// mark, which then stays. Poche 0, -1, 0 gives 0, 1, 1 and Profondeur -2, -3, -2 gives -2, 0, 0.
void AttributsSelection(int16_t& poche, int16_t& fraiser, double& profondeur, int16_t& decal) {
    bool premier = true;
    int16_t p = 0, f = 0, d = 0;
    double z = 0;
    for (const AttributsSequence& a : TableSequences) {
        if (a.Selection == 0) continue;
        if (premier) {
            p = a.Poche;
            f = a.Fraiser;
            z = a.Profondeur;
            d = a.Decal;
            premier = false;
            continue;
        }
        if (a.Poche != p && p != 1) p = 1;
        if (a.Fraiser != f && f != 1) f = 1;
        if (z != 0 && a.Profondeur != z) z = 0;
        if (a.Decal != d && d != 0) d = 0;
    }
    if (premier) return;
    poche = p;
    fraiser = f;
    profondeur = z;
    decal = d;
}

void EncombrementTout(float& xmin, float& xmax, float& ymin, float& ymax, bool tout) {
    bool premier = true;
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (const AttributsSequence& a : TableSequences) {
        if (!tout && a.Selection == 0) continue;
        const int32_t s = DebutSequence(a.Code);
        if (s < 0) continue;
        const int32_t n = LongueurSequence(s);
        for (int32_t i = s; i < s + n; ++i) {
            const PointTrace& p = TraceInitial[i];
            if (premier) {
                // The first point sets the bounds. Starting from the zeros would pull the origin
                // in, and X from 10 to 20 would come out as 0 to 20.
                x0 = x1 = p.X;
                y0 = y1 = p.Y;
                premier = false;
                continue;
            }
            if (p.X < x0) x0 = p.X;
            if (p.X > x1) x1 = p.X;
            if (p.Y < y0) y0 = p.Y;
            if (p.Y > y1) y1 = p.Y;
        }
    }
    if (premier) return;
    xmin = x0;
    xmax = x1;
    ymin = y0;
    ymax = y1;
}

AttributsSequence NouvelleSequence(const Code2& code, double profondeur) {
    AttributsSequence a;
    a.Code = code;
    a.Poche = 0;
    a.Profondeur = profondeur;
    a.Fraiser = -1;
    a.Decal = 1;
    a.Selection = -1;
    return a;
}

void EcrireAttributs(const Code2& code, int16_t poche, int16_t fraiser, double profondeur, int16_t decal) {
    AttributsSequence* cible = nullptr;
    for (AttributsSequence& a : TableSequences) {
        if (a.Code == code) {
            cible = &a;
            break;
        }
    }
    if (!cible) {
        // A null code in the first record marks the blank of an empty table. It is taken over with
        // its Selection as it stands, while an added record starts unselected.
        if (!TableSequences.empty() && TableSequences[0].Code.isNull()) {
            cible = &TableSequences[0];
        } else {
            TableSequences.push_back(AttributsSequence{});
            cible = &TableSequences.back();
            cible->Selection = 0;
        }
        cible->Code = code;
    }
    cible->Poche = poche;
    cible->Fraiser = fraiser;
    cible->Profondeur = profondeur;
    cible->Decal = decal;
}

void ProfondeurDefaut(double profondeur) {
    for (AttributsSequence& a : TableSequences) a.Profondeur = profondeur;
}

// Copies the value ProfFraisage has at the call; a later change of the setting does not reach the
// records.
void ProfondeurDefaut() { ProfondeurDefaut(ProfFraisage); }

void SelectionTout() {
    for (AttributsSequence& a : TableSequences) a.Selection = -1;
}

void InverseSelection() {
    for (AttributsSequence& a : TableSequences) a.Selection = a.Selection != 0 ? 0 : -1;
}

void SelectionAucune() {
    for (AttributsSequence& a : TableSequences) a.Selection = 0;
}

void InverseSelectionCode(const Code2& code) {
    for (AttributsSequence& a : TableSequences)
        if (a.Code == code) a.Selection = a.Selection != 0 ? 0 : -1;
}

bool SequencePrecedente() {
    auto& t = TableSequences;
    if (t.empty() || t.front().Selection != 0) {
        Bip();
        return false;
    }
    // Going upwards, each record is cleared before the next one moves into it. With 1 and 2
    // selected, 1 goes to 0, then 2 to 1; going downwards, both would end on 0.
    for (size_t i = 1; i < t.size(); ++i) {
        if (t[i].Selection != 0) {
            t[i].Selection = 0;
            t[i - 1].Selection = -1;
        }
    }
    return true;
}

bool SequenceSuivante() {
    auto& t = TableSequences;
    if (t.empty() || t.back().Selection != 0) {
        Bip();
        return false;
    }
    // Downwards from the last record but one, for the mirrored reason: with 1 and 2 of four
    // selected, 2 goes to 3, then 1 to 2.
    for (size_t i = t.size() - 1; i-- > 0;) {
        if (t[i].Selection != 0) {
            t[i].Selection = 0;
            t[i + 1].Selection = -1;
        }
    }
    return true;
}

double RayonSelectionMm(double zoom, double twipsParPixel) {
    // The negated comparisons refuse NaN as well as zero and negative values. With 15 twips per
    // pixel and a zoom of 30, the result is 6 * 15 / 30 = 3 mm.
    if (!(zoom > 0) || !(twipsParPixel > 0)) return 0.0;
    return RayonSelectionPixels * twipsParPixel / zoom;
}

Code2 SequenceProche(const PointTrace& p, double rayonMm) {
    const Code2 aucune{u' ', u' '};
    // NbPoints can be 0 while the array still holds a blank point, and it must not lead past the
    // array's end, so the lower count is used.
    const int32_t n = std::min<int64_t>(std::max(NbPoints, 0), static_cast<int64_t>(TraceInitial.size()));
    double meilleure = std::numeric_limits<double>::infinity();
    int32_t k = -1;
    for (int32_t i = 0; i < n; ++i) {
        const double d = Module1::Distance2(TraceInitial[i], p);
        if (d < meilleure) {
            meilleure = d;
            k = i;
        }
    }
    // The distances are squared, so the radius is too: 3 mm allows up to 9. A negative or NaN
    // radius is refused first, since squaring would make -3 pass as 3.
    if (k < 0 || !(rayonMm >= 0) || meilleure > rayonMm * rayonMm) return aucune;
    return TraceInitial[k].CodeSequence;
}

bool PointDecaleProche(const PointTrace& p, Code2& code, int32_t& index, int32_t& indexPoint, bool& decale) {
    double meilleure = std::numeric_limits<double>::infinity();
    bool trouve = false;
    Code2 c;
    int32_t idx = 0, idxPoint = 0;
    bool surDecale = false;
    // Offset points are tried first and the comparison is strict, so at equal distance an offset
    // point wins over a drawing point.
    for (size_t i = 0; i < TraceDecale.size(); ++i) {
        const auto& pts = TraceDecale[i].Points;
        for (size_t j = 0; j < pts.size(); ++j) {
            const double d = Module1::Distance2(pts[j], p);
            if (d < meilleure) {
                meilleure = d;
                c = TraceDecale[i].Code;
                idx = static_cast<int32_t>(i);
                idxPoint = static_cast<int32_t>(j);
                surDecale = true;
                trouve = true;
            }
        }
    }
    const int32_t n = std::min<int64_t>(std::max(NbPoints, 0), static_cast<int64_t>(TraceInitial.size()));
    for (int32_t i = 0; i < n; ++i) {
        const double d = Module1::Distance2(TraceInitial[i], p);
        if (d < meilleure) {
            meilleure = d;
            c = TraceInitial[i].CodeSequence;
            idx = i;
            surDecale = false;
            trouve = true;
        }
    }
    if (!trouve) return false;
    code = c;
    index = idx;
    indexPoint = idxPoint;
    decale = surDecale;
    return true;
}

}  // namespace Module_Sequence
