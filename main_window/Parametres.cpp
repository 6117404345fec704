/*
 * Judges the text of a parameter box and writes depth, offset side and flags into the selected
 * sequence records. Normaliser puts the text into the locale's form, which Examiner then parses
 * and judges. The other functions work on the shared TableSequences, where a non-zero Selection
 * marks a record; CoteSelection alone also changes the points behind a record.
 */
#include "main_window/Parametres.h"

#include <cmath>

#include "core/Numbers.h"
#include "core/SequenceAttributes.h"
#include "core/SequenceEdits.h"

namespace Module_Parametres {

QString Normaliser(Champ c, const QString& texte, const QLocale& l) {
    if (c == Champ::HautDeg) return texte;
    QString t = texte;
    t.replace(QLatin1Char('.'), l.decimalPoint());
    return t;
}

Verdict Examiner(Champ c, const QString& texte, const QLocale& l, double* valeur) {
    double v = 0;
    const bool nombre = Nombres::LireNombreLocale(texte, l, &v);
    switch (c) {
    case Champ::RayonFraise:
        if (!nombre) return Verdict::Rien;
        if (v < 0) return Verdict::Negatif;
        break;
    case Champ::LargeurEncoche:
        if (texte.trimmed().isEmpty() || !nombre || v == 0) return Verdict::Annuler;
        break;
    case Champ::PCPoche:
        if (texte.trimmed().isEmpty()) return Verdict::Rien;
        if (!nombre) return Verdict::HorsPlage;
        // Rounding comes before the range test, so 99.6 becomes 100 and is refused, while 99.4 is
        // taken as 99.
        v = Nombres::Round(v);
        // 100 % and more never advance; below 0 the passes step wider than
        // the tool and leave ridges standing.
        if (v >= 100 || v < 0) return Verdict::HorsPlage;
        break;
    case Champ::HautDeg:
        if (!nombre) return Verdict::Rien;
        if (v < 0) return Verdict::Negatif;
        break;
    case Champ::ProfPasse:
        if (!nombre) return Verdict::Rien;
        if (v >= 0) return Verdict::PasNegatif;
        break;
    case Champ::MiniEncoche:
        if (!nombre) return Verdict::Rien;
        if (v < 0) {
            // Written here because this return skips the common write at the end; the other early
            // verdicts leave *valeur as it was.
            if (valeur) *valeur = v;
            return Verdict::NegatifPris;
        }
        break;
    }
    if (valeur) *valeur = v;
    return Verdict::Accepter;
}

// With no record or a single one selected there is nothing to compare, and the result is false.
bool ProfondeursSelectionDifferentes() {
    bool premier = true;
    double z = 0;
    for (const AttributsSequence& a : TableSequences) {
        if (a.Selection == 0) continue;
        if (premier) {
            z = a.Profondeur;
            premier = false;
        } else if (a.Profondeur != z) {
            return true;
        }
    }
    return false;
}

bool ProfondeursDifferentes() {
    for (const AttributsSequence& a : TableSequences)
        if (a.Profondeur != TableSequences.front().Profondeur) return true;
    return false;
}

void ProfondeurSelection(double profondeur) {
    for (AttributsSequence& a : TableSequences)
        if (a.Selection != 0) a.Profondeur = profondeur;
}

int CoteSelection(int16_t cote) {
    int inverses = 0;
    for (size_t i = 0; i < TableSequences.size(); ++i) {
        AttributsSequence& a = TableSequences[i];
        if (a.Selection == 0) continue;
        // Only a change into or out of side 3 reverses: 1 to 3 and 3 to 1 do, 1 to 2 or 3 to 3 do
        // not.
        if (a.Decal != cote && (a.Decal == 3 || cote == 3)) {
            const Code2 code = a.Code;
            Module_Sequence::InverserSequence(code);
            ++inverses;
        }
        // Reached again by index, so the write does not rely on the reference taken before the
        // reversal.
        TableSequences[i].Decal = cote;
    }
    return inverses;
}

void FraiserSelection(bool fraiser) {
    for (AttributsSequence& a : TableSequences)
        if (a.Selection != 0) a.Fraiser = fraiser ? -1 : 0;
}

void PocheSelection(bool poche) {
    for (AttributsSequence& a : TableSequences)
        if (a.Selection != 0) a.Poche = poche ? -1 : 0;
}

}  // namespace Module_Parametres
