#pragma once
// The two trees of the main window's points page as plain data: the tree of
// the drawing (sequences and their points) and the tree of the offset paths
// (one node per piece of path shown, with its points), with the keys, texts,
// colours and tags of their nodes; and the reading back of a node's text or
// of an edited label. The window shows them through a model of its own.
#include <QLocale>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <vector>

#include "platform/geometry/PointTrace.h"

namespace Module_Arbres {

// Foreground of a node whose point is not an ordinary one (RGB 0, 0, 200).
inline constexpr int32_t COULEUR_POINT_SPECIAL = 0 + 256 * 0 + 65536 * 200;

// "x | y", each with three decimals in the locale's separator.
QString TextePoint(float x, float y, const QLocale& l);
// n:count"pts" width"x"height, sizes with one decimal ("#0.0").
QString TexteSequence(int32_t n, int32_t nbPoints, float largeur, float hauteur, const QLocale& l);
// The part of a sequence node's text after its point count: "pts" width"x"height.
QString TexteEncombrement(float largeur, float hauteur, const QLocale& l);
// k-r:count" points PF:"depth (depth in the default number text).
QString TexteChemin(int32_t k, int32_t r, int32_t nbPoints, double profondeur, const QLocale& l);

// One tree below its root, held compactly: a record per sequence or path
// node and one per point. Keys, point texts and tags are made from them only
// when asked (when a node is shown), so that a rebuild makes no string per
// point.
struct Arbre {
    // A sequence node (drawing tree) or a path node (offset tree).
    struct Groupe {
        Code2 code;
        int32_t premier = 0;         // its first point in `points`
        int32_t nombre = 0;          // its points
        // What its text shows: the sequence number n (drawing tree) or the
        // ordinal k of the code (offset tree), the point count, and the
        // size (drawing tree) or the depth (offset tree).
        int32_t numero = 0;
        int32_t compte = 0;
        float largeur = 0, hauteur = 0;
        double profondeur = 0;
        int32_t r = 0;               // offset tree: place among the records of its code (1, 2, ...)
        int32_t enregistrement = 0;  // offset tree: index of the record in TraceDecale
        QString texte;               // a label set since the rebuild; empty: the one made from the above
    };
    struct Point {
        float x = 0, y = 0;
        bool special = false;  // shown in COULEUR_POINT_SPECIAL
    };

    bool decale = false;   // the offset tree
    int32_t couleur = 0;   // foreground of every node that is not special
    QLocale locale;        // the point texts' decimal separator
    std::vector<Groupe> groupes;
    std::vector<Point> points;
    // The point whose text is the longest (x and y parts taken apart).
    float xLong = 0, yLong = 0;

    const Point& PointDe(const Groupe& g, int32_t j) const { return points[size_t(g.premier + j)]; }
    QString TexteGroupe(const Groupe& g) const;
    // A text at least as long as the longest text of a sequence or path node.
    QString TexteGroupeLong() const;
    // Drawing tree: the code; offset tree: "Seq" code "-" r.
    QString CleGroupe(const Groupe& g) const;
    // Drawing tree: the code and the point's index in TraceInitial; offset
    // tree: code "-" r and the count of point nodes up to this one.
    QString ClePoint(const Groupe& g, int32_t j) const;
    QString TexteDuPoint(const Groupe& g, int32_t j) const;
    int32_t CouleurPoint(const Groupe& g, int32_t j) const;
    // Drawing tree: the point's index (int); offset tree: "i/j".
    QVariant TagPoint(const Groupe& g, int32_t j) const;
    // The longest point text of the tree.
    QString TextePointLong() const;
};

// The sequence nodes of the drawing tree, one per run of equal sequence
// codes of TraceInitial in drawing order, each with one node per point.
// Colours: CouleurInitial, COULEUR_POINT_SPECIAL for a point whose code is
// not "PD".
Arbre ArbreInitial(const QLocale& l);

// The path nodes of the offset tree: every record of TraceDecale that has
// points and whose sequence is machined, keyed "Seq" code "-" r, with one
// node per point keyed code "-" r c. k counts the distinct codes met (the
// records not shown included), r the records of one code, c the point
// nodes of the whole tree. From the third point of a path on, a point whose
// code or whose predecessor's code is not "PD" is blue.
Arbre ArbreDecale(const QLocale& l);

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
