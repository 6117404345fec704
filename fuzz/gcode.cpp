// seeds: tests/fixtures/gcode
// flags: -max_len=4096
// The G-code reader on any bytes: every line is classed, the words of an
// accepted line start with a capital and hold the whole line, and the
// interpreter and the preview, run over the accepted lines, agree on the
// moves; nothing they compute may crash or run away, whatever the numbers.
#include <QStringList>
#include <cmath>
#include <vector>

#include "fuzz/Commun.h"
#include "machining/ApercuGcode.h"
#include "machining/ExecutionGcode.h"
#include "machining/Gcode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* d, size_t n) {
    fuzz::Application();
    const QString chemin = fuzz::Dossier() + QStringLiteral("/programme.nc");
    fuzz::Poser(chemin, d, n);
    Module_Gcode::ProgrammeGcode p;
    FUZZ_VERIFIE(Module_Gcode::LireProgramme(chemin, p));
    FUZZ_VERIFIE(p.etats.size() == size_t(p.lignes.size()));

    Module_Gcode::Interpreteur it;
    std::vector<QStringView> mots;
    std::vector<Module_Gcode::ActionGcode> actions;
    Module_Gcode::PasGcode pas;
    bool refusee = false;
    for (qsizetype i = 0; i < p.lignes.size(); ++i) {
        const QString& l = p.lignes[i];
        const Module_Gcode::EtatLigne e = p.etats[size_t(i)];
        FUZZ_VERIFIE(Module_Gcode::Classer(l) == e);
        if (e == Module_Gcode::EtatLigne::Refusee) refusee = true;
        const bool ok = Module_Gcode::DecoupeLigne(QStringView(l), mots);
        FUZZ_VERIFIE(ok == (e == Module_Gcode::EtatLigne::Acceptee));
        if (!ok) continue;
        // The words, put back together with the cuts at code 7, are the line.
        QString ensemble;
        for (size_t k = 0; k < mots.size(); ++k) {
            FUZZ_VERIFIE(!mots[k].isEmpty() && mots[k][0] >= u'A' && mots[k][0] <= u'Z');
            ensemble += mots[k].toString();
        }
        QString sansCoupe = l;
        sansCoupe.remove(QChar(7));
        FUZZ_VERIFIE(ensemble == sansCoupe);

        const size_t avant = actions.size();
        const int32_t compte = it.NombreDeplacements();
        const bool mouvement = it.Ligne(mots, actions);
        FUZZ_VERIFIE(it.NombreDeplacements() == compte + (mouvement ? 1 : 0));
        for (size_t k = avant; k < actions.size(); ++k) {
            const Module_Gcode::ActionGcode& a = actions[k];
            if (a.type == Module_Gcode::ActionGcode::Type::Deplacement) {
                FUZZ_VERIFIE(mouvement && k + 1 == actions.size() && a.numeroDeplacement == compte + 1);
                FUZZ_VERIFIE(!std::isnan(a.vitesse));
                FUZZ_VERIFIE(!a.rapide || a.vitesse == Module_Gcode::VITESSE_RAPIDE);
                // The steps of any move, however wild its numbers.
                (void)pas.Calculer({float(a.arrivee.X - a.depart.X), float(a.arrivee.Y - a.depart.Y),
                                    float(a.arrivee.Z - a.depart.Z)},
                                   {0.01, 0.01, 0.01});
                pas.Valider();
            } else if (a.type == Module_Gcode::ActionGcode::Type::MotM) {
                FUZZ_VERIFIE(a.numero == 2 || a.numero == 3 || a.numero == 5 || a.numero == 6 || a.numero == 7 ||
                             a.numero == 9 || a.numero == 30);
            } else {
                FUZZ_VERIFIE(a.secondes > 0);
            }
        }
        if (actions.size() > 4096) actions.clear();
    }
    FUZZ_VERIFIE(refusee == p.lignesRefusees);

    // The preview follows the same rule for a move.
    const Module_Gcode::ApercuGcode apercu = Module_Gcode::AnalyseGcode(p.lignes);
    FUZZ_VERIFIE(apercu.chemin.size() == size_t(it.NombreDeplacements()));
    FUZZ_VERIFIE(apercu.reperes.size() == 38);
    return 0;
}
