#pragma once
// The mouse on the main window's canvas: picking and Ctrl-picking, the zoom
// rectangle, panning with the right button, the mouse position in mm, the
// wheel zoom about the cursor, the tabs in tab mode, the double click, and
// the zoom commands. Kept apart from the window: what it needs of the window
// goes through HoteGestes.
//
// Positions are canvas twips from the top-left corner; buttons 1 left,
// 2 right, 4 middle; shift state 1 Shift, 2 Ctrl.
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <cstdint>

#include "platform/geometry/PointTrace.h"

class Canevas;

namespace Module_Vue {

enum class Pointeur { Systeme, Deplacement, Main, Cible };

class HoteGestes {
public:
    virtual ~HoteGestes() = default;
    virtual bool ZoomSelection() const = 0;  // toolbar switch "mnu_ZoomSelection"
    virtual void RelacherZoomSelection() = 0;
    virtual bool Lever() const = 0;          // toolbar switch "mnu_Lever": tab mode
    virtual void Redessiner() = 0;           // the full redraw, with its undo snapshot
    virtual void RedessinerVue() = 0;        // a redraw of a view change in progress, without snapshot
    virtual void SelectionChangee() = 0;     // tree nodes unselected, side panel refreshed
    virtual void FocusZoom() {}              // the zoom list takes the keyboard focus
    virtual void DefinirPointeur(Pointeur p) = 0;
    virtual void InfoBulle(const QString& texte) = 0;
    virtual void Statut(int panneau, const QString& texte) = 0;
    // The drawing of this sequence changed under a tab: its offset path,
    // the redraw, the trees, and the document is modified.
    virtual void PatteModifiee(const Code2& code) = 0;
    virtual void Bip() = 0;
    // A double click picked this point (the sequence is already selected
    // alone): current sequence, side panel, trees, point list.
    virtual void PointChoisi(const Code2& code, int32_t index, int32_t indexPoint, bool decale) = 0;
};

class GestesCanevas {
public:
    GestesCanevas(Canevas& canevas, HoteGestes& hote);

    void Enfoncee(int bouton, int maj, float x, float y);
    void Deplacee(int boutons, int maj, float x, float y);
    void Relachee(int bouton, int maj, float x, float y);
    void DoubleClic();
    // The wheel: `crans` in 1/120 of a notch, away from the user zooms in.
    void Molette(int crans, float x, float y);

    // Zoom multiplied by the factor, then the redraw.
    void Zoomer(double facteur);

    // 0 none, 1 zoom rectangle, 2 pan.
    int16_t Etat() const { return etat_; }
    // A view change waits for its frame.
    bool ImageEnAttente() const { return image_.isActive(); }
    // Draws the waiting frame now (the timer does it otherwise).
    void ImageSuivante();

    // Shortest time between two frames of a pan or a wheel zoom, ms.
    static constexpr int PERIODE_IMAGE_MS = 16;
    // Quiet time after the last wheel notch before the full redraw, ms.
    static constexpr int ATTENTE_MOLETTE_MS = 350;

private:
    void DemanderImage();

    Canevas& c_;
    HoteGestes& hote_;
    int16_t etat_ = 0;
    float pressionX_ = 0, pressionY_ = 0;
    float referenceX_ = 0, referenceY_ = 0;
    float dernierX_ = 0, dernierY_ = 0;
    bool coordonneesAffichees_ = true;
    QTimer image_;
    QTimer molette_;
    QElapsedTimer depuisImage_;
};

}  // namespace Module_Vue
