#pragma once
// The main window's file commands as plain logic: open (a drawing through the
// geometry library, or a project), save, save as, a recent file, undo, and the
// undo snapshot of every redraw. What they need of the window goes through
// Hote, which the window implements and tests replace.
//
// An open reads the file into a drawing of its own first; the program's
// drawing, its file name, its settings context, its undo snapshots and its
// commands change only once the file was read (and, for an import, once the
// resize dialog was confirmed). A failed open leaves everything as it was,
// except that the file is remembered in the setting "Fichier" and the recent
// files.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/geometry/PointTrace.h"

class QWidget;

// Upper-case extension of the open document ("DVK": a project).
extern QString TypeFichier;

namespace Module_Fichier {

class Hote {
public:
    virtual ~Hote() = default;
    // Owner of the dialogs and holder of the recent-files menu (may be null).
    virtual QWidget* Fenetre() { return nullptr; }
    // The commands that need a drawing: off while a file is read; on after
    // a successful open (the undo button excepted: the snapshots enable it).
    virtual void CommandesDessin(bool actives) {}
    // After a failed open: every command as it was before the open.
    virtual void RestaurerCommandes() {}
    // The resize dialog on the drawing being imported; false when the user
    // abandons the import (its Cancel button).
    virtual bool Redimensionner(std::vector<PointTrace>& points, int32_t& nbPoints, float xmin, float xmax,
                                float ymin, float ymax) {
        return true;
    }
    // The sequence frame with the tree of the drawing.
    virtual void AfficherSequences() {}
    // The automatic start-point optimisation of an import.
    virtual void OptimiserDepart() {}
    // The side panel follows SequenceCourante (InitSeq).
    virtual void ActualiserPanneau() {}
    // Fits the zoom to the extents.
    virtual void AjusterZoom() {}
    // Fills both trees.
    virtual void RemplirArbres() {}
    // Window caption and text of status-bar panel 1.
    virtual void Titre(const QString& legende, const QString& panneau1) {}
    // The project's values in the side panel; the material list shows the
    // matching preset ("-1": none).
    virtual void AfficherParametres(const QString& materiau) {}
    // The tool page of the side panel.
    virtual void MontrerOutils() {}
    // The redraw (it writes an undo snapshot).
    virtual void Dessin() {}
    // The redraw of a state that is a snapshot already: no new one.
    virtual void Redessiner() { Dessin(); }
    // The toolbar's undo button.
    virtual void ActiverAnnuler(bool actif) {}
    virtual void MontrerAnnuler(bool visible) {}
    // The saving box of the window, shown while a project is written.
    virtual void MontrerSauvegarde(bool visible) {}
};

// Reads a drawing file: the geometry library's LireFichier, or a fake in tests.
using Lecteur = std::function<int32_t(std::vector<PointTrace>& points, const QString& chemin, float& xmin,
                                      float& xmax, float& ymin, float& ymax)>;
// The library itself.
Lecteur LecteurBibliotheque();

// File > Open: asks to save a modified drawing first ("lib004"), then the
// file dialog (or FichierCourant when OuvrirSansDialogue is set). True when a
// file was opened.
bool Ouvrir(Hote& h, const Lecteur& lire = LecteurBibliotheque());
// Opens that file without the dialog (recent files, command line).
bool OuvrirFichier(Hote& h, const QString& chemin, const Lecteur& lire = LecteurBibliotheque());

// File > Save: a document that is not a project yet asks for a name. True
// once written; a failed write is reported and nothing is marked as saved.
bool Enregistrer(Hote& h);
// File > Save as: ".DVK" added when the name has no such extension.
bool EnregistrerSous(Hote& h);
// A recent file: opened when it exists; otherwise removed from the list with
// the message "lib340", and nothing else changes.
bool FichierRecent(Hote& h, const QString& chemin, const Lecteur& lire = LecteurBibliotheque());

// Undo: reloads the snapshot before the newest; false when there is none.
bool Annuler(Hote& h);
// The last step of every completed redraw: the snapshot; the undo button is
// enabled from the second one on. False with the reason on failure.
bool EcrireInstantane(Hote& h, QString* erreur);

// Zoom that fits the extents into a canvas of w x h twips with a margin,
// divided by 1.2; 1 / 1.2 when the extents are a single point.
float ZoomAjuste(float xmin, float xmax, float ymin, float ymax, float w, float h, float marge);

// The cleaning tolerance of an import: the machine's smallest step scaled by
// the drawing's diagonal over the travel's diagonal; 0 (no cleaning) when the
// travel is 0 or not a number.
float ToleranceNettoyage(float pasMini, float xmin, float xmax, float ymin, float ymax, double courseX,
                         double courseY);

}  // namespace Module_Fichier
