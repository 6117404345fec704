/*
 * Stands in for a real canvas in tests: each overridden drawing call goes through Noter, which
 * copies the current pen, fill and layer settings into a new Trace, and the call then adds its own
 * geometry or text. Tests set the inherited state before drawing, then read traces directly or
 * filter it with De. Clearing and refreshing are recorded as entries too and remove nothing.
 */
#pragma once
// A canvas that records every drawing call with the drawing state of the
// moment, so that tests read back what a redraw drew, in which layer, colour,
// style and width. Text is 100 twips wide per character and 200 high.
#include <QString>
#include <cmath>
#include <vector>

#include "main_window/Canevas.h"

namespace kutest {

struct Trace {
    enum Op { Ligne, Rect, Cercle, Texte, Effacer, Rafraichir } op;
    // A circle keeps its centre in x1, y1 and its radius in r; a text keeps its position in x1,
    // y1. Coordinates an operation does not use stay 0.
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0, r = 0;
    int32_t couleur = 0;
    StyleTrait style = StyleTrait::Plein;
    int largeur = 1;
    StyleRemplissage remplissage = StyleRemplissage::Transparent;
    int32_t couleurRemplissage = 0;
    QString texte;
    bool persistant = true;

    // Meaningful for lines, and for rectangles as the diagonal: (0, 0) to (300, 400) gives 500.
    double Longueur() const { return std::hypot(double(x2) - x1, double(y2) - y1); }
};

class CanevasEnregistreur : public Canevas {
public:
    explicit CanevasEnregistreur(float largeur = 6000, float hauteur = 4000) : l_(largeur), h_(hauteur) {}

    std::vector<Trace> traces;

    void Ligne(float x1, float y1, float x2, float y2, int32_t couleur) override {
        Noter(Trace::Ligne, couleur).x1 = x1;
        auto& t = traces.back();
        t.y1 = y1;
        t.x2 = x2;
        t.y2 = y2;
    }
    void Rectangle(float x1, float y1, float x2, float y2, int32_t couleur) override {
        auto& t = Noter(Trace::Rect, couleur);
        t.x1 = x1;
        t.y1 = y1;
        t.x2 = x2;
        t.y2 = y2;
    }
    void Cercle(float x, float y, float rayon, int32_t couleur) override {
        auto& t = Noter(Trace::Cercle, couleur);
        t.x1 = x;
        t.y1 = y;
        t.r = rayon;
    }
    void Imprimer(const QString& texte) override {
        auto& t = Noter(Trace::Texte, CouleurTrait);
        t.x1 = TexteX;
        t.y1 = TexteY;
        t.texte = texte;
    }
    void Effacer() override {
        Noter(Trace::Effacer, 0);
        // The text position returns to the origin, so a text printed next without setting it is
        // recorded at 0, 0.
        TexteX = TexteY = 0;
    }
    void Rafraichir() override { Noter(Trace::Rafraichir, 0); }
    float LargeurTexte(const QString& texte) const override { return 100.0f * float(texte.size()); }
    float HauteurTexte(const QString&) const override { return 200.0f; }
    float LargeurZone() const override { return l_; }
    float HauteurZone() const override { return h_; }

    void Taille(float l, float h) {
        l_ = l;
        h_ = h;
    }
    // The recorded calls of one kind.
    std::vector<Trace> De(Trace::Op op) const {
        // Copies in call order, unaffected by later drawing.
        std::vector<Trace> r;
        for (const auto& t : traces)
            if (t.op == op) r.push_back(t);
        return r;
    }

private:
    // The reference points into the vector, so it must be filled in before the next call is
    // recorded, which may reallocate.
    Trace& Noter(Trace::Op op, int32_t couleur) {
        Trace t;
        t.op = op;
        t.couleur = couleur;
        t.style = Style;
        t.largeur = LargeurTrait;
        t.remplissage = Remplissage;
        t.couleurRemplissage = CouleurRemplissage;
        t.persistant = Persistant;
        traces.push_back(t);
        return traces.back();
    }
    float l_, h_;
};

}  // namespace kutest
