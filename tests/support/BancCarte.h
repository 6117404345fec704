#pragma once
// A card bench for tests: the built-in card simulator on its virtual clock
// behind the card library, a machine table written into the settings, and the
// program's card object loaded with it.
//
// The table: 0.01 mm per step on every axis, no-ramp speed 10 mm/s, maximum
// speed 50 mm/s, timing factor 6, slope 5 (ramp factor 16384).
#include <memory>

#include "core/ModuleINI.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/TableDeplacements.h"
#include "machine/VariablesCarte.h"
#include "platform/card/SimulateurTOR8M.h"
#include "platform/card/TOR8MCom.h"

namespace kutest {

inline void EcrireTableEssai(const QString& nom) {
    const QString s = QStringLiteral("table_") + nom;
    Module_INI::LotIni lot;
    for (int a = 0; a < 3; ++a) {
        Module_INI::INI_EcrireSection(s, QStringLiteral("TB_SAV_%1").arg(a), QStringLiteral("1"));
        Module_INI::INI_EcrireSection(s, QStringLiteral("TB_SAV_%1").arg(3 + a), QStringLiteral("100"));
        Module_INI::INI_EcrireSection(s, QStringLiteral("Combo_SAV_%1").arg(12 + a), QStringLiteral("0"));
        Module_INI::INI_EcrireSection(s, QStringLiteral("TB_SAV_%1").arg(12 + a), QStringLiteral("10"));
        Module_INI::INI_EcrireSection(s, QStringLiteral("TB_SAV_%1").arg(15 + a), QStringLiteral("50"));
    }
    Module_INI::INI_EcrireSection(s, QStringLiteral("Combo_SAV_11"), QStringLiteral("5"));
    Module_INI::INI_EcrireSection(s, QStringLiteral("Sld_SAV_0"), QStringLiteral("5"));
}

struct BancCarte {
    std::shared_ptr<SimulateurTOR8M> sim;
    ClsCdeTOR8M* carte = nullptr;

    BancCarte() : BancCarte(SimulateurTOR8M::Reglages{}) {}
    explicit BancCarte(SimulateurTOR8M::Reglages r) {
        sim = std::make_shared<SimulateurTOR8M>(std::move(r));
        TOR8MCom::DefinirTransport(sim);
        EcrireTableEssai(QStringLiteral("ESSAI"));
        CarteTOR8M = std::make_unique<ClsCdeTOR8M>();
        carte = CarteTOR8M.get();
        carte->ChargerTable(QStringLiteral("ESSAI"));
        VitesseMaxX = VitesseMaxY = VitesseMaxZ = 50.0f;
        ClavierActif = 0;
        DemandeArret = 0;
        SansLectureEtat = 0;
        ModeEnregistrement = 0;
        ModeDebugTOR8M = 0;
        TrameEnregistree.clear();
        TableDeplacements.clear();
        DernierMouvementTraite = 0;
        NbMouvementsEnvoyes = 0;
    }
    ~BancCarte() {
        CarteTOR8M.reset();
        TOR8MCom::DefinirTransport(nullptr);
        ClsCdeTOR8M::DefinirCeder({});
        DemandeArret = 0;
        TableDeplacements.clear();
    }
    BancCarte(const BancCarte&) = delete;
    BancCarte& operator=(const BancCarte&) = delete;
};

}  // namespace kutest
