#pragma once
// The two trees of the main window's points page as plain data: the tree of
// the drawing (sequences and their points) and the tree of the offset paths
// (one node per piece of path shown, with its points), with the keys, texts,
// colours and tags of their nodes; and the reading back of a node's text or
// of an edited label. The window turns these nodes into tree items.
#include <QLocale>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <vector>

#include "platform/geometry/PointTrace.h"

namespace Module_Arbres {

// Foreground of a node whose point is not an ordinary one (RGB 0, 0, 200).
inline constexpr int32_t COULEUR_POINT_SPECIAL = 0 + 256 * 0 + 65536 * 200;

// One node below the root.
struct Noeud {
    QString cle;                   // unique within its tree
    QString texte;
    int32_t couleur = 0;           // foreground, as the program stores colours
    QVariant tag;                  // drawing tree: point index (int); offset tree: "i/j"
    Code2 code;                    // sequence code of the node
    std::vector<Noeud> enfants;
};

// "x | y", each with three decimals in the locale's separator.
QString TextePoint(float x, float y, const QLocale& l);
// n:count"pts" width"x"height, sizes with one decimal ("#0.0").
QString TexteSequence(int32_t n, int32_t nbPoints, float largeur, float hauteur, const QLocale& l);
// The part of a sequence node's text after its point count: "pts" width"x"height.
QString TexteEncombrement(float largeur, float hauteur, const QLocale& l);
// k-r:count" points PF:"depth (depth in the default number text).
QString TexteChemin(int32_t k, int32_t r, int32_t nbPoints, double profondeur, const QLocale& l);

// The sequence nodes of the drawing tree, one per run of equal sequence
// codes of TraceInitial in drawing order, each with one node per point.
// Colours: CouleurInitial, COULEUR_POINT_SPECIAL for a point whose code is
// not "PD".
std::vector<Noeud> ArbreInitial(const QLocale& l);

// The path nodes of the offset tree: every record of TraceDecale that has
// points and whose sequence is machined, keyed "Seq" code "-" r, with one
// node per point keyed code "-" r c. k counts the distinct codes met (the
// records not shown included), r the records of one code, c the point
// nodes of the whole tree. From the third point of a path on, a point whose
// code or whose predecessor's code is not "PD" is blue.
std::vector<Noeud> ArbreDecale(const QLocale& l);

// The sequence code of a path node's key ("Seq" code "-" r). The code is
// the two characters after "Seq", so that a code holding a "-" is read whole.
Code2 CodeDeCleChemin(const QString& cle);

// A point node's text read back: every "." turned into the locale's
// separator, split at `separateur`, each part a single-precision number
// (blanks around allowed). False when it is not two numbers.
bool LireTextePoint(const QString& texte, const QString& separateur, const QLocale& l, float& x, float& y);

// A label typed over a point node: "." turned into the locale's separator,
// every blank removed, split at "|"; true with both numbers when there are
// exactly two numeric parts.
bool LireEtiquette(const QString& texte, const QLocale& l, float& x, float& y);

// A coordinate of the selected point: 0 is stored as 1E-7, because 0, 0
// means that no point is selected.
inline float CoordonneeSelection(float v) { return v == 0.0f ? 1e-7f : v; }

}  // namespace Module_Arbres
