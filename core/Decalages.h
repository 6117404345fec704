#pragma once
// Tool-offset paths of the sequences (TraceDecale), attachment tabs on them,
// the cut extension of vinyl cutting, the extents of the drawing and the
// point clean-up of the whole drawing.
//
// These computations never take user input: what they show (pointer,
// progress, status-bar texts, the view centre) goes through an
// AffichageCalcul that the main window installs; without one nothing is
// shown, so the logic runs the same in tests.
#include <QString>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/SequenceDecalee.h"
#include "platform/geometry/PointTrace.h"

// Extents of the drawing, mm.
extern float Xmin;
extern float Xmax;
extern float Ymin;
extern float Ymax;

// Flag (-1/0) of the cut extension, set by the vinyl tool and cleared when a
// drawing or project is opened: every offset path computed while it is set
// gets a lead-in stroke and an overrun (ProlongerDecoupe).
extern int16_t ProlongementDecoupe;

namespace Module1 {

// What the offset computation shows. Every member does nothing by default.
class AffichageCalcul {
public:
    virtual ~AffichageCalcul() = default;
    virtual void PointeurAttente() {}  // hourglass on the main window
    virtual void PointeurNormal() {}   // default pointer on the main window
    // Step progress of the main window's status bar: start with the number of
    // steps, step i reached, end (which also hides the saving box of the
    // active window).
    virtual void DebutAvancement(int32_t nbEtapes) {}
    virtual void EtapeAvancement(int32_t etape) {}
    virtual void FinAvancement() {}
    // Repaints the progress display without taking user input. Called at
    // most every 100 ms during a long computation.
    virtual void Rafraichir() {}
    // Reads the stop key (Escape) and no other input: true when Escape was
    // pressed since the last call. The keys, clicks and closings that come
    // meanwhile are dropped. Called between the steps of a work that can be
    // stopped, which then leaves the document as it was.
    virtual bool ArretDemande() { return false; }
    // Text of a panel of the main window's status bar (numbered from 1).
    virtual void TexteStatut(int panneau, const QString& texte) {}
    // The view centre (mm) after the extents changed.
    virtual void CentrerVue(float x, float y) {}
};

// Installs the display (nullptr: none). The caller keeps it alive.
void DefinirAffichage(AffichageCalcul* affichage);
AffichageCalcul& Affichage();

// While one lives, the offset computations can be stopped with Escape: a
// stopped computation leaves TraceDecale as it was before it began, and every
// further one stops at once until the scope ends; Arrete() then tells the
// caller, who undoes its own change. Without one, a computation runs to its
// end, its caller having no way back. Either way, a computation that lasts
// longer than half a second shows the progress display.
class CalculArretable {
public:
    CalculArretable();
    ~CalculArretable();
    CalculArretable(const CalculArretable&) = delete;
    CalculArretable& operator=(const CalculArretable&) = delete;
    // The user stopped the computations of the scope now alive.
    static bool Arrete();
};

// True while offsets are being computed: what reads them waits for the end.
bool CalculEnCours();

// Recomputes the offset records of one sequence in place, leaving the others
// as they are. A sequence whose offset fails keeps one record without points
// and is named in status-bar panel 5; the next success clears that panel.
void CalculDecalage(const Code2& code);
// CalculDecalage of several sequences, renumbering the offset records once:
// an edit of many sequences stays linear.
void CalculDecalage(const std::vector<Code2>& codes);

// Erases TraceDecale and recomputes every sequence in drawing order with the
// progress display; gives every record with points its own code ("01",
// "02", ...; see Mekadra::CodeOrdinal). False, doing nothing, when the drawing
// has no storage.
bool CalculDecalages();

// The attachment-tab step on one offset path: every "PC" point of a piece
// (run of equal sequence codes) lying farther than `rayon` from both ends of
// its piece gets an entry point "PE" and an exit point "PD" on the circle of
// that radius around it; the path's points inside the circle become "PE".
// A closed piece whose start lies within a tab circle first starts at a point
// outside every circle instead. A "PC" point that cannot be a tab (near an
// end of an open piece, or on a closed piece that the circles cover whole)
// becomes an ordinary point "PD": the path shows no tab that is not cut.
// Nothing is done when `rayon` is not greater than 0.
void PlacerPattes(std::vector<PointTrace>& chemin, double rayon);

// Gives the k-th offset record that has points the k-th piece code.
void NumeroterDecalages();

// Codes of the sequences to be machined whose offset path failed (one record
// without points), in TraceDecale order.
std::vector<Code2> DecalagesEnEchec();

// When some sequence to be machined has no offset path, tells the user which
// ones will not be cut and asks whether to go on. True: go on (also when
// every offset exists).
bool ConfirmerDecalagesEnEchec();

// Extents of the drawing into Xmin .. Ymax, the point count and size in
// status-bar panels 2 to 4, and the view centre. With `avecDecalages` the
// offset paths widen the extents (the sizes shown are the drawing's alone).
void CalculEncombrement(bool avecDecalages);

// Cleans every sequence of the drawing through the geometry library with the
// tolerance's absolute value. A run for which the library returns no point,
// or more points than it had, is kept as it was.
void NettoyerPoints(float& tolerance);

// Extends the first offset record of the sequence for vinyl cutting: a
// lead-in stroke of 1 mm on the line y = -1 parallel to the path's first
// segment, and an overrun of 1 mm past the start. An open path is reported
// and left alone; a path without a first direction (all its points equal) is
// left alone.
void ProlongerDecoupe(const Code2& code);

// The offset paths as they stand, with what they were computed from, kept
// while the drawing is replaced by an earlier state of itself (Undo). The
// records are taken out of TraceDecale, which stays empty meanwhile, rather
// than copied: a large drawing has thousands of them. Unless Reprendre is
// called, they go back into TraceDecale when this ends (an undo that could
// not read its snapshot changes nothing). With `copier` they are copied and
// TraceDecale is left alone: a state kept for a later undo, which serves only
// as another's `autre` (its own Reprendre does nothing).
class DecalagesConnus {
public:
    explicit DecalagesConnus(bool copier = false);
    ~DecalagesConnus();
    DecalagesConnus(const DecalagesConnus&) = delete;
    DecalagesConnus& operator=(const DecalagesConnus&) = delete;
    // The offsets of the drawing as it now is, as CalculDecalages gives them:
    // a sequence whose points (codes included), pocket flag and offset side
    // are those it had, with the same tool radius, pocket percentage, tab
    // width and cut extension, takes its former offset records again; failing
    // that, those it had in `autre` (taken out of it); the others are
    // computed. With other settings every offset is computed. Once only: the
    // records taken again leave this object.
    void Reprendre(const DecalagesConnus* autre = nullptr) const;

private:
    struct Sequence {
        size_t debut, n;                  // its run in points_
        size_t premierRecord, finRecord;  // its records in decalages_
        int16_t poche, decal;
    };
    // Computed with the settings of now.
    bool Actuel() const;
    // The sequence of this state that the run [debut, debut + n) of the
    // drawing, of that code, pocket flag and side, is again; null for none.
    const Sequence* Meme(const Code2& code, int32_t debut, int32_t n, int16_t poche, int16_t decal) const;

    std::vector<PointTrace> points_;
    mutable std::vector<SequenceDecalee> decalages_;
    mutable bool repris_ = false;
    std::unordered_map<uint32_t, Sequence> sequences_;
    double rayon_, largeurEncoche_;
    int16_t pcPoche_, prolongement_;
};

// The drawing and its offsets just before a delete moved all of it (so that
// undoing the delete takes its offsets again): MemoriserAvantDeplacement
// keeps them, replacing what was kept; PrendreAvantDeplacement gives what is
// kept, or null, and keeps nothing more.
void MemoriserAvantDeplacement();
std::unique_ptr<DecalagesConnus> PrendreAvantDeplacement();

}  // namespace Module1
