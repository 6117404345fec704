/*
 * Turns a TAB-separated settings value into a preset: LireFiche fetches the text, AnalyserFiche
 * spreads it over the fields, and Endommage judges the raw text.
 */
#include "main_window/Materiaux.h"

#include <QStringList>

#include "core/ModuleINI.h"
#include "core/Numbers.h"

namespace Module_Materiaux {

double ValeurChamp(const QString& champ) {
    QString t = champ;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return Nombres::Val(t);
}

// Nine fields have eight separators, so a ninth TAB, even a trailing one, marks damage.
bool Endommage(const QString& valeur) { return valeur.count(QLatin1Char('\t')) > 8; }

FicheMatiere AnalyserFiche(const QString& valeur) {
    QStringList c = valeur.split(QLatin1Char('\t'));
    while (c.size() < 9) c.append(QString());
    FicheMatiere f;
    f.nom = c[0];
    f.rayon = ValeurChamp(c[1]);
    f.outil = c[2];
    f.profondeur = ValeurChamp(c[3]);
    f.passe = ValeurChamp(c[4]);
    f.vitesseH = ValeurChamp(c[5]);
    f.vitesseV = ValeurChamp(c[6]);
    f.largeurEncoche = ValeurChamp(c[7]);
    f.miniEncoche = ValeurChamp(c[8]);
    f.endommagee = Endommage(valeur);
    return f;
}

bool LireFiche(int n, FicheMatiere* fiche) {
    static const QString absent = QStringLiteral("$$");
    QString v;
    {
        // The block ends the life of horsProjet right after the read.
        Module_INI::ContexteSuspendu horsProjet;
        v = Module_INI::INI_Lire(QStringLiteral("DB") + QString::number(n), absent);
    }
    if (v == absent) return false;
    // A null pointer merely tests whether the preset exists.
    if (fiche) *fiche = AnalyserFiche(v);
    return true;
}

}  // namespace Module_Materiaux
