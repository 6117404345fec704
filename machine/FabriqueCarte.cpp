#include "machine/FabriqueCarte.h"

#include <QCoreApplication>
#include <QtGlobal>

#include "machine/ClsCdeTOR8M.h"
#include "platform/card/SimulateurTOR8M.h"
#include "platform/card/TOR8MCom.h"

namespace Module_Carte {

std::shared_ptr<SimulateurTOR8M> CreerCarte() {
    return CreerCarte(qEnvironmentVariable("KU_DVK_CARD"));
}

std::shared_ptr<SimulateurTOR8M> CreerCarte(const QString& choix) {
    const QString c = choix.trimmed().toLower();
    std::shared_ptr<SimulateurTOR8M> sim;
    if (c != QLatin1String("none")) {
        double facteur = 1.0;
        if (c.startsWith(QLatin1String("sim:"))) {
            bool ok = false;
            const double f = c.mid(4).toDouble(&ok);
            if (ok && f > 0) facteur = f;
        }
        sim = std::make_shared<SimulateurTOR8M>();
        sim->Journaliser(false);
        sim->HorlogeReelle(facteur);
    }
    TOR8MCom::DefinirTransport(sim);
    CarteTOR8M = std::make_unique<ClsCdeTOR8M>();
    // However the application ends, the card is let go while the
    // application still exists (the main window's unload keeps it while a
    // job runs).
    static bool relie = false;
    if (!relie && QCoreApplication::instance()) {
        relie = true;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { LibererCarte(); });
    }
    return sim;
}

std::shared_ptr<SimulateurTOR8M> Simulateur() {
    return std::dynamic_pointer_cast<SimulateurTOR8M>(TOR8MCom::Transport());
}

void LibererCarte() {
    // Nothing is left cutting or heating once the program is gone.
    if (CarteTOR8M && CarteTOR8M->IsAvailable()) CarteTOR8M->CouperSorties();
    CarteTOR8M.reset();
    TOR8MCom::DefinirTransport(nullptr);
}

}  // namespace Module_Carte
