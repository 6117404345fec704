/*
 * Turns presses, moves, releases, double clicks and wheel turns on the canvas into selection,
 * Patte edits, panning and zooming. A press sets etat_ to 1 for a zoom rectangle or 2 for a pan;
 * moves act on that state, and the release completes it, redraws fully and puts it back to 0. Pan
 * and wheel moves change the view at once but share one timer that spaces out the RedessinerVue
 * calls. Window-side effects go through hote_, while the zoom and the traces are state shared with
 * the rest of the program.
 */
#include "main_window/GestesCanevas.h"

#include <algorithm>
#include <cmath>

#include "core/Drawing.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/SequenceAttributes.h"
#include "core/SequenceDecalee.h"
#include "main_window/Canevas.h"
#include "main_window/Pattes.h"
#include "main_window/Vue.h"

namespace Module_Vue {

namespace {

constexpr int kGauche = 1, kDroit = 2, kMilieu = 4;
constexpr int kShift = 1, kCtrl = 2;

QString Coordonnee(const char* prefixe, float v) {
    return QString::fromLatin1(prefixe) + Nombres::TexteDouble(Nombres::Round(double(v), 1)) +
           QStringLiteral(" mm");
}

}  // namespace

GestesCanevas::GestesCanevas(Canevas& canevas, HoteGestes& hote) : c_(canevas), hote_(hote) {
    image_.setSingleShot(true);
    image_.callOnTimeout([this] { ImageSuivante(); });
    molette_.setSingleShot(true);
    molette_.setInterval(ATTENTE_MOLETTE_MS);
    molette_.callOnTimeout([this] { hote_.Redessiner(); });
    // Started here so that the first DemanderImage has a valid elapsed time to read.
    depuisImage_.start();
}

void GestesCanevas::Enfoncee(int bouton, int maj, float x, float y) {
    if (bouton == kGauche && !hote_.Lever()) {
        const PointTrace p = Module1::VersMonde(x, y, c_);
        const Code2 code = Module_Sequence::SequenceProche(
            p, Module_Sequence::RayonSelectionMm(Zoom, c_.TwipsParPixel()));
        // Two spaces mean that no sequence is near enough, and the selection then stays as it was.
        // Without Ctrl the hit replaces the selection; with Ctrl it is toggled within it.
        if (code != Code2(u' ', u' ')) {
            if (!(maj & kCtrl)) Module_Sequence::SelectionAucune();
            Module_Sequence::InverseSelectionCode(code);
            hote_.SelectionChangee();
        }
    }
    if (TraceDecale.empty()) return;
    if (bouton == kMilieu) hote_.FocusZoom();
    etat_ = 0;
    if (!(maj & kShift) && bouton == kGauche && hote_.ZoomSelection()) {
        etat_ = 1;
        pressionX_ = x;
        pressionY_ = y;
        hote_.DefinirPointeur(Pointeur::Deplacement);
        c_.Style = StyleTrait::Points;
        c_.Persistant = false;
        return;
    }
    if (!(maj & kShift) && bouton == kDroit) {
        etat_ = 2;
        referenceX_ = x;
        referenceY_ = y;
        hote_.DefinirPointeur(Pointeur::Main);
        return;
    }
    if (hote_.Lever()) {
        const PointTrace p = Module1::VersMonde(x, y, c_);
        const Patte r = (maj & kShift) ? RetirerPatte(p) : AjouterPatte(p);
        switch (r.resultat) {
        case ResultatPatte::Ajoutee:
        case ResultatPatte::Retiree:
            hote_.PatteModifiee(r.code);
            break;
        case ResultatPatte::Refusee:
            hote_.Bip();
            break;
        case ResultatPatte::Ignoree:
            break;
        }
    }
}

void GestesCanevas::Deplacee(int boutons, int maj, float x, float y) {
    dernierX_ = x;
    dernierY_ = y;
    if (!TraceInitial.empty() && (maj & kCtrl)) {
        const PointTrace p = Module1::VersMonde(x, y, c_);
        hote_.Statut(6, Coordonnee("x : ", p.X));
        hote_.Statut(7, Coordonnee("y : ", p.Y));
        coordonneesAffichees_ = true;
    } else if (coordonneesAffichees_) {
        // Emptied once, not on every move.
        hote_.Statut(5, QString());
        hote_.Statut(6, QString());
        hote_.Statut(7, QString());
        coordonneesAffichees_ = false;
    }
    if (etat_ == 1 && hote_.ZoomSelection() && (boutons & kGauche)) {
        // Wipes the rectangle of the previous move, so only the one from the press point to the
        // pointer shows.
        c_.Effacer();
        c_.Rectangle(pressionX_, pressionY_, x, y, 0);
    }
    if (etat_ == 2 && (boutons & kDroit)) {
        Deplacer(x - referenceX_, y - referenceY_);
        // The reference follows the pointer because Deplacer gets steps, not totals: a press at
        // 100 with moves to 130 and 150 pans by 30, then 20. A fixed reference would pan by 30,
        // then 50.
        referenceX_ = x;
        referenceY_ = y;
        DemanderImage();
    }
}

void GestesCanevas::Relachee(int bouton, int maj, float x, float y) {
    if (etat_ == 1 && hote_.ZoomSelection() && bouton == kGauche) {
        hote_.DefinirPointeur(Pointeur::Systeme);
        c_.Persistant = false;
        // Erased while Persistant is still false, the mode it was drawn in; the solid style and
        // persistent drawing come back before the zoom.
        c_.Effacer();
        c_.Style = StyleTrait::Plein;
        c_.Persistant = true;
        ZoomRectangle(c_, pressionX_, pressionY_, x, y);
        hote_.RelacherZoomSelection();
    } else if (etat_ == 2) {
        if (hote_.Lever()) {
            hote_.InfoBulle(Module_INI::Traduction(QStringLiteral("F_Representation"), QStringLiteral("lib311")));
            hote_.DefinirPointeur(Pointeur::Cible);
        } else {
            hote_.InfoBulle(QString());
            hote_.DefinirPointeur(Pointeur::Systeme);
        }
    }
    // The full redraw below shows the last frame of a pan as well.
    image_.stop();
    hote_.Redessiner();
    etat_ = 0;
}

void GestesCanevas::DoubleClic() {
    const PointTrace p = Module1::VersMonde(dernierX_, dernierY_, c_);
    Code2 code;
    int32_t index = 0, indexPoint = 0;
    bool decale = false;
    if (!Module_Sequence::PointDecaleProche(p, code, index, indexPoint, decale)) return;
    // Cleared first because the next call toggles: a code already selected by the first click
    // would otherwise be deselected.
    Module_Sequence::SelectionAucune();
    Module_Sequence::InverseSelectionCode(code);
    hote_.PointChoisi(code, index, indexPoint, decale);
}

void GestesCanevas::Molette(int crans, float x, float y) {
    if (crans == 0 || TraceInitial.empty()) return;
    // One wheel notch is 120 units, so 120 zooms by 1.1 and -240 by 1/1.21, about 0.83.
    ZoomAutour(c_, std::pow(1.1, crans / 120.0), x, y);
    DemanderImage();
    // Each turn restarts the delay, so the full redraw waits until the wheel rests.
    molette_.start();
}

void GestesCanevas::Zoomer(double facteur) {
    Zoom = ZoomBorne(double(Zoom) * facteur, Zoom);
    hote_.Redessiner();
}

void GestesCanevas::DemanderImage() {
    if (image_.isActive()) return;  // the waiting frame will show this move too
    const qint64 ecoule = depuisImage_.elapsed();
    // Waits only for what is left of the period; after a longer pause the result is 0, and the
    // frame comes on the next pass of the event loop.
    image_.start(int(std::max<qint64>(0, PERIODE_IMAGE_MS - ecoule)));
}

void GestesCanevas::ImageSuivante() {
    image_.stop();
    // Restarted before drawing, so the drawing time counts towards the period.
    depuisImage_.restart();
    hote_.RedessinerVue();
}

}  // namespace Module_Vue
