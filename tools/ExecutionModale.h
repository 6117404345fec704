#pragma once
// How a tool dialog is run modally: exec() by default. Tests install a
// function that plays the user's part on the loaded window instead, so that no
// test ever blocks in a modal loop.
#include <functional>
#include <utility>

template <class Fenetre>
class ExecutionModale {
public:
    using Fonction = std::function<void(Fenetre&)>;

    // An empty function restores the modal run.
    static void Definir(Fonction f) { fonction() = std::move(f); }

    static void Executer(Fenetre& fenetre) {
        if (fonction()) fonction()(fenetre);
        else fenetre.exec();
    }

private:
    static Fonction& fonction() {
        static Fonction f;
        return f;
    }
};
