#pragma once
// A start on a desktop of another language: the environment the program
// would get from the desktop, to be set before the application reads it (from
// a namespace-scope initialiser, which runs before main()), and the real
// start-up steps with the services that reach outside replaced.
#include <cstdlib>

#include "app/Startup.h"
#include "machine/FabriqueCarte.h"

namespace kutest {

inline bool BureauEnLangue(const char* lang) {
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANGUAGE");
    setenv("LANG", lang, 1);
    return true;
}

// The system language is the real one; no window, no network, no card, and
// another copy of the program running when `autreCopie` is set.
class DemarrageSansFenetre : public Module1::Demarrage {
public:
    bool autreCopie = false;

protected:
    bool PrendreInstance() override { return !autreCopie; }
    void AssocierTypeFichier() override {}
    bool EstConnecte() override { return false; }
    void CreerCarte() override { Module_Carte::CreerCarte(QStringLiteral("none")); }
    void AfficherFenetrePrincipale() override {}
};

}  // namespace kutest
