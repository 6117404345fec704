// Encapsulated PostScript: a small PostScript interpreter that runs the file
// (procedures, dictionaries, loops, the graphics state, the CTM and the clip)
// and keeps what every stroke or fill leaves visible. A gradient or a bitmap
// painted through a clip comes in as the outline of what it covers; text and
// colours are read and dropped; the data of an image that follows in the file
// itself is skipped. Files whose prolog is missing (Illustrator's short
// operators) are read through a table of those operators.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <map>

#include <polyclipping/clipper.hpp>
#include <zlib.h>

#include "platform/geometry/Lecture.h"
#include "platform/geometry/Mekadra.h"

namespace Mekadra::Interne {

namespace {

// A PostScript point is 1/72 inch, so this is about 0.3528 mm. Paths and clips stay in points
// throughout the interpreter; lit() applies this factor once, at the very end, to the whole
// drawing.
constexpr double MM_PAR_POINT = 25.4 / 72.0;
// Curves and arcs are flattened after the CTM, in points, so the chord tolerance is converted from
// millimetres to points before it is handed to bezier() and segmentsArc().
constexpr double TOL_POINTS = TOLERANCE_CORDE / MM_PAR_POINT;
// Work units (an operator run, a point made, an object copied) a file may
// cost: a fixed allowance and more per byte of the file, so that any file
// under 1 MB is read or refused within a second while a large drawing still
// has room.
constexpr size_t TRAVAIL_BASE = 15'000'000;
// Used in the constructor: a file of 1,000,000 bytes may spend 15,000,000 + 4 x 1,000,000 =
// 19,000,000 units.
constexpr size_t TRAVAIL_PAR_OCTET = 4;
// What a point of a path costs against an operator.
constexpr size_t COUT_POINT = 4;
constexpr size_t COUT_NOM = 64;
// An array or a dictionary: its allocations, and its place in the list of
// the living.
constexpr size_t COUT_OBJET = 32;
// A loop left by "exit" or an error caught by "stopped": the unwinding of
// the stack by an exception.
constexpr size_t COUT_EXCEPTION = 500;
// A vertex through the clip: Clipper's two passes.
constexpr size_t COUT_DECOUPE = 32;
// Meetings of a vertex with an edge in Clipper's sweep per work unit.
constexpr double SWEEP_PAR_UNITE = 16;
// Bytes of unpacked image data per work unit.
constexpr size_t OCTETS_PAR_UNITE = 8;
// Errors of the program before it is taken for no PostScript at all; each
// costs an exception, which is slow.
constexpr size_t MAX_ERREURS = 20'000;
// Coordinates beyond this (points) are refused.
constexpr double LIMITE_POINTS = LIMITE_COORD / MM_PAR_POINT;
// Clipper units per point: coordinates up to the limit stay far within
// Clipper's range.
constexpr double ECHELLE_DECOUPE = 16384.0;
// Bounds two recursions on the C++ stack: nested braces in scanne() and nested calls in execute().
// Going beyond it throws Abandon, which "stopped" does not catch, so a program cannot recurse on
// after hitting it.
constexpr int MAX_PROFONDEUR = 250;
// Checked by empile() before the push, so the operand stack holds at most this many objects.
constexpr size_t MAX_PILE = 500'000;
// Longest array or string that "array" and "string" make. The interval operators test their bounds
// against it before converting doubles to sizes.
constexpr size_t MAX_TABLEAU = 1'000'000;

// An error of the PostScript program, such as a missing operand or a wrong type. "stopped" turns
// it into true on the stack; without one, lit() counts it and goes on with the next object.
// Operands popped before the throw are not put back.
struct ErreurPS {};
// Defined after the class; cvi and cvr need it to read a number out of a string.
double Val(const std::string& s);

// A whole number from any double, without the undefined conversion of a
// value beyond the range (NaN gives 0).
long long entier(double v) {
    if (!(v == v)) return 0;
    // 4.0e18 is below the largest long long (about 9.22e18), so the cast is defined for whatever
    // the clamp returns. Truncation goes toward zero: -2.7 gives -2.
    return (long long)std::clamp(std::trunc(v), -4.0e18, 4.0e18);
}
// An index into a container of n elements, or -1.
long long indice(double v, size_t n) { return v >= 0 && v < double(n) ? (long long)v : -1; }
// Thrown by "exit" and caught by the innermost for, repeat, loop or forall. "stopped" lets it
// through; outside a loop it reaches lit(), which counts it as an error.
struct SortieBoucle {};
// Thrown by "stop". Loops let it pass; the nearest "stopped" catches it, or lit() counts it as an
// error when there is none.
struct Arret {};
// Thrown by "quit": lit() leaves its reading loop as if the text had ended, then still runs its
// checks for a truncated file.
struct Fin {};
// Gives up the whole file with an error code. The interpreter catches it in lit() alone, so
// neither "stopped" nor a loop of the program can swallow it.
struct Abandon {
    int32_t code;
};

// The order is part of the code: "type" uses the value as an index into its table of type names. A
// new kind needs an entry at the same place there.
enum class T : uint8_t { Nul, Num, Bool, Nom, Chaine, Tableau, Dict, Marque, Op, Sauvegarde, Fichier };

// How the bytes of a file object lie in the file: as they are, or encoded by
// the first filter put on "currentfile" (the filters above it decode what
// that one gives, which changes nothing to where the data ends in the file).
// A file object keeps its encoding in Obj::n, and Obj::s marks the data
// block in the file (two filters made on currentfile read two blocks).
enum Codage : int { SANS_FICHIER = -1, BRUT, ASCII85, ASCIIHEX, RUNLENGTH, FLATE, AUTRE_CODAGE };

struct Dict;
// Copies are shallow: arrays, strings and dictionaries are shared, so a put through one copy shows
// in the others, while t, exec and entier belong to each copy. The field n serves several kinds:
// the value of a number, 0 or 1 for a boolean, a name's id, an operator's index, the depth of
// gpile_ for a save, the Codage of a file.
struct Obj {
    T t = T::Nul;
    bool exec = false;
    // Marks a number as a PostScript integer. "type" tells integertype from realtype by it, and
    // add, sub and mul keep it only while the result stays an integer of 32-bit size.
    bool entier = false;
    double n = 0;
    std::shared_ptr<std::vector<Obj>> a;
    std::shared_ptr<std::string> s;
    std::shared_ptr<Dict> d;

    static Obj num(double v, bool ent = false) {
        Obj o;
        o.t = T::Num;
        o.n = v;
        o.entier = ent;
        return o;
    }
    static Obj boo(bool b) {
        Obj o;
        o.t = T::Bool;
        o.n = b ? 1 : 0;
        return o;
    }
    static Obj nom(uint32_t id, bool ex) {
        Obj o;
        o.t = T::Nom;
        o.n = id;
        o.exec = ex;
        return o;
    }
    static Obj chaine(std::string v) {
        Obj o;
        o.t = T::Chaine;
        o.s = std::make_shared<std::string>(std::move(v));
        return o;
    }
    // A double holds whole numbers exactly up to 2^53, so a 32-bit id survives the trip through n.
    uint32_t id() const { return uint32_t(n); }
};

// Keys are the ids given by Interprete::id(), reached through cle(), which maps names, strings and
// numbers to the same id space.
struct Dict {
    std::unordered_map<uint32_t, Obj> m;
};

// Arrays and dictionaries may hold themselves, or hold one another ten
// thousand deep: releasing them one inside the other would overflow the stack.
// An array or dictionary released hands what it holds to this list, which is
// emptied in a flat loop; whatever is still alive when the read ends is
// emptied there, cycles included.
class Cimetiere {
public:
    // How the release stays flat: the children that are containers move to attente_ and vide()
    // drops them one by one. Dropping one may run its deleter, which comes back here, but then
    // enCours_ is set, so the inner vide() returns at once and the grandchildren just join the
    // list. Strings and numbers hold no other object and go with the vector.
    void enterre(std::vector<Obj>& v) {
        for (Obj& o : v)
            if (o.a || o.d) attente_.push_back(std::move(o));
        vide();
    }
    void enterre(Dict& d) {
        for (auto& kv : d.m)
            if (kv.second.a || kv.second.d) attente_.push_back(std::move(kv.second));
        vide();
    }
    // The deleter captures this Cimetiere, so it has to outlive the arrays it makes; the order of
    // Interprete's members ensures that.
    Obj tableau(std::vector<Obj> v, bool ex) {
        Obj o;
        o.t = T::Tableau;
        o.exec = ex;
        o.a = std::shared_ptr<std::vector<Obj>>(new std::vector<Obj>(std::move(v)), [this](std::vector<Obj>* p) {
            enterre(*p);
            delete p;
        });
        retient(tableaux_, o.a);
        return o;
    }
    std::shared_ptr<Dict> dict() {
        std::shared_ptr<Dict> d(new Dict, [this](Dict* p) {
            enterre(*p);
            delete p;
        });
        retient(dicts_, d);
        return d;
    }
    // Empties every array and dictionary still alive: run once the
    // interpreter is done with them.
    void videTout() {
        // Strong references are taken first, so that nothing is freed while the lists of the
        // living are being walked.
        std::vector<std::shared_ptr<std::vector<Obj>>> a;
        std::vector<std::shared_ptr<Dict>> d;
        for (auto& w : tableaux_)
            if (auto p = w.lock()) a.push_back(std::move(p));
        for (auto& w : dicts_)
            if (auto p = w.lock()) d.push_back(std::move(p));
        // Holds vide() back while contents are collected: the enterre() calls below only fill
        // attente_, and the release happens after the counter is back down.
        ++enCours_;
        for (auto& p : a) {
            std::vector<Obj> v;
            // Swapping the contents out leaves the array empty though others still point at it.
            // That is what breaks a cycle: an array holding itself no longer does once it has been
            // emptied.
            v.swap(*p);
            enterre(v);
        }
        for (auto& p : d) {
            Dict v;
            v.m.swap(p->m);
            enterre(v);
        }
        --enCours_;
        a.clear();
        d.clear();
        vide();
    }

private:
    void vide() {
        // Set while the loop below runs, or while videTout() collects. Without this test each
        // nested release would start its own loop inside the previous one and depth would be back
        // on the stack.
        if (enCours_) return;
        ++enCours_;
        while (!attente_.empty()) {
            // The object leaves the list before it dies at the end of the turn, because its
            // deleter may push its children onto that same list.
            Obj o = std::move(attente_.back());
            attente_.pop_back();
        }
        --enCours_;
    }
    // The list of the living is kept from growing without bound by
    // dropping the dead ones whenever it has doubled.
    template <class X>
    static void retient(std::vector<std::weak_ptr<X>>& l, const std::shared_ptr<X>& p) {
        // Runs when the next push would reallocate, from 1024 entries on. With 900 of 1024 still
        // alive, room is made for 1800 and the next sweep waits until that is full, so the cost
        // per object stays constant on average.
        if (l.size() == l.capacity() && l.size() >= 1024) {
            std::erase_if(l, [](const std::weak_ptr<X>& w) { return w.expired(); });
            l.reserve(std::max<size_t>(2 * l.size(), 1024));
        }
        l.push_back(p);
    }
    std::vector<Obj> attente_;
    int enCours_ = 0;
    std::vector<std::weak_ptr<std::vector<Obj>>> tableaux_;
    std::vector<std::weak_ptr<Dict>> dicts_;
};

// Points are already through the CTM, in points of the page; changing the CTM later does not move
// them. The flag ferme implies the edge from the last point back to the first.
struct SousChemin {
    std::vector<P2> pts;
    bool ferme = false;
};

struct Chemin {
    std::vector<SousChemin> sc;
    // Whether there is a current point. lineto, curveto and the relative operators raise an error
    // without one; arc starts a new subpath instead.
    bool courant = false;
    // The current point, in page space. After closepath it is the start of the subpath, not its
    // last point, so it is kept apart from the list.
    P2 pc;
    // A point beyond the coordinates a drawing may have: the path is kept
    // without its curves and refused if painted.
    bool horsLimites = false;
    size_t nbPoints() const {
        size_t n = 0;
        for (const SousChemin& s : sc) n += s.pts.size();
        return n;
    }
};

// The clipping region in Clipper's integer units: non-overlapping outlines,
// holes turned the other way.
struct Decoupe {
    ClipperLib::Paths contours;
    P2 min, max;             // bounds, in points
    bool rectangle = false;  // one rectangle along the axes: its bounds
    // Taken from the counter decoupes_ when a clip is made, from 1 up; prend() uses 0 for no clip.
    // It enters the key of a painting, so the same path seen through two clips counts as two
    // drawings.
    uint64_t numero = 0;
    size_t croisements = 0;  // most edges a horizontal line crosses
};

// What gsave copies, path included, which is why saving is charged by the point. The clip is
// shared and constant: clip() puts a new one in place instead of changing it, so saved states keep
// theirs.
struct EtatGraphique {
    Affine ctm;
    Chemin chemin;
    std::shared_ptr<const Decoupe> decoupe;  // none: the whole page
};

enum class Peinture { Trait, Remplir, RemplirPairImpair };

// The operators, by name.
#define OPERATEURS(X)                                                                                    \
    X(pop) X(exch) X(dup) X(copy) X(index) X(roll) X(clear) X(count) X(mark) X(cleartomark)            \
    X(counttomark) X(add) X(sub) X(mul) X(div) X(idiv) X(mod) X(neg) X(abs) X(sqrt) X(sin) X(cos)      \
    X(atan) X(exp) X(ln) X(log) X(round) X(truncate) X(floor) X(ceiling) X(cvi) X(cvr) X(cvx) X(cvlit) \
    X(eq) X(ne) X(gt) X(ge) X(lt) X(le) X(and_) X(or_) X(not_) X(xor_) X(bitshift) X(true_) X(false_) \
    X(null) X(if_) X(ifelse) X(for_) X(repeat) X(loop) X(exit) X(exec) X(forall) X(stop) X(stopped)  \
    X(quit) X(def) X(dict) X(begin) X(end) X(load) X(store) X(where) X(known) X(undef) X(bind)         \
    X(currentdict) X(userdict) X(systemdict) X(globaldict) X(statusdict) X(errordict) X(get) X(put)    \
    X(length) X(array) X(aload) X(astore) X(getinterval) X(putinterval) X(string) X(cvs) X(cvn)        \
    X(type) X(xcheck) X(newpath) X(moveto) X(lineto) X(curveto) X(rmoveto) X(rlineto) X(rcurveto)      \
    X(closepath) X(arc) X(arcn) X(arct) X(arcto) X(currentpoint) X(rectfill) X(rectstroke)             \
    X(rectclip) X(stroke) X(fill) X(eofill) X(clip) X(eoclip) X(initclip) X(shfill) X(gsave) X(grestore) X(grestoreall)      \
    X(save) X(restore) X(translate) X(scale) X(rotate) X(concat) X(matrix) X(identmatrix)              \
    X(currentmatrix) X(setmatrix) X(defaultmatrix) X(initmatrix) X(initgraphics) X(transform)          \
    X(itransform) X(dtransform) X(idtransform) X(concatmatrix) X(invertmatrix) X(findfont)             \
    X(scalefont) X(makefont) X(setfont) X(selectfont) X(currentfont) X(definefont) X(show) X(ashow)    \
    X(widthshow) X(awidthshow) X(kshow) X(xshow) X(yshow) X(xyshow) X(glyphshow) X(stringwidth)        \
    X(charpath) X(image) X(imagemask) X(colorimage) X(setcolor) X(currentgray) X(currentrgbcolor)      \
    X(currentcmykcolor) X(currentlinewidth) X(pathbbox) X(clippath) X(flattenpath) X(version)          \
    X(languagelevel) X(currentfile) X(readstring) X(readhexstring) X(readline) X(findresource)         \
    X(defineresource) X(resourcestatus) X(search) X(anchorsearch) X(countdictstack) X(currentpacking)  \
    X(currentglobal) X(fontdirectory) X(currentflat) X(currentdash) X(realtime) X(vmstatus)            \
    X(filter) X(setpagedevice) X(currentpagedevice) X(tok_lbrack) X(tok_rbrack) X(tok_ldict)          \
    X(tok_rdict) X(rand) X(srand) X(cleardictstack) X(token) X(nop0) X(pop1) X(pop2) X(pop3) X(pop4)   \
    X(pop5) X(pop6) X(status)

// Built from the same list as the name table in enregistre(), so that an index means the same
// operator in both. A trailing underscore sets apart names that C++ reserves or defines, such as
// and_ or if_.
enum Op : int {
#define X(n) OP_##n,
    OPERATEURS(X)
#undef X
        NB_OPS
};

class Interprete {
public:
    Interprete(std::string_view t, Dessin& d) : t_(t), p_(t.data()), fin_(t.data() + t.size()), d_(d) {
        // Has to come before the first dictionary is made: nouveauDict() charges work, and against
        // a limit of 0 the first charge would throw.
        maxTravail_ = TRAVAIL_BASE + TRAVAIL_PAR_OCTET * t.size();
        systeme_ = nouveauDict();
        utilisateur_ = nouveauDict();
        enregistre();
        // Bottom to top. Lookups start from the top, so what a file defines in userdict hides the
        // built-in operator of the same name.
        dicts_ = {systeme_, utilisateur_};
    }
    // Runs while the members are still alive: it empties the arrays and dictionaries, so the
    // destruction of the stacks afterwards meets no deep nesting and no cycle.
    ~Interprete() { cimetiere_.videTout(); }

    int32_t lit();

private:
    // ---------------------------------------------------------- names
    uint32_t id(std::string_view s) {
        // Interns a name: the same spelling gives the same id, which is its index in noms_. Ids
        // are not reused or removed, so they can serve as dictionary keys and inside name objects
        // for the whole read.
        auto it = ids_.find(std::string(s));
        if (it != ids_.end()) return it->second;
        // A new name costs a slot in two tables that grow and scatter in
        // memory: far more than an operator.
        charge(COUT_NOM + s.size() / 8);
        // The id is the position the name is about to take in noms_, so the two lines that follow
        // must stay in step. A new 16-letter name has cost 64 + 16 / 8 = 66 units by now.
        uint32_t i = uint32_t(noms_.size());
        noms_.emplace_back(s);
        ids_.emplace(noms_.back(), i);
        return i;
    }
    void enregistre();

    // ---------------------------------------------------------- scanner
    bool scanne(Obj& o);  // false at end of text
    void passeBlancs();
    void commentaire();
    std::string lireChaine();
    Obj motRegulier();

    // ---------------------------------------------------------- objects
    Obj tableau(std::vector<Obj> v, bool ex = false) {
        charge(COUT_OBJET + v.size());
        return cimetiere_.tableau(std::move(v), ex);
    }
    std::shared_ptr<Dict> nouveauDict() {
        charge(COUT_OBJET);
        return cimetiere_.dict();
    }
    void charge(size_t unites) {
        // Time limits rest on this one sum. execute() pays at least one unit per object, so even
        // an empty procedure under "loop" ends, with ERR_TROP_COMPLEXE. Expensive steps should be
        // charged before they are run wherever their size is known.
        travail_ += unites;
        if (travail_ > maxTravail_) throw Abandon{ERR_TROP_COMPLEXE};
    }

    // ---------------------------------------------------------- execution
    void execute(const Obj& o, int prof);
    void executeProc(const Obj& proc, int prof);
    // Copies the value found into o; ou, when given, receives the dictionary that held it, which
    // "store" and "where" need.
    bool cherche(uint32_t nom, Obj& o, std::shared_ptr<Dict>* ou = nullptr);
    void operateur(int op, int prof);
    bool illustrator(const std::string& nom);

    // ---------------------------------------------------------- image data
    void image(int op);
    void imageDict(const Obj& d);
    void passeDonnees(const Obj& source, double octets);
    void passeUnBlanc();
    void passeOctets(double octets);
    void passeJusqua(std::string_view fin);
    void passeRunLength();
    void passeFlate();
    void passeHex(double octets);
    static Obj filtre(const Obj& source, const std::string& nom);

    Obj depile() {
        if (pile_.empty()) throw ErreurPS{};
        Obj o = std::move(pile_.back());
        pile_.pop_back();
        return o;
    }
    // Takes its argument by value on purpose of safety in growth: dup, index and copy pass
    // elements of pile_ itself, and a reference would dangle when push_back reallocates.
    void empile(Obj o) {
        if (pile_.size() >= MAX_PILE) throw Abandon{ERR_TROP_COMPLEXE};
        pile_.push_back(std::move(o));
    }
    double nombreDepile() {
        Obj o = depile();
        if (o.t != T::Num) throw ErreurPS{};
        return o.n;
    }
    // Numbers are accepted as conditions too, nonzero meaning true.
    bool booleen(const Obj& o) const {
        if (o.t == T::Bool || o.t == T::Num) return o.n != 0;
        throw ErreurPS{};
    }
    // k counts down from the top, 0 being the top itself. The reference is good until the next
    // push or pop.
    Obj& sommet(size_t k = 0) {
        if (pile_.size() <= k) throw ErreurPS{};
        return pile_[pile_.size() - 1 - k];
    }
    // Forgiving, unlike depile(): it stops quietly on an empty stack. It serves operators whose
    // operands are thrown away, where a short stack should not count as an error.
    void depileN(size_t n) {
        for (size_t i = 0; i < n && !pile_.empty(); ++i) pile_.pop_back();
    }
    // Makes /abc and (abc) the same key. A number is spelt with six decimals, so 1 and 1.0 both
    // become "#1.000000" and find the same entry.
    uint32_t cle(const Obj& o) {
        if (o.t == T::Nom) return o.id();
        if (o.t == T::Chaine) return id(*o.s);
        if (o.t == T::Num) return id("#" + std::to_string(o.n));
        return id("#objet");
    }
    // Tests the shape only; matrice() checks that the six elements are numbers. Operators with an
    // optional matrix operand use this to tell which form they were given.
    static bool estMatrice(const Obj& o) { return o.t == T::Tableau && o.a->size() == 6; }
    Affine matrice(const Obj& o) {
        if (!estMatrice(o)) throw ErreurPS{};
        double v[6];
        for (int i = 0; i < 6; ++i) {
            const Obj& x = (*o.a)[i];
            if (x.t != T::Num) throw ErreurPS{};
            v[i] = x.n;
        }
        return {v[0], v[1], v[2], v[3], v[4], v[5]};
    }
    // Writes into the array it is given when that has six elements, so other references to the
    // same array see the new matrix, as PostScript programs expect of currentmatrix. Otherwise it
    // makes a fresh array.
    Obj versMatrice(const Affine& m, Obj o = Obj()) {
        if (!estMatrice(o)) o = tableau(std::vector<Obj>(6));
        double v[6] = {m.a, m.b, m.c, m.d, m.e, m.f};
        for (int i = 0; i < 6; ++i) (*o.a)[i] = Obj::num(v[i]);
        return o;
    }
    std::string texte(const Obj& o);

    // ---------------------------------------------------------- paths
    void moveto(P2 dev);
    void lineto(P2 dev);
    void curveto(P2 c1, P2 c2, P2 c3);
    void closepath();
    void arc(double x, double y, double r, double a1, double a2, bool horaire);
    void peint(Peinture p);
    void prend(const Chemin& c, Peinture p);
    void verse(const Chemin& c);
    void coupeSurface(const Chemin& c, const Decoupe& k, bool pairImpair);
    void coupeTrait(const Chemin& c, const Decoupe& k);
    void suisSens(ClipperLib::Paths& morceaux, const ClipperLib::Paths& lignes);
    void chargeDecoupe(const ClipperLib::Paths& sujet, bool ouverts, const Decoupe* k);
    void clip(const Chemin& c, bool pairImpair);
    Chemin cheminDecoupe() const;
    void peintDecoupe(const Chemin& surface);
    void rectangles(Peinture p, bool decoupe);
    // The test is a negated "within", so a NaN coordinate fails it and is marked as well. Nothing
    // is thrown here: a path that is built but not painted does not refuse the file.
    void point(P2 dev) {
        if (!(std::abs(dev.x) <= LIMITE_POINTS && std::abs(dev.y) <= LIMITE_POINTS)) g_.chemin.horsLimites = true;
    }
    // The current point is kept in page space, so it goes back through the CTM of this moment,
    // which may differ from the one it was drawn with. A CTM without an inverse is a program
    // error.
    P2 pcUtilisateur() {
        if (!g_.chemin.courant) throw ErreurPS{};
        if (!g_.ctm.inversible()) throw ErreurPS{};
        return g_.ctm.inverse()(g_.chemin.pc);
    }

    // First, so that it outlives every object.
    Cimetiere cimetiere_;
    std::string_view t_;
    // The read position, shared by the scanner and the functions that skip image data. lit() scans
    // one object and runs it before scanning the next, so when an image operator runs, p_ stands
    // just after its name and can be moved over the data.
    const char* p_;
    const char* fin_;
    Dessin& d_;
    std::vector<Obj> pile_;
    // The dictionary stack, searched from the back. The first two entries are fixed: "end" refuses
    // to remove them, so back() is valid everywhere.
    std::vector<std::shared_ptr<Dict>> dicts_;
    std::shared_ptr<Dict> systeme_, utilisateur_;
    std::unordered_map<std::string, uint32_t> ids_;
    std::vector<std::string> noms_;
    // States saved by gsave, save and "q". A save object remembers the depth here, not the state
    // itself.
    std::vector<EtatGraphique> gpile_;
    EtatGraphique g_;
    // Keys of the paintings already taken, from empreinte(); prend() drops a painting whose key is
    // in it.
    std::unordered_set<uint64_t> empreintes_;
    uint64_t decoupes_ = 0;
    size_t travail_ = 0, maxTravail_ = 0;
    // tronque_ is set where the text ends inside something or an end marker is missing; corrompu_
    // by a stray closing delimiter; eof_ and trailer_ by the comments of those names. The scanner
    // only notes them, lit() draws the conclusion.
    bool tronque_ = false, eof_ = false, trailer_ = false, corrompu_ = false;
    bool finPropre_ = false;  // the last object of the file was an operator that ran
    // How many braces are open around the object being scanned, as scanne() calls itself for each
    // nested procedure.
    int profondeurScan_ = 0;
    size_t erreurs_ = 0;
    uint32_t idCrochetFerme_ = 0, idDictFerme_ = 0;
};

void Interprete::enregistre() {
    static const char* const noms[] = {
#define X(n) #n,
        OPERATEURS(X)
#undef X
    };
    // The loop index is the operator's value in the enum, stored in n and handed to operateur()
    // when the name runs.
    for (int i = 0; i < NB_OPS; ++i) {
        std::string n = noms[i];
        // "and_" is entered as "and", "if_" as "if": the underscore exists for C++ alone.
        if (n.back() == '_') n.pop_back();
        // Internal operators get no entry under these names, so a file cannot call "pop3" or
        // "tok_lbrack" by accident; they are reached through the aliases below. The length test
        // keeps the real "pop", which has three letters.
        if (n.rfind("tok_", 0) == 0 || (n.rfind("pop", 0) == 0 && n.size() == 4) || n == "nop0") continue;
        if (n == "fontdirectory") n = "FontDirectory";
        Obj o;
        o.t = T::Op;
        o.exec = true;
        o.n = i;
        systeme_->m[id(n)] = o;
    }
    auto alias = [&](const char* nom, int op) {
        Obj o;
        o.t = T::Op;
        o.exec = true;
        o.n = op;
        systeme_->m[id(nom)] = o;
    };
    alias("[", OP_tok_lbrack);
    alias("]", OP_tok_rbrack);
    alias("<<", OP_tok_ldict);
    alias(">>", OP_tok_rdict);
    // Printing operators consume their operand and print nothing.
    alias("=", OP_pop);
    alias("==", OP_pop);
    alias("print", OP_pop);
    idCrochetFerme_ = id("]");
    idDictFerme_ = id(">>");
    // Names that take no operand and change nothing here. "readonly" and its like leave the object
    // they apply to on the stack, as PostScript does.
    for (const char* n : {"showpage", "copypage", "erasepage", "flush", "pstack", "stack",
                          "readonly", "executeonly", "noaccess", "eexec_nop", "reversepath", "strokepath",
                          "beginpage", "endpage"})
        alias(n, OP_nop0);
    // Settings with no bearing on outlines. What matters is how many operands each takes off: one
    // too many or too few and the operators after it would work on the wrong values. The same
    // holds for the lists that follow.
    for (const char* n : {"setlinewidth", "setlinecap", "setlinejoin", "setmiterlimit", "setflat", "setgray",
                          "setcolorspace", "setoverprint", "setstrokeadjust", "setsmoothness", "sethalftone",
                          "settransfer", "setblackgeneration", "setundercolorremoval", "setcolorrendering",
                          "setpacking", "setglobal", "setuserparams", "setsystemparams", "closefile",
                          "undefinefont", "eexec", "setshared", "setobjectformat", "setvmthreshold",
                          "setpattern", "setaccuratescreens"})
        alias(n, OP_pop1);
    for (const char* n : {"setdash", "setcharwidth", "undefineresource", "setucacheparams_"}) alias(n, OP_pop2);
    for (const char* n : {"setrgbcolor", "sethsbcolor", "setscreen"}) alias(n, OP_pop3);
    for (const char* n : {"setcmykcolor", "setcolortransfer"}) alias(n, OP_pop4);
    for (const char* n : {"setcachedevice"}) alias(n, OP_pop6);
    alias("SharedFontDirectory", OP_fontdirectory);
    alias("$error", OP_errordict);
    alias("usertime", OP_realtime);
    alias("flushfile", OP_pop1);
    alias("rrand", OP_rand);
}

// ---------------------------------------------------------------- scanner

void Interprete::passeBlancs() {
    // A comment is dealt with inside the loop, as it ends on its line break and more blanks or
    // comments may follow.
    while (p_ < fin_) {
        char c = *p_;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0') {
            ++p_;
        } else if (c == '%') {
            commentaire();
        } else {
            return;
        }
    }
}

void Interprete::commentaire() {
    const char* d = p_;
    while (p_ < fin_ && *p_ != '\n' && *p_ != '\r') ++p_;
    std::string_view c(d, size_t(p_ - d));
    // Only structure comments, those starting with "%%", can have an effect; an ordinary comment
    // is skipped up to its line end.
    if (c.size() < 2 || c[1] != '%') return;
    auto commence = [&](std::string_view x) { return c.substr(0, x.size()) == x; };
    if (commence("%%EOF")) eof_ = true;
    else if (commence("%%Trailer")) trailer_ = true;
    // Embedded fonts and binary data are no PostScript to run here.
    std::string_view finBloc;
    if (commence("%%BeginData:")) finBloc = "%%EndData";
    else if (commence("%%BeginBinary:")) finBloc = "%%EndBinary";
    else if (commence("%%BeginFont")) finBloc = "%%EndFont";
    else if (commence("%%BeginResource: font") || commence("%%BeginResource:font")) finBloc = "%%EndResource";
    if (finBloc.empty()) return;
    std::string_view reste(p_, size_t(fin_ - p_));
    size_t k = reste.find(finBloc);
    // A block without its end marker runs to the end of the text: the file is taken as cut short.
    if (k == std::string_view::npos) {
        tronque_ = true;
        p_ = fin_;
        return;
    }
    // Stops on the end marker, not after it. The marker itself begins with "%%", so passeBlancs()
    // reads it next as one more comment.
    p_ += k;
}

std::string Interprete::lireChaine() {
    // p_ is past the '('.
    std::string s;
    // Depth of open parentheses. Balanced ones belong to the string: (a(b)c) gives a(b)c, and the
    // string ends where the count falls to 0.
    int niveau = 1;
    while (p_ < fin_) {
        char c = *p_++;
        if (c == '\\') {
            if (p_ >= fin_) break;
            char e = *p_++;
            switch (e) {
            case 'n': s += '\n'; break;
            case 'r': s += '\r'; break;
            case 't': s += '\t'; break;
            case 'b': s += '\b'; break;
            case 'f': s += '\f'; break;
            case '\r':
                // A backslash before a line break joins the two lines; CR LF is one break, so its
                // LF goes too.
                if (p_ < fin_ && *p_ == '\n') ++p_;
                break;
            case '\n': break;
            default:
                if (e >= '0' && e <= '7') {
                    // Up to three octal digits: \101 gives 1 x 64 + 0 x 8 + 1 = 65, the letter A.
                    // Fewer digits are accepted when another character follows, and a value above
                    // 255 keeps its low byte.
                    int v = e - '0';
                    for (int i = 0; i < 2 && p_ < fin_ && *p_ >= '0' && *p_ <= '7'; ++i) v = v * 8 + (*p_++ - '0');
                    s += char(v);
                } else {
                    s += e;
                }
            }
            continue;
        }
        if (c == '(') ++niveau;
        if (c == ')' && --niveau == 0) return s;
        s += c;
    }
    tronque_ = true;
    return s;
}

Obj Interprete::motRegulier() {
    // Reads up to the next blank or delimiter, which is left unread. If the whole word is a number
    // it returns one, otherwise an executable name; the caller makes it literal after a slash. The
    // word is empty when p_ already stands on a delimiter.
    const char* d = p_;
    while (p_ < fin_) {
        char c = *p_;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0' || c == '(' || c == ')' ||
            c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' || c == '%')
            break;
        ++p_;
    }
    std::string_view w(d, size_t(p_ - d));
    // Numbers: integers, reals, radix numbers.
    if (!w.empty()) {
        char c0 = w[0];
        if ((c0 >= '0' && c0 <= '9') || c0 == '-' || c0 == '+' || c0 == '.') {
            // std::from_chars refuses a leading plus sign, so it is taken off first.
            std::string_view v = w[0] == '+' ? w.substr(1) : w;
            long long i;
            auto r = std::from_chars(v.data(), v.data() + v.size(), i);
            // The word has to be used up entirely, so "12abc" goes on to be a name. From 2^31 on,
            // the value is kept but counts as a real, as it would in an interpreter with 32-bit
            // integers.
            if (r.ec == std::errc() && r.ptr == v.data() + v.size()) return Obj::num(double(i), std::abs(i) < (1LL << 31));
            double x;
            if (nombre(w, x)) return Obj::num(x);
            // Radix form, base#digits: 16#FF gives 255 and 2#101 gives 5. Bases run from 2 to 36;
            // a word that does not fit ends up as a name.
            size_t h = w.find('#');
            if (h != std::string_view::npos && h > 0) {
                int base = 0;
                auto rb = std::from_chars(w.data(), w.data() + h, base);
                long long vv;
                if (rb.ec == std::errc() && base >= 2 && base <= 36) {
                    auto rv = std::from_chars(w.data() + h + 1, w.data() + w.size(), vv, base);
                    if (rv.ec == std::errc() && rv.ptr == w.data() + w.size()) return Obj::num(double(vv), true);
                }
            }
        }
    }
    return Obj::nom(id(w), true);
}

bool Interprete::scanne(Obj& o) {
    // One call gives one object. A procedure in braces comes back complete, while square brackets
    // and << >> come back as names to run: arrays and dictionaries of that kind are put together
    // at run time from what lies above a mark on the stack.
    passeBlancs();
    if (p_ >= fin_) return false;
    char c = *p_;
    if (c == '(') {
        ++p_;
        o = Obj::chaine(lireChaine());
        return true;
    }
    if (c == '<') {
        if (p_ + 1 < fin_ && p_[1] == '<') {
            p_ += 2;
            o = Obj::nom(id("<<"), true);
            return true;
        }
        if (p_ + 1 < fin_ && p_[1] == '~') {
            // A string in ASCII85 form, <~ ... ~>. Its contents are not decoded: an empty string
            // takes its place on the stack so that the operand count stays right.
            const char* f = static_cast<const char*>(memmem(p_, size_t(fin_ - p_), "~>", 2));
            if (!f) {
                tronque_ = true;
                p_ = fin_;
                o = Obj::chaine({});
                return true;
            }
            p_ = f + 2;
            o = Obj::chaine({});
            return true;
        }
        ++p_;
        std::string s;
        int demi = -1;
        while (p_ < fin_ && *p_ != '>') {
            char h = *p_++;
            int v = (h >= '0' && h <= '9') ? h - '0' : (h >= 'a' && h <= 'f') ? h - 'a' + 10 : (h >= 'A' && h <= 'F') ? h - 'A' + 10 : -1;
            // Blanks and line breaks between the digits are passed over, as is anything else that
            // is not a hexadecimal digit.
            if (v < 0) continue;
            if (demi < 0) demi = v;
            else s += char(demi * 16 + v), demi = -1;
        }
        if (p_ >= fin_) tronque_ = true;
        else ++p_;
        // An odd last digit counts as if a 0 followed: <901> gives the bytes 0x90 and 0x10.
        if (demi >= 0) s += char(demi * 16);
        o = Obj::chaine(std::move(s));
        return true;
    }
    if (c == '>') {
        if (p_ + 1 < fin_ && p_[1] == '>') {
            p_ += 2;
            o = Obj::nom(idDictFerme_, true);
            return true;
        }
        ++p_;
        // A closing delimiter with nothing open is passed over and scanning goes on. The flag
        // alone refuses nothing; lit() stops reading when more than 1000 errors have come as well.
        corrompu_ = true;
        return scanne(o);
    }
    if (c == '[' || c == ']') {
        ++p_;
        o = Obj::nom(id(std::string_view(&c, 1)), true);
        return true;
    }
    if (c == '{') {
        ++p_;
        // Procedures nest through recursion of this function, so the depth is limited before the
        // C++ stack is.
        if (++profondeurScan_ > MAX_PROFONDEUR) throw Abandon{ERR_TROP_COMPLEXE};
        std::vector<Obj> corps;
        for (;;) {
            // Blanks have to be skipped here and not left to scanne(): the loop must see the
            // closing brace itself, or scanne() would take it for a stray one.
            passeBlancs();
            if (p_ >= fin_) {
                tronque_ = true;
                break;
            }
            if (*p_ == '}') {
                ++p_;
                break;
            }
            Obj x;
            if (!scanne(x)) {
                tronque_ = true;
                break;
            }
            corps.push_back(std::move(x));
        }
        --profondeurScan_;
        // The body is stored unresolved: its names are looked up each time it runs, so a procedure
        // can use a name that is defined later.
        o = tableau(std::move(corps), true);
        return true;
    }
    if (c == '}') {
        ++p_;
        corrompu_ = true;
        return scanne(o);
    }
    if (c == ')') {
        ++p_;
        corrompu_ = true;
        return scanne(o);
    }
    if (c == '/') {
        ++p_;
        // With two slashes, as in //name, the value current at scan time replaces the name. A name
        // not yet defined stays as a literal name.
        bool immediat = p_ < fin_ && *p_ == '/';
        if (immediat) ++p_;
        Obj w = motRegulier();
        if (w.t != T::Nom) {
            // "/1" is a name too.
            w = Obj::nom(id(std::string_view(p_ - 1, 1)), true);
        }
        w.exec = false;
        if (immediat) {
            Obj v;
            if (cherche(w.id(), v)) {
                o = v;
                return true;
            }
        }
        o = w;
        return true;
    }
    o = motRegulier();
    return true;
}

// ---------------------------------------------------------------- execution

bool Interprete::cherche(uint32_t nom, Obj& o, std::shared_ptr<Dict>* ou) {
    // A deep dictionary stack makes each lookup slower, so one unit is paid per four dictionaries;
    // with the usual few it is free.
    charge(dicts_.size() / 4);
    // From the top down: the latest dictionary begun wins.
    for (size_t i = dicts_.size(); i-- > 0;) {
        auto it = dicts_[i]->m.find(nom);
        if (it != dicts_[i]->m.end()) {
            o = it->second;
            if (ou) *ou = dicts_[i];
            return true;
        }
    }
    return false;
}

void Interprete::execute(const Obj& o, int prof) {
    charge(1);
    if (prof > MAX_PROFONDEUR) throw Abandon{ERR_TROP_COMPLEXE};
    // Literal objects, and numbers and strings as scanned, go to the operand stack.
    if (!o.exec) {
        empile(o);
        return;
    }
    switch (o.t) {
    case T::Op:
        operateur(int(o.n), prof);
        return;
    case T::Tableau:
        executeProc(o, prof + 1);
        return;
    case T::Nom: {
        Obj v;
        // A name the file defines itself wins over the short operators of illustrator(), which are
        // tried only when the lookup fails.
        if (cherche(o.id(), v)) {
            // Procedures, operators and executable names found under the name are run; anything
            // else, such as a number or a literal array, is pushed.
            if (v.exec && (v.t == T::Tableau || v.t == T::Op || v.t == T::Nom)) {
                // A name whose value is itself would go round until the depth limit; it does
                // nothing instead.
                if (v.t == T::Nom && v.id() == o.id()) return;
                execute(v, prof + 1);
            } else {
                empile(v);
            }
            return;
        }
        // Undefined: the short operators of files without their prolog;
        // anything else is skipped.
        illustrator(noms_[o.id()]);
        return;
    }
    default:
        empile(o);
    }
}

void Interprete::executeProc(const Obj& proc, int prof) {
    auto corps = proc.a;  // keeps the body alive if it redefines itself
    // The whole body is paid for in advance, and execute() charges again for the names and
    // operators it runs.
    charge(corps->size());
    for (const Obj& x : *corps) {
        // The difference from execute(): a procedure met inside a body is an operand for a later
        // "if", "for" or "def", so it is pushed, not run.
        if (x.t == T::Tableau && x.exec) {
            empile(x);
        } else if (x.exec && (x.t == T::Nom || x.t == T::Op)) {
            execute(x, prof);
        } else {
            empile(x);
        }
    }
}

std::string Interprete::texte(const Obj& o) {
    switch (o.t) {
    case T::Num: {
        if (o.entier) return std::to_string(int64_t(o.n));
        char b[32];
        auto r = std::to_chars(b, b + sizeof b, o.n);
        return std::string(b, r.ptr);
    }
    case T::Bool:
        return o.n != 0 ? "true" : "false";
    case T::Nom:
        return noms_[o.id()];
    case T::Chaine:
        return *o.s;
    case T::Op:
        return "--op--";
    default:
        return "--nostringval--";
    }
}

// Names and strings compare by their text, so (abc) equals /abc, and numbers compare by value, 1
// equal to 1.0. Arrays and dictionaries are equal only if they are the same object: two arrays
// with equal contents differ.
bool egaux(const Obj& a, const Obj& b, const std::vector<std::string>& noms) {
    auto txt = [&](const Obj& o) -> const std::string* {
        if (o.t == T::Chaine) return o.s.get();
        if (o.t == T::Nom) return &noms[o.id()];
        return nullptr;
    };
    if (a.t == T::Num && b.t == T::Num) return a.n == b.n;
    if (a.t == T::Bool && b.t == T::Bool) return a.n == b.n;
    const std::string *x = txt(a), *y = txt(b);
    if (x && y) return *x == *y;
    if (a.t != b.t) return a.t == T::Nul && b.t == T::Nul;
    switch (a.t) {
    case T::Tableau:
        return a.a == b.a;
    case T::Dict:
        return a.d == b.d;
    case T::Op:
        return a.n == b.n;
    case T::Nul:
    case T::Marque:
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- paths

void Interprete::moveto(P2 dev) {
    auto& c = g_.chemin;
    // A subpath of one point has drawn nothing, so a moveto straight after a moveto replaces it.
    // Without this, files that move often would pile up empty subpaths.
    if (!c.sc.empty() && c.sc.back().pts.size() == 1) c.sc.pop_back();
    charge(COUT_POINT);
    point(dev);
    c.sc.push_back({{dev}, false});
    c.courant = true;
    c.pc = dev;
}

void Interprete::lineto(P2 dev) {
    auto& c = g_.chemin;
    if (!c.courant) throw ErreurPS{};
    charge(COUT_POINT);
    point(dev);
    // After closepath the next line starts a new subpath at the current point, which is the start
    // of the closed one. This keeps pts non-empty for the back() below.
    if (c.sc.empty() || c.sc.back().ferme) c.sc.push_back({{c.pc}, false});
    auto& pts = c.sc.back().pts;
    // A line of no length adds no point; the current point is set all the same.
    if (pts.back().x != dev.x || pts.back().y != dev.y) pts.push_back(dev);
    c.pc = dev;
}

// Receives the points of a flattened curve and drops repeats. It reads pts.back(), so the list
// must hold at least the starting point, which curveto() sees to.
struct VersChemin : Sortie {
    std::vector<P2>& pts;
    explicit VersChemin(std::vector<P2>& p) : pts(p) {}
    void point(P2 p) override {
        if (pts.back().x != p.x || pts.back().y != p.y) pts.push_back(p);
    }
};

void Interprete::curveto(P2 c1, P2 c2, P2 c3) {
    auto& c = g_.chemin;
    if (!c.courant) throw ErreurPS{};
    point(c1), point(c2), point(c3);
    if (c.horsLimites) {
        // Flattening a curve thousands of kilometres long would cost a
        // million points for a path that is refused anyway.
        lineto(c3);
        return;
    }
    if (c.sc.empty() || c.sc.back().ferme) c.sc.push_back({{c.pc}, false});
    auto& pts = c.sc.back().pts;
    const size_t avant = pts.size();
    VersChemin s(pts);
    bezier(s, c.pc, c1, c2, c3, TOL_POINTS);
    // The number of points is known only after flattening, so this is charged afterwards; the
    // extra 1 makes a curve cost something even if it added none.
    charge(COUT_POINT * (pts.size() - avant + 1));
    c.pc = c3;
}

void Interprete::closepath() {
    auto& c = g_.chemin;
    // Closing a path without a current point, or one already closed, has no effect and is no
    // error.
    if (c.sc.empty() || !c.courant) return;
    auto& sc = c.sc.back();
    if (sc.ferme) return;
    sc.ferme = true;
    // PostScript puts the current point back at the start of the subpath; the next lineto will
    // begin there. The start is not repeated in the list.
    c.pc = sc.pts.front();
}

void Interprete::arc(double x, double y, double r, double a1, double a2, bool horaire) {
    double b = a2 - a1;
    // The limit on the sweep keeps the number of segments and the fmod below meaningful, and stops
    // infinite or NaN angles before they reach the trigonometry.
    if (!std::isfinite(b) || !std::isfinite(a1) || std::abs(b) > 1e6) throw ErreurPS{};
    // Within one turn, as PostScript draws it.
    if (horaire && b > 0) b = std::fmod(b, 360.0) - 360.0;
    // Brings the sweep to the sign of the direction. Counter-clockwise from 90 to 0 is -90, which
    // becomes 270; clockwise from 0 to 90 is 90, which the line above turns into 90 - 360 = -270.
    if (!horaire && b < 0) b = std::fmod(b, 360.0) + 360.0;
    double a0 = a1 * M_PI / 180, sw = b * M_PI / 180;
    // Points are computed on the circle in user space and then sent through the CTM, so an uneven
    // scale gives the ellipse it should.
    auto pt = [&](double a) { return g_.ctm({x + r * std::cos(a), y + r * std::sin(a)}); };
    if (g_.chemin.courant) lineto(pt(a0));
    else moveto(pt(a0));
    // The radius as it appears on the page, which decides how many segments the tolerance asks
    // for: a small circle scaled up a hundredfold needs the segments of a large one.
    const double rayon = std::abs(r) * g_.ctm.etirement();
    const P2 centre = g_.ctm({x, y});
    // Tests the far corner of the whole circle before any segment is made. Beyond the limits a
    // single segment is enough, because the path is refused if it is painted.
    point({std::abs(centre.x) + rayon, std::abs(centre.y) + rayon});
    int n = g_.chemin.horsLimites ? 1 : segmentsArc(rayon, sw, TOL_POINTS);
    for (int i = 1; i <= n; ++i) lineto(pt(a0 + sw * i / n));
}

// ---------------------------------------------------------------- painting

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

IntPoint versDecoupe(P2 p) {
    // Clamping comes before rounding so that llround stays in range. One unit is 1/16384 point,
    // about 0.00002 mm, far finer than the chord tolerance.
    auto u = [](double v) { return cInt(std::llround(std::clamp(v, -LIMITE_POINTS, LIMITE_POINTS) * ECHELLE_DECOUPE)); };
    return IntPoint(u(p.x), u(p.y));
}
P2 deDecoupe(const IntPoint& p) { return {double(p.X) / ECHELLE_DECOUPE, double(p.Y) / ECHELLE_DECOUPE}; }

// The closed outlines of a path, as filling or clipping sees them: every
// subpath closed, those without area left out.
Paths surfaces(const Chemin& c) {
    Paths r;
    for (const SousChemin& s : c.sc) {
        if (s.pts.size() < 3) continue;
        Path q;
        q.reserve(s.pts.size());
        for (const P2& p : s.pts) q.push_back(versDecoupe(p));
        r.push_back(std::move(q));
    }
    return r;
}

size_t nbPoints(const Paths& p) {
    size_t n = 0;
    for (const Path& q : p) n += q.size();
    return n;
}

// The most edges of the outlines that one horizontal line crosses: Clipper
// sweeps the plane line by line, with that many edges at a time.
size_t croisements(const Paths& p, bool ouverts = false) {
    // Two events per edge: -1 at its lower end, where it enters the sweep, and +1 at its upper
    // end, where it leaves.
    std::vector<std::pair<cInt, int>> ev;
    for (const Path& q : p)
        for (size_t i = 0; i < q.size(); ++i) {
            // An open line has no edge from its last point back to the first.
            if (ouverts && i + 1 == q.size()) break;
            const IntPoint &a = q[i], &b = q[(i + 1) % q.size()];
            ev.emplace_back(std::min(a.Y, b.Y), -1);
            ev.emplace_back(std::max(a.Y, b.Y), 1);
        }
    // At equal heights -1 sorts before +1, so edges that start are counted before others end. The
    // running count cannot fall below zero and touching edges count together: a square with level
    // sides gives 3, its two uprights and one level side.
    std::sort(ev.begin(), ev.end());
    size_t n = 0, m = 0;
    for (const auto& e : ev) {
        if (e.second < 0) m = std::max(m, ++n);
        else --n;
    }
    return m;
}

std::vector<P2> versPoints(const Path& q) {
    std::vector<P2> v;
    v.reserve(q.size());
    for (const IntPoint& p : q) v.push_back(deDecoupe(p));
    return v;
}

// Where a path ends up on the page, and which clip it was seen through:
// two paintings with the same key drew the same thing.
uint64_t empreinte(const Chemin& c, uint64_t decoupe) {
    // A 64-bit hash over the clip number, the size of each subpath and its rounded points. The
    // kind of painting is left out, so a fill and a stroke of the same points fall together.
    // Subpaths of one point are ignored, as they draw nothing.
    uint64_t h = 1469598103934665603ull ^ decoupe;
    auto melange = [&](uint64_t v) {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 1099511628211ull;
    };
    for (const SousChemin& s : c.sc) {
        if (s.pts.size() < 2) continue;
        melange(s.pts.size());
        // To 1/1024 point: the same path given again under another matrix
        // lands on the same points to within rounding.
        for (const P2& p : s.pts) {
            melange(uint64_t(std::llround(p.x * 1024)));
            melange(uint64_t(std::llround(p.y * 1024)));
        }
    }
    return h;
}

}  // namespace

void Interprete::peint(Peinture p) {
    prend(g_.chemin, p);
    // Painting uses the path up, as in PostScript: the next one needs its own moveto.
    g_.chemin = Chemin();
}

void Interprete::verse(const Chemin& c) {
    // Points go out in points, not millimetres; lit() scales the drawing when the read has
    // succeeded. Lone points are no shape and are left out.
    for (const SousChemin& s : c.sc)
        if (s.pts.size() >= 2) d_.polygone(s.pts, s.ferme);
}

void Interprete::prend(const Chemin& c, Peinture p) {
    // Here an oversized path is refused for good: building one is allowed, painting it gives up
    // the file.
    if (c.horsLimites) throw Abandon{ERR_HORS_LIMITES};
    const Decoupe* k = g_.decoupe.get();
    // Programs often fill a path, then give the same points again to stroke
    // it: that is one shape to cut, not two.
    if (!empreintes_.insert(empreinte(c, k ? k->numero : 0)).second) return;
    charge(c.nbPoints());
    if (!k) {
        verse(c);
    } else {
        // The box starts inside out, so the first point sets both corners. A path without points
        // keeps it inside out and then falls under "outside" below.
        P2 a{std::numeric_limits<double>::max(), std::numeric_limits<double>::max()}, b{-a.x, -a.y};
        for (const SousChemin& s : c.sc)
            for (const P2& q : s.pts)
                a = {std::min(a.x, q.x), std::min(a.y, q.y)}, b = {std::max(b.x, q.x), std::max(b.y, q.y)};
        // Two Clipper units, the slack for coordinates that were rounded on their way into the
        // clip.
        const double e = 2 / ECHELLE_DECOUPE;
        // Cheap answer first: if the boxes do not touch, or the clip is empty, nothing shows and
        // Clipper is not needed.
        const bool dehors = k->contours.empty() || b.x < k->min.x - e || a.x > k->max.x + e || b.y < k->min.y - e ||
                            a.y > k->max.y + e;
        // Lying within the bounds proves that the path is inside only when the clip is a plain
        // rectangle; for another outline the bounds are larger than the region, so Clipper has to
        // decide.
        const bool dedans = k->rectangle && a.x >= k->min.x - e && b.x <= k->max.x + e && a.y >= k->min.y - e &&
                            b.y <= k->max.y + e;
        if (dedans) verse(c);
        else if (!dehors && p == Peinture::Trait) coupeTrait(c, *k);
        else if (!dehors) coupeSurface(c, *k, p == Peinture::RemplirPairImpair);
    }
    // Checked after each painting, so the drawing can pass its limit by one painting at the most
    // before the file is refused.
    if (d_.tropGrand()) throw Abandon{ERR_TROP_DE_POINTS};
}

// Clipper's work: each vertex, and the sweep, which meets each vertex with
// every edge that crosses its line.
void Interprete::chargeDecoupe(const Paths& sujet, bool ouverts, const Decoupe* k) {
    // Called before Clipper starts, so an operation too large for the budget is refused instead of
    // run. With n = 1,004 vertices and m = 20 edges across a line, it costs 32 x 1,004 = 32,128
    // units, and 1,004 x 20 / 16 = 1,255 for the sweep.
    const size_t n = nbPoints(sujet) + (k ? nbPoints(k->contours) : 0);
    charge(COUT_DECOUPE * n);
    const size_t m = croisements(sujet, ouverts) + (k ? k->croisements : 0);
    // Computed in double, as the product could overflow an integer; the cap at 1e18 keeps the
    // conversion back defined and still exceeds any budget.
    charge(size_t(std::min(double(n) * double(m) / SWEEP_PAR_UNITE, 1e18)));
}

// A filled path seen through the clip: the outline of what shows. A path
// wholly inside comes in as it was drawn.
void Interprete::coupeSurface(const Chemin& c, const Decoupe& k, bool pairImpair) {
    // Works in two steps: first what lies outside the clip, to learn whether the path is cut at
    // all; then, if so, the part inside. The first step spares a path that is not cut the new
    // points and rounding Clipper would give it.
    const Paths sujet = surfaces(c);
    chargeDecoupe(sujet, false, &k);
    const auto regle = pairImpair ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero;
    ClipperLib::Clipper cl;
    cl.AddPaths(sujet, ClipperLib::ptSubject, true);
    cl.AddPaths(k.contours, ClipperLib::ptClip, true);
    Paths hors;
    // The path follows the fill rule it was painted with. The clip was already made of outlines
    // that do not overlap, with holes turned round, so nonzero reads it correctly whichever rule
    // the clip itself used.
    cl.Execute(ClipperLib::ctDifference, hors, regle, ClipperLib::pftNonZero);
    // Clipper gives holes a negative area; absolute values are summed so that a hole cannot cancel
    // the outline around it.
    double aire = 0;
    for (const Path& q : hors) aire += std::abs(ClipperLib::Area(q));
    // Less than a hundredth of a square point outside: rounding.
    if (aire < 0.01 * ECHELLE_DECOUPE * ECHELLE_DECOUPE) {
        verse(c);
        return;
    }
    Paths r;
    // The same Clipper object is run again with another operation; the paths added above stay
    // loaded.
    cl.Execute(ClipperLib::ctIntersection, r, regle, ClipperLib::pftNonZero);
    for (const Path& q : r) d_.polygone(versPoints(q), true);
}

// A stroked path seen through the clip: the pieces of its line that show,
// a closed line cut at its start joined again.
void Interprete::coupeTrait(const Chemin& c, const Decoupe& k) {
    Paths lignes;
    for (const SousChemin& s : c.sc) {
        if (s.pts.size() < 2) continue;
        Path q;
        for (const P2& p : s.pts) q.push_back(versDecoupe(p));
        // The line goes into Clipper as an open one, so the closing edge has to be written out by
        // repeating the first point.
        if (s.ferme) q.push_back(q.front());
        lignes.push_back(std::move(q));
    }
    chargeDecoupe(lignes, true, &k);
    ClipperLib::Clipper cl;
    cl.AddPaths(lignes, ClipperLib::ptSubject, false);
    cl.AddPaths(k.contours, ClipperLib::ptClip, true);
    // Clipper returns open lines only through a PolyTree; the plain path form of Execute is for
    // closed outlines.
    ClipperLib::PolyTree arbre;
    Paths hors;
    cl.Execute(ClipperLib::ctDifference, arbre, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    ClipperLib::OpenPathsFromPolyTree(arbre, hors);
    // The length of line that the clip hides. Under a hundredth of a point, about 164 units, it is
    // rounding, and the path goes in as it was drawn, closed flag included.
    double longueur = 0;
    for (const Path& q : hors)
        for (size_t i = 1; i < q.size(); ++i)
            longueur += std::hypot(double(q[i].X - q[i - 1].X), double(q[i].Y - q[i - 1].Y));
    if (longueur < 0.01 * ECHELLE_DECOUPE) {
        verse(c);
        return;
    }
    Paths morceaux;
    cl.Execute(ClipperLib::ctIntersection, arbre, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    ClipperLib::OpenPathsFromPolyTree(arbre, morceaux);
    std::erase_if(morceaux, [](const Path& q) { return q.size() < 2; });
    // Has to come before the joining, which matches the end of one piece with the start of another
    // and would miss a piece that runs backwards.
    suisSens(morceaux, lignes);
    // Pieces that follow one another, end to start, make one line: a closed
    // line cut at its start, or a line cut at a vertex.
    auto cle = [](const IntPoint& p) { return std::pair(p.X, p.Y); };
    // Where each piece starts. If two start at the same point the first one keeps the entry.
    std::map<std::pair<cInt, cInt>, size_t> debuts;
    for (size_t i = 0; i < morceaux.size(); ++i) debuts.emplace(cle(morceaux[i].front()), i);
    // suite[i] is the piece that follows i, or SIZE_MAX for none; suit[j] tells that j already
    // follows another, so a piece is not joined to two; pris marks the pieces already drawn.
    std::vector<size_t> suite(morceaux.size(), SIZE_MAX);
    std::vector<bool> suit(morceaux.size()), pris(morceaux.size());
    for (size_t i = 0; i < morceaux.size(); ++i) {
        auto it = debuts.find(cle(morceaux[i].back()));
        if (it != debuts.end() && it->second != i && !suit[it->second]) suite[i] = it->second, suit[it->second] = true;
    }
    auto chaine = [&](size_t i) {
        Path ligne = morceaux[i];
        pris[i] = true;
        // The test on pris ends the walk when the chain comes back to its own start. The first
        // point of each added piece is skipped, being the last point of the one before.
        for (size_t j = suite[i]; j != SIZE_MAX && !pris[j]; j = suite[j]) {
            pris[j] = true;
            ligne.insert(ligne.end(), morceaux[j].begin() + 1, morceaux[j].end());
        }
        // A chain that ends where it began is a closed shape; the repeated point is removed, since
        // the closed flag implies the last edge. Fewer than 4 entries would leave less than a
        // triangle.
        const bool ferme = ligne.size() >= 4 && ligne.front() == ligne.back();
        if (ferme) ligne.pop_back();
        d_.polygone(versPoints(ligne), ferme);
    };
    // Pieces that follow no other come first, so that each chain is taken from its head. Starting
    // in the middle would draw one line as two.
    for (size_t i = 0; i < morceaux.size(); ++i)
        if (!suit[i] && !pris[i]) chaine(i);
    // What remains has a predecessor each: rings, which may be started anywhere.
    for (size_t i = 0; i < morceaux.size(); ++i)
        if (!pris[i]) chaine(i);
}

// Clipper may give a piece of an open line backwards: each piece is turned
// to run the way its line was drawn.
void Interprete::suisSens(Paths& morceaux, const Paths& lignes) {
    auto cle = [](const IntPoint& p) { return std::pair(p.X, p.Y); };
    // Where each vertex of the lines lies: line, index.
    std::map<std::pair<cInt, cInt>, std::pair<size_t, size_t>> sommets;
    for (size_t i = 0; i < lignes.size(); ++i)
        for (size_t j = 0; j < lignes[i].size(); ++j) sommets.emplace(cle(lignes[i][j]), std::pair(i, j));
    // p on the segment from a towards b, to within rounding.
    auto vers = [](const IntPoint& p, const IntPoint& a, const IntPoint& b) {
        // The cross product divided by the length is the distance of p from the line through a and
        // b, accepted up to 2 units. The positive dot product puts p on b's side of a.
        const double dx = double(b.X - a.X), dy = double(b.Y - a.Y), lg = std::hypot(dx, dy);
        const double ux = double(p.X - a.X), uy = double(p.Y - a.Y);
        return lg > 0 && std::abs(ux * dy - uy * dx) <= 2 * lg && ux * dx + uy * dy > 0;
    };
    for (Path& q : morceaux) {
        // Positive when the piece runs the way its line does, negative when it runs backwards, 0
        // while unknown.
        double sens = 0;
        // Looks for a vertex of the original line in the piece and compares its neighbours there
        // with the line's own. For a line A B C and a piece P B with P between B and C, the point
        // before B lies toward C, so the piece runs backwards and becomes B P.
        for (size_t k = 0; k < q.size() && sens == 0; ++k) {
            auto it = sommets.find(cle(q[k]));
            if (it == sommets.end()) continue;
            const Path& l = lignes[it->second.first];
            const size_t j = it->second.second;
            const bool avant = j + 1 < l.size(), arriere = j > 0;
            if (k + 1 < q.size()) {
                if (avant && vers(q[k + 1], l[j], l[j + 1])) sens = 1;
                else if (arriere && vers(q[k + 1], l[j], l[j - 1])) sens = -1;
            }
            if (sens == 0 && k > 0) {
                if (arriere && vers(q[k - 1], l[j], l[j - 1])) sens = 1;
                else if (avant && vers(q[k - 1], l[j], l[j + 1])) sens = -1;
            }
        }
        // With both ends made by the clip there may be no original vertex to go by, so the lines
        // are searched for a segment that holds both points. This walks all their vertices and is
        // therefore charged.
        if (sens == 0 && q.size() == 2) {
            // A piece of one segment, cut at both ends: the segment it lies on.
            charge(COUT_DECOUPE * nbPoints(lignes));
            for (const Path& l : lignes)
                for (size_t j = 0; j + 1 < l.size() && sens == 0; ++j) {
                    const double dx = double(l[j + 1].X - l[j].X), dy = double(l[j + 1].Y - l[j].Y);
                    const double lg = std::hypot(dx, dy);
                    auto ecart = [&](const IntPoint& p) {
                        return std::abs((double(p.X - l[j].X) * dy - double(p.Y - l[j].Y) * dx)) / lg;
                    };
                    if (lg > 0 && ecart(q[0]) <= 2 && ecart(q[1]) <= 2) {
                        // Positions of the two ends along the segment, 0 at its start and 1 at its
                        // end. With 0.8 and 0.2 the difference is -0.6: the piece is reversed.
                        const double t0 = (double(q[0].X - l[j].X) * dx + double(q[0].Y - l[j].Y) * dy) / (lg * lg);
                        const double t1 = (double(q[1].X - l[j].X) * dx + double(q[1].Y - l[j].Y) * dy) / (lg * lg);
                        if (t0 >= -1e-9 && t0 <= 1 + 1e-9 && t1 >= -1e-9 && t1 <= 1 + 1e-9) sens = t1 - t0;
                    }
                }
        }
        if (sens < 0) std::reverse(q.begin(), q.end());
    }
}

// clip and eoclip: what shows from now on is what showed and lies inside
// the path.
void Interprete::clip(const Chemin& c, bool pairImpair) {
    // Does not touch the current path: a program normally follows clip with newpath. Painting
    // already done is unaffected, as it was cut when it was taken.
    const Paths sujet = surfaces(c);
    const auto regle = pairImpair ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero;
    chargeDecoupe(sujet, false, g_.decoupe.get());
    auto k = std::make_shared<Decoupe>();
    ClipperLib::Clipper cl;
    cl.AddPaths(sujet, ClipperLib::ptSubject, true);
    // Clips only shrink: the new region is the path's intersection with the one in force. The old
    // contours are read as nonzero for the reason given in coupeSurface().
    if (g_.decoupe) {
        cl.AddPaths(g_.decoupe->contours, ClipperLib::ptClip, true);
        cl.Execute(ClipperLib::ctIntersection, k->contours, regle, ClipperLib::pftNonZero);
    } else {
        // The first clip has nothing to intersect with, but the union still turns self-crossing or
        // overlapping subpaths into the clean outlines that later steps count on.
        cl.Execute(ClipperLib::ctUnion, k->contours, regle, regle);
    }
    // A new number even if the region is the same as before, so paintings on the two sides of a
    // clip are told apart.
    k->numero = ++decoupes_;
    k->croisements = croisements(k->contours);
    bool premier = true;
    for (const Path& q : k->contours)
        for (const IntPoint& ip : q) {
            const P2 p = deDecoupe(ip);
            if (premier) k->min = k->max = p, premier = false;
            k->min = {std::min(k->min.x, p.x), std::min(k->min.y, p.y)};
            k->max = {std::max(k->max.x, p.x), std::max(k->max.y, p.y)};
        }
    // One outline of four points whose edges all run level or upright is a rectangle, and then its
    // bounds are the region itself. prend() relies on this to skip Clipper. A rectangle turned by
    // the CTM does not pass.
    if (k->contours.size() == 1 && k->contours[0].size() == 4) {
        const Path& q = k->contours[0];
        k->rectangle = true;
        for (size_t i = 0; i < 4; ++i) {
            const IntPoint &u = q[i], &v = q[(i + 1) % 4];
            if (u.X != v.X && u.Y != v.Y) k->rectangle = false;
        }
    }
    // Replaces the pointer, not the object: states saved by gsave still hold the former clip and
    // bring it back on grestore.
    g_.decoupe = std::move(k);
}

// The outline of the clip as a path (none without a clip: the page is not
// known).
Chemin Interprete::cheminDecoupe() const {
    Chemin c;
    if (!g_.decoupe) return c;
    for (const Path& q : g_.decoupe->contours) {
        c.sc.push_back({versPoints(q), true});
        // The current point ends up at the start of the last outline, as after a closepath.
        c.pc = c.sc.back().pts.front();
        c.courant = true;
    }
    return c;
}

// A gradient or an image paints a region and nothing else says where its
// shape is: the outline of what shows of that region through the clip.
// Without a clip it covers the page or a bitmap's frame, no shape to cut.
void Interprete::peintDecoupe(const Chemin& surface) {
    // A frame beyond the limits is passed over here, where prend() would have refused the whole
    // file.
    if (!g_.decoupe || surface.horsLimites) return;
    prend(surface, Peinture::Remplir);
}

// rectfill, rectstroke and rectclip: x y w h, or an array of such numbers.
void Interprete::rectangles(Peinture p, bool decoupe) {
    // Built apart from the current path, which rectfill and rectstroke leave as it was.
    Chemin c;
    const Affine& m = g_.ctm;
    auto ajoute = [&](double x, double y, double w, double h) {
        // The four corners go through the CTM one by one, so under a rotation or a skew the result
        // is a parallelogram.
        std::vector<P2> v{m({x, y}), m({x + w, y}), m({x + w, y + h}), m({x, y + h})};
        for (const P2& p : v)
            if (!(std::abs(p.x) <= LIMITE_POINTS && std::abs(p.y) <= LIMITE_POINTS)) c.horsLimites = true;
        c.sc.push_back({std::move(v), true});
        charge(COUT_POINT * 4);
    };
    Obj x = sommet();
    if (x.t == T::Tableau || x.t == T::Chaine) {
        depile();
        if (x.t == T::Tableau) {
            const auto& v = *x.a;
            // Groups of four numbers; an incomplete group at the end is ignored and one holding
            // something else than numbers is skipped.
            for (size_t i = 0; i + 3 < v.size(); i += 4)
                if (v[i].t == T::Num && v[i + 1].t == T::Num && v[i + 2].t == T::Num && v[i + 3].t == T::Num)
                    ajoute(v[i].n, v[i + 1].n, v[i + 2].n, v[i + 3].n);
        }
    } else {
        // Declarators are evaluated left to right, so h comes off the top first and x last, the
        // reverse of the order in which they were pushed. The other operators read their
        // coordinates the same way.
        double h = nombreDepile(), w = nombreDepile(), y = nombreDepile(), xx = nombreDepile();
        ajoute(xx, y, w, h);
    }
    if (decoupe) {
        // rectclip follows the nonzero rule and, unlike clip, clears the current path.
        clip(c, false);
        g_.chemin = Chemin();
    } else {
        prend(c, p);
    }
}

bool Interprete::illustrator(const std::string& nom) {
    auto P = [&](double a, double b) { return g_.ctm({a, b}); };
    // The table has names of one or two characters, so longer undefined names leave here at once,
    // with the stack untouched.
    if (nom.size() > 2) return false;
    if (nom == "m") {
        double y = nombreDepile(), x = nombreDepile();
        moveto(P(x, y));
    } else if (nom == "l" || nom == "L") {
        double y = nombreDepile(), x = nombreDepile();
        lineto(P(x, y));
    } else if (nom == "c" || nom == "C") {
        double y3 = nombreDepile(), x3 = nombreDepile(), y2 = nombreDepile(), x2 = nombreDepile(),
               y1 = nombreDepile(), x1 = nombreDepile();
        curveto(P(x1, y1), P(x2, y2), P(x3, y3));
    } else if (nom == "v" || nom == "V") {
        double y3 = nombreDepile(), x3 = nombreDepile(), y2 = nombreDepile(), x2 = nombreDepile();
        if (!g_.chemin.courant) throw ErreurPS{};
        // "v" gives no first control point: the current point stands for it. It is already in page
        // space and must not go through the CTM again.
        curveto(g_.chemin.pc, P(x2, y2), P(x3, y3));
    } else if (nom == "y" || nom == "Y") {
        double y3 = nombreDepile(), x3 = nombreDepile(), y1 = nombreDepile(), x1 = nombreDepile();
        // "y" gives no second control point: the end point stands for it.
        curveto(P(x1, y1), P(x3, y3), P(x3, y3));
    } else if (nom == "h" || nom == "H") {
        closepath();
    } else if (nom == "re") {
        double h = nombreDepile(), w = nombreDepile(), y = nombreDepile(), x = nombreDepile();
        moveto(P(x, y));
        lineto(P(x + w, y));
        lineto(P(x + w, y + h));
        lineto(P(x, y + h));
        closepath();
    } else if (nom == "f" || nom == "F" || nom == "s" || nom == "S" || nom == "b" || nom == "B" ||
               nom == "f*" || nom == "b*" || nom == "B*") {
        // Lower-case painting operators close the path before they paint; the capitals paint it as
        // it is.
        if (nom == "f" || nom == "s" || nom == "b" || nom == "b*") closepath();
        // Stroke for s and S; a two-character name here ends in a star and means the even-odd
        // rule. Those that fill and stroke count as a fill, since both leave the same outline.
        peint(nom == "s" || nom == "S"     ? Peinture::Trait
              : nom.size() == 2 ? Peinture::RemplirPairImpair
                                : Peinture::Remplir);
    } else if (nom == "n" || nom == "N") {
        g_.chemin = Chemin();
    } else if (nom == "W" || nom == "W*") {
        clip(g_.chemin, nom == "W*");
    } else if (nom == "q") {
        if (gpile_.size() > 10000) throw Abandon{ERR_TROP_COMPLEXE};
        charge(COUT_POINT * g_.chemin.nbPoints());
        // The same saved-state stack as gsave, so "q" and "Q" may be mixed with the full
        // operators.
        gpile_.push_back(g_);
    } else if (nom == "Q") {
        if (!gpile_.empty()) g_ = std::move(gpile_.back()), gpile_.pop_back();
    } else if (nom == "cm") {
        double f = nombreDepile(), e = nombreDepile(), d = nombreDepile(), c = nombreDepile(), b = nombreDepile(),
               a = nombreDepile();
        // Same order as concat: new coordinates go through this matrix first and then through the
        // CTM as it was.
        g_.ctm = g_.ctm.apres(Affine{a, b, c, d, e, f});
    } else if (nom == "g" || nom == "G" || nom == "w" || nom == "j" || nom == "J" || nom == "M" || nom == "i" ||
               nom == "D") {
        // Colours, line settings and the like: the operands are dropped and nothing else happens,
        // as in the branches after it.
        depileN(1);
    } else if (nom == "k" || nom == "K") {
        depileN(4);
    } else if (nom == "rg" || nom == "RG") {
        depileN(3);
    } else if (nom == "d") {
        depileN(2);
    } else {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- operators

void Interprete::operateur(int op, int prof) {
    // Takes user coordinates to page space. The cases below pop their operands in reverse order,
    // and most signal bad input by throwing ErreurPS with those operands gone.
    auto P = [&](double a, double b) { return g_.ctm({a, b}); };
    switch (op) {
    // stack
    case OP_pop: depile(); break;
    case OP_exch: {
        Obj a = depile(), b = depile();
        empile(a);
        empile(b);
        break;
    }
    case OP_dup: empile(sommet()); break;
    case OP_copy: {
        Obj n = sommet();
        if (n.t == T::Num) {
            depile();
            if (n.n < 0 || n.n > double(pile_.size())) throw ErreurPS{};
            // The base is fixed before the first push, and elements are reached by index because
            // pile_ may move as it grows.
            size_t k = size_t(n.n), base = pile_.size() - k;
            charge(k);
            for (size_t i = 0; i < k; ++i) empile(pile_[base + i]);
        } else {
            Obj dest = depile(), src = depile();
            if (dest.t == T::Tableau && src.t == T::Tableau) {
                if (src.a->size() > dest.a->size()) throw ErreurPS{};
                charge(src.a->size());
                // Copies into the existing array, so other references to it see the change;
                // elements beyond the source's length stay as they are.
                std::copy(src.a->begin(), src.a->end(), dest.a->begin());
            } else if (dest.t == T::Dict && src.t == T::Dict) {
                charge(src.d->m.size());
                for (auto& kv : src.d->m) dest.d->m[kv.first] = kv.second;
            } else if (dest.t == T::Chaine && src.t == T::Chaine) {
                charge(src.s->size() / 8);
                *dest.s = *src.s;
            }
            empile(dest);
        }
        break;
    }
    case OP_index: {
        double n = nombreDepile();
        long long k = indice(n, pile_.size());
        if (k < 0) throw ErreurPS{};
        empile(sommet(size_t(k)));
        break;
    }
    case OP_roll: {
        double j = nombreDepile(), n = nombreDepile();
        if (n < 0 || n > double(pile_.size())) throw ErreurPS{};
        size_t k = size_t(n);
        if (k == 0) break;
        charge(k);
        // A positive count moves objects from the top to the bottom of the group: a b c 3 1 roll
        // gives c a b. A negative one becomes its complement: -1 with three objects is 2, giving b
        // c a. Reducing by the size first makes huge counts cost nothing.
        long long s = entier(std::fmod(j, double(k)));
        if (s < 0) s += (long long)k;
        auto deb = pile_.end() - long(k);
        std::rotate(deb, pile_.end() - s, pile_.end());
        break;
    }
    case OP_clear: pile_.clear(); break;
    case OP_count: empile(Obj::num(double(pile_.size()), true)); break;
    case OP_mark:
    case OP_tok_lbrack:
    case OP_tok_ldict: {
        Obj m;
        m.t = T::Marque;
        empile(m);
        break;
    }
    case OP_cleartomark:
        while (!pile_.empty() && pile_.back().t != T::Marque) pile_.pop_back();
        if (pile_.empty()) throw ErreurPS{};
        pile_.pop_back();
        break;
    case OP_counttomark: {
        size_t i = pile_.size();
        while (i > 0 && pile_[i - 1].t != T::Marque) --i;
        if (i == 0) throw ErreurPS{};
        empile(Obj::num(double(pile_.size() - i), true));
        break;
    }
    case OP_tok_rbrack: {
        size_t i = pile_.size();
        while (i > 0 && pile_[i - 1].t != T::Marque) --i;
        if (i == 0) throw ErreurPS{};
        std::vector<Obj> v(pile_.begin() + long(i), pile_.end());
        // Cuts one further than the elements, so that the mark goes too.
        pile_.resize(i - 1);
        empile(tableau(std::move(v)));
        break;
    }
    case OP_tok_rdict: {
        size_t i = pile_.size();
        while (i > 0 && pile_[i - 1].t != T::Marque) --i;
        // Above the mark there must be whole pairs of key and value. A key given twice keeps the
        // later value.
        if (i == 0 || (pile_.size() - i) % 2) throw ErreurPS{};
        charge(pile_.size() - i);
        Obj d;
        d.t = T::Dict;
        d.d = nouveauDict();
        for (size_t k = i; k < pile_.size(); k += 2) d.d->m[cle(pile_[k])] = pile_[k + 1];
        pile_.resize(i - 1);
        empile(d);
        break;
    }
    // arithmetic
    case OP_add:
    case OP_sub:
    case OP_mul: {
        Obj b = depile(), a = depile();
        if (a.t != T::Num || b.t != T::Num) throw ErreurPS{};
        double r = op == OP_add ? a.n + b.n : op == OP_sub ? a.n - b.n : a.n * b.n;
        // An integer result needs two integers and a size below 2^31; beyond that it turns into a
        // real, as PostScript prescribes.
        empile(Obj::num(r, a.entier && b.entier && std::abs(r) < 2147483648.0));
        break;
    }
    case OP_div: {
        double b = nombreDepile(), a = nombreDepile();
        if (b == 0) throw ErreurPS{};
        empile(Obj::num(a / b));
        break;
    }
    case OP_idiv:
    case OP_mod: {
        double b = nombreDepile(), a = nombreDepile();
        // Both operands are cut to whole numbers before the test for zero, so a divisor of 0.5 is
        // an error too. Quotient and remainder go toward zero: -7 2 mod gives -1.
        long long ib = entier(b), ia = entier(a);
        if (ib == 0) throw ErreurPS{};
        empile(Obj::num(double(op == OP_idiv ? ia / ib : ia % ib), true));
        break;
    }
    case OP_neg: {
        Obj a = depile();
        if (a.t != T::Num) throw ErreurPS{};
        a.n = -a.n;
        empile(a);
        break;
    }
    case OP_abs: {
        Obj a = depile();
        if (a.t != T::Num) throw ErreurPS{};
        a.n = std::abs(a.n);
        empile(a);
        break;
    }
    case OP_sqrt: {
        double a = nombreDepile();
        if (a < 0) throw ErreurPS{};
        empile(Obj::num(std::sqrt(a)));
        break;
    }
    case OP_sin: empile(Obj::num(std::sin(nombreDepile() * M_PI / 180))); break;
    case OP_cos: empile(Obj::num(std::cos(nombreDepile() * M_PI / 180))); break;
    case OP_atan: {
        double den = nombreDepile(), num = nombreDepile();
        double a = std::atan2(num, den) * 180 / M_PI;
        // PostScript angles run from 0 to 360: -1 0 atan is -90 for atan2 and becomes 270.
        if (a < 0) a += 360;
        empile(Obj::num(a));
        break;
    }
    case OP_exp: {
        double e = nombreDepile(), b = nombreDepile();
        empile(Obj::num(std::pow(b, e)));
        break;
    }
    case OP_ln:
    case OP_log: {
        double a = nombreDepile();
        if (a <= 0) throw ErreurPS{};
        empile(Obj::num(op == OP_ln ? std::log(a) : std::log10(a)));
        break;
    }
    case OP_round:
    case OP_truncate:
    case OP_floor:
    case OP_ceiling: {
        Obj a = depile();
        if (a.t != T::Num) throw ErreurPS{};
        // Halves are rounded up: 2.5 gives 3 and -2.5 gives -2. The object itself is changed, so a
        // real stays a real even with a whole value, and an integer stays an integer.
        a.n = op == OP_round ? std::floor(a.n + 0.5) : op == OP_truncate ? std::trunc(a.n)
              : op == OP_floor ? std::floor(a.n) : std::ceil(a.n);
        empile(a);
        break;
    }
    case OP_cvi: {
        Obj a = depile();
        double v = a.t == T::Num ? a.n : a.t == T::Chaine ? Val(*a.s) : throw ErreurPS{};
        empile(Obj::num(std::trunc(v), std::abs(v) < 2147483648.0));
        break;
    }
    case OP_cvr: {
        Obj a = depile();
        double v = a.t == T::Num ? a.n : a.t == T::Chaine ? Val(*a.s) : throw ErreurPS{};
        empile(Obj::num(v));
        break;
    }
    // Changes the copy on the stack alone: another reference to the same array keeps its own
    // attribute.
    case OP_cvx: sommet().exec = true; break;
    case OP_cvlit: sommet().exec = false; break;
    // relations
    case OP_eq:
    case OP_ne: {
        Obj b = depile(), a = depile();
        bool e = egaux(a, b, noms_);
        empile(Obj::boo(op == OP_eq ? e : !e));
        break;
    }
    case OP_gt:
    case OP_ge:
    case OP_lt:
    case OP_le: {
        Obj b = depile(), a = depile();
        int c;
        if (a.t == T::Num && b.t == T::Num) c = a.n < b.n ? -1 : a.n > b.n ? 1 : 0;
        else if (a.t == T::Chaine && b.t == T::Chaine) c = a.s->compare(*b.s);
        else throw ErreurPS{};
        bool r = op == OP_gt ? c > 0 : op == OP_ge ? c >= 0 : op == OP_lt ? c < 0 : c <= 0;
        empile(Obj::boo(r));
        break;
    }
    case OP_and_:
    case OP_or_:
    case OP_xor_: {
        Obj b = depile(), a = depile();
        if (a.t == T::Bool && b.t == T::Bool) {
            bool x = a.n != 0, y = b.n != 0;
            empile(Obj::boo(op == OP_and_ ? (x && y) : op == OP_or_ ? (x || y) : (x != y)));
        } else if (a.t == T::Num && b.t == T::Num) {
            long long x = entier(a.n), y = entier(b.n);
            empile(Obj::num(double(op == OP_and_ ? (x & y) : op == OP_or_ ? (x | y) : (x ^ y)), true));
        } else {
            throw ErreurPS{};
        }
        break;
    }
    case OP_not_: {
        Obj a = depile();
        if (a.t == T::Bool) empile(Obj::boo(a.n == 0));
        else if (a.t == T::Num) empile(Obj::num(double(~entier(a.n)), true));
        else throw ErreurPS{};
        break;
    }
    case OP_bitshift: {
        double s = nombreDepile();
        long long v = entier(nombreDepile());
        // Clamped so that the conversion to int is defined. Positive counts shift left and
        // negative ones right: 1 3 bitshift gives 8 and 8 -2 bitshift gives 2; from 62 places on
        // the result is 0.
        int k = int(std::clamp(s, -100.0, 100.0));
        empile(Obj::num(double(k >= 0 ? (k < 62 ? v << k : 0) : (k > -62 ? v >> -k : 0)), true));
        break;
    }
    case OP_true_: empile(Obj::boo(true)); break;
    case OP_false_: empile(Obj::boo(false)); break;
    case OP_null: empile(Obj()); break;
    // control
    case OP_if_: {
        Obj proc = depile();
        // The condition lies under the procedure. It is popped even when false, and the procedure
        // is then simply dropped.
        if (booleen(depile())) execute(proc, prof + 1);
        break;
    }
    case OP_ifelse: {
        Obj non = depile(), oui = depile();
        execute(booleen(depile()) ? oui : non, prof + 1);
        break;
    }
    case OP_for_: {
        Obj proc = depile();
        Obj lim = depile(), inc = depile(), init = depile();
        if (lim.t != T::Num || inc.t != T::Num || init.t != T::Num) throw ErreurPS{};
        bool ent = init.entier && inc.entier;
        // A step of 0 would not reach the limit, so the file is refused at once instead of running
        // its budget out.
        if (inc.n == 0) throw Abandon{ERR_TROP_COMPLEXE};
        try {
            // The sign of the step decides the direction of the test: 0 2 5 runs with 0, 2 and 4.
            // The control value is pushed before each turn and the procedure has to consume it.
            for (double v = init.n; inc.n > 0 ? v <= lim.n : v >= lim.n; v += inc.n) {
                empile(Obj::num(v, ent));
                execute(proc, prof + 1);
            }
        } catch (const SortieBoucle&) {
            charge(COUT_EXCEPTION);
        }
        break;
    }
    case OP_repeat: {
        Obj proc = depile();
        double n = nombreDepile();
        if (n < 0) throw ErreurPS{};
        try {
            // Counted in double, so a huge count needs no conversion; the work budget ends such a
            // loop.
            for (double i = 0; i < n; ++i) execute(proc, prof + 1);
        } catch (const SortieBoucle&) {
            charge(COUT_EXCEPTION);
        }
        break;
    }
    case OP_loop: {
        Obj proc = depile();
        try {
            // Leaves by an exception alone: exit, stop, quit, an error, or the budget running out.
            for (;;) execute(proc, prof + 1);
        } catch (const SortieBoucle&) {
            charge(COUT_EXCEPTION);
        }
        break;
    }
    case OP_exit: throw SortieBoucle{};
    case OP_exec: execute(depile(), prof + 1); break;
    case OP_forall: {
        Obj proc = depile(), x = depile();
        try {
            if (x.t == T::Tableau) {
                // Holds the array while it is walked, in case the procedure drops the last other
                // reference. Its elements may change meanwhile but its length cannot: no operator
                // resizes an array.
                auto a = x.a;
                for (const Obj& e : *a) {
                    empile(e);
                    execute(proc, prof + 1);
                }
            } else if (x.t == T::Dict) {
                auto d = x.d;
                charge(d->m.size());
                // A copy, because the procedure may define or remove keys in this very dictionary,
                // which would invalidate the iterators.
                std::vector<std::pair<uint32_t, Obj>> copie(d->m.begin(), d->m.end());
                for (auto& kv : copie) {
                    empile(Obj::nom(kv.first, false));
                    empile(kv.second);
                    execute(proc, prof + 1);
                }
            } else if (x.t == T::Chaine) {
                charge(x.s->size() / 8);
                // Copied for the same reason: "copy" may replace the contents of the string during
                // the loop.
                std::string s = *x.s;
                for (unsigned char ch : s) {
                    empile(Obj::num(ch, true));
                    execute(proc, prof + 1);
                }
            } else {
                throw ErreurPS{};
            }
        } catch (const SortieBoucle&) {
            charge(COUT_EXCEPTION);
        }
        break;
    }
    case OP_stop: throw Arret{};
    case OP_stopped: {
        Obj proc = depile();
        // Remembered so that an error between begin and end does not leave the dictionaries of the
        // failed procedure in force.
        size_t niveauDicts = dicts_.size();
        try {
            execute(proc, prof + 1);
            empile(Obj::boo(false));
        } catch (const Arret&) {
            charge(COUT_EXCEPTION);
            empile(Obj::boo(true));
        } catch (const ErreurPS&) {
            charge(COUT_EXCEPTION);
            // Done for errors, not for an explicit stop, which leaves the dictionary stack to the
            // program. The operand stack is kept as it is in both cases, with the result on top.
            if (dicts_.size() > niveauDicts) dicts_.resize(niveauDicts);
            empile(Obj::boo(true));
        }
        break;
    }
    case OP_quit: throw Fin{};
    // dictionaries
    case OP_def: {
        Obj v = depile(), k = depile();
        dicts_.back()->m[cle(k)] = v;
        break;
    }
    case OP_dict: {
        // The requested capacity is ignored: dictionaries grow as needed.
        depile();
        Obj d;
        d.t = T::Dict;
        d.d = nouveauDict();
        empile(d);
        break;
    }
    case OP_begin: {
        Obj d = depile();
        if (d.t != T::Dict) throw ErreurPS{};
        if (dicts_.size() > 1000) throw Abandon{ERR_TROP_COMPLEXE};
        dicts_.push_back(d.d);
        break;
    }
    case OP_end:
        // Protects systemdict and userdict at the bottom; def and store count on there being a top
        // dictionary.
        if (dicts_.size() <= 2) throw ErreurPS{};
        dicts_.pop_back();
        break;
    case OP_load: {
        Obj k = depile(), v;
        if (!cherche(cle(k), v)) throw ErreurPS{};
        empile(v);
        break;
    }
    case OP_store: {
        Obj v = depile(), k = depile();
        std::shared_ptr<Dict> ou;
        Obj ancien;
        uint32_t c = cle(k);
        // Replaces the value where the name is defined, but leaves the table of operators alone: a
        // name found there is redefined in the current dictionary and hides the operator.
        if (cherche(c, ancien, &ou) && ou != systeme_) ou->m[c] = v;
        else dicts_.back()->m[c] = v;
        break;
    }
    case OP_where: {
        Obj k = depile(), v;
        std::shared_ptr<Dict> ou;
        if (cherche(cle(k), v, &ou)) {
            Obj d;
            d.t = T::Dict;
            d.d = ou;
            empile(d);
            empile(Obj::boo(true));
        } else {
            empile(Obj::boo(false));
        }
        break;
    }
    case OP_known: {
        Obj k = depile(), d = depile();
        if (d.t != T::Dict) throw ErreurPS{};
        empile(Obj::boo(d.d->m.count(cle(k)) > 0));
        break;
    }
    case OP_undef: {
        Obj k = depile(), d = depile();
        if (d.t == T::Dict) d.d->m.erase(cle(k));
        break;
    }
    // The procedure stays on the stack unchanged; its names are looked up when it runs.
    case OP_bind: break;
    case OP_currentdict:
    case OP_userdict:
    case OP_systemdict:
    case OP_globaldict:
    case OP_statusdict:
    case OP_errordict:
    case OP_fontdirectory:
    case OP_currentpagedevice: {
        Obj d;
        d.t = T::Dict;
        // userdict and globaldict are one and the same. The status, error, font and page device
        // dictionaries are made empty for each call, so what a program puts there is gone at the
        // next.
        d.d = op == OP_currentdict ? dicts_.back() : op == OP_systemdict ? systeme_ : op == OP_userdict || op == OP_globaldict ? utilisateur_ : nouveauDict();
        empile(d);
        break;
    }
    case OP_get: {
        Obj k = depile(), x = depile();
        if (x.t == T::Tableau) {
            if (k.t != T::Num || indice(k.n, x.a->size()) < 0) throw ErreurPS{};
            empile((*x.a)[size_t(k.n)]);
        } else if (x.t == T::Dict) {
            auto it = x.d->m.find(cle(k));
            // A missing key is an error, as programs that guard the access with "stopped" expect.
            if (it == x.d->m.end()) throw ErreurPS{};
            empile(it->second);
        } else if (x.t == T::Chaine) {
            if (k.t != T::Num || indice(k.n, x.s->size()) < 0) throw ErreurPS{};
            // Through unsigned char, so that bytes above 127 come out as 128 to 255 and not as
            // negative numbers.
            empile(Obj::num(static_cast<unsigned char>((*x.s)[size_t(k.n)]), true));
        } else {
            throw ErreurPS{};
        }
        break;
    }
    case OP_put: {
        Obj v = depile(), k = depile(), x = depile();
        if (x.t == T::Tableau) {
            if (k.t != T::Num || indice(k.n, x.a->size()) < 0) throw ErreurPS{};
            (*x.a)[size_t(k.n)] = v;
        } else if (x.t == T::Dict) {
            x.d->m[cle(k)] = v;
        } else if (x.t == T::Chaine) {
            if (k.t != T::Num || indice(k.n, x.s->size()) < 0 || v.t != T::Num) throw ErreurPS{};
            (*x.s)[size_t(k.n)] = char(entier(v.n) & 0xFF);
        } else {
            throw ErreurPS{};
        }
        break;
    }
    case OP_length: {
        Obj x = depile();
        size_t n = x.t == T::Tableau ? x.a->size() : x.t == T::Dict ? x.d->m.size() : x.t == T::Chaine ? x.s->size()
                   : x.t == T::Nom ? noms_[x.id()].size() : throw ErreurPS{};
        empile(Obj::num(double(n), true));
        break;
    }
    case OP_array: {
        double n = nombreDepile();
        // A size beyond the limit refuses the file, before the conversion and the allocation.
        if (n < 0 || n > double(MAX_TABLEAU)) throw Abandon{ERR_TROP_COMPLEXE};
        // Each element is a large object, made now and released later.
        charge(7 * size_t(n));
        empile(tableau(std::vector<Obj>(size_t(n))));
        break;
    }
    case OP_aload: {
        Obj a = depile();
        if (a.t != T::Tableau) throw ErreurPS{};
        charge(a.a->size());
        for (const Obj& e : *a.a) empile(e);
        empile(a);
        break;
    }
    case OP_astore: {
        Obj a = depile();
        if (a.t != T::Tableau || pile_.size() < a.a->size()) throw ErreurPS{};
        charge(a.a->size());
        // Filled from the last element down, since the top of the stack belongs there: 1 2 3 with
        // an array of three gives [1 2 3].
        for (size_t i = a.a->size(); i-- > 0;) (*a.a)[i] = depile();
        empile(a);
        break;
    }
    case OP_getinterval: {
        double n = nombreDepile(), i = nombreDepile();
        Obj x = depile();
        // A negated test, so NaN is refused too, and one that bounds both values before they are
        // converted to sizes below.
        if (!(i >= 0 && n >= 0 && i + n <= double(MAX_TABLEAU))) throw ErreurPS{};
        charge(size_t(n) / 8);
        if (x.t == T::Tableau && size_t(i + n) <= x.a->size())
            empile(tableau(std::vector<Obj>(x.a->begin() + long(i), x.a->begin() + long(i + n)), x.exec));
        else if (x.t == T::Chaine && size_t(i + n) <= x.s->size())
            empile(Obj::chaine(x.s->substr(size_t(i), size_t(n))));
        else
            throw ErreurPS{};
        break;
    }
    case OP_putinterval: {
        Obj src = depile();
        double i = nombreDepile();
        Obj x = depile();
        if (!(i >= 0 && i <= double(MAX_TABLEAU))) throw ErreurPS{};
        charge(src.t == T::Tableau ? src.a->size() : src.t == T::Chaine ? src.s->size() / 8 : 0);
        if (x.t == T::Tableau && src.t == T::Tableau && size_t(i) + src.a->size() <= x.a->size())
            std::copy(src.a->begin(), src.a->end(), x.a->begin() + long(i));
        else if (x.t == T::Chaine && src.t == T::Chaine && size_t(i) + src.s->size() <= x.s->size())
            x.s->replace(size_t(i), src.s->size(), *src.s);
        else
            throw ErreurPS{};
        break;
    }
    case OP_string: {
        double n = nombreDepile();
        if (n < 0 || n > double(MAX_TABLEAU)) throw Abandon{ERR_TROP_COMPLEXE};
        charge(size_t(n) / 8);
        empile(Obj::chaine(std::string(size_t(n), '\0')));
        break;
    }
    case OP_cvs: {
        Obj buf = depile(), x = depile();
        empile(Obj::chaine(texte(x)));
        (void)buf;
        break;
    }
    case OP_cvn: {
        Obj x = depile();
        if (x.t != T::Chaine) throw ErreurPS{};
        charge(x.s->size() / 8);
        empile(Obj::nom(id(*x.s), x.exec));
        break;
    }
    case OP_type: {
        static const char* const types[] = {"nulltype", "integertype", "booleantype", "nametype", "stringtype",
                                            "arraytype", "dicttype", "marktype", "operatortype", "savetype",
                                            "filetype"};
        Obj x = depile();
        const char* n = types[int(x.t)];
        if (x.t == T::Num && !x.entier) n = "realtype";
        empile(Obj::nom(id(n), true));
        break;
    }
    case OP_xcheck: empile(Obj::boo(depile().exec)); break;
    case OP_search:
    case OP_anchorsearch: {
        Obj cherche_ = depile(), s = depile();
        if (s.t != T::Chaine || cherche_.t != T::Chaine) throw ErreurPS{};
        charge(s.s->size() / 8);
        size_t k = s.s->find(*cherche_.s);
        if (op == OP_anchorsearch && k != 0) k = std::string::npos;
        if (k == std::string::npos) {
            empile(s);
            empile(Obj::boo(false));
        } else if (op == OP_search) {
            // Pushed bottom to top: what follows the match, the match, what comes before, then
            // true. (ab=cd) (=) search leaves (cd) (=) (ab) true. Without a match the string comes
            // back with false.
            empile(Obj::chaine(s.s->substr(k + cherche_.s->size())));
            empile(Obj::chaine(*cherche_.s));
            empile(Obj::chaine(s.s->substr(0, k)));
            empile(Obj::boo(true));
        } else {
            // The match is at the very start, so there is no part before it to push.
            empile(Obj::chaine(s.s->substr(cherche_.s->size())));
            empile(Obj::chaine(*cherche_.s));
            empile(Obj::boo(true));
        }
        break;
    }
    case OP_token: {
        depile();
        empile(Obj::boo(false));
        break;
    }
    case OP_countdictstack: empile(Obj::num(double(dicts_.size()), true)); break;
    case OP_cleardictstack: dicts_.resize(2); break;
    case OP_currentpacking:
    case OP_currentglobal: empile(Obj::boo(false)); break;
    // paths
    case OP_newpath:
        g_.chemin = Chemin();
        break;
    case OP_moveto: {
        double y = nombreDepile(), x = nombreDepile();
        moveto(P(x, y));
        break;
    }
    case OP_lineto: {
        double y = nombreDepile(), x = nombreDepile();
        lineto(P(x, y));
        break;
    }
    case OP_curveto: {
        double y3 = nombreDepile(), x3 = nombreDepile(), y2 = nombreDepile(), x2 = nombreDepile(),
               y1 = nombreDepile(), x1 = nombreDepile();
        curveto(P(x1, y1), P(x2, y2), P(x3, y3));
        break;
    }
    case OP_rmoveto:
    case OP_rlineto: {
        double dy = nombreDepile(), dx = nombreDepile();
        if (!g_.chemin.courant) throw ErreurPS{};
        // A relative move is a direction: it goes through the linear part of the CTM only. The
        // current point already contains the translation, which must not be added twice.
        P2 d = g_.ctm.lineaire({dx, dy});
        P2 q{g_.chemin.pc.x + d.x, g_.chemin.pc.y + d.y};
        if (op == OP_rmoveto) moveto(q);
        else lineto(q);
        break;
    }
    case OP_rcurveto: {
        double y3 = nombreDepile(), x3 = nombreDepile(), y2 = nombreDepile(), x2 = nombreDepile(),
               y1 = nombreDepile(), x1 = nombreDepile();
        if (!g_.chemin.courant) throw ErreurPS{};
        // A copy of the starting point: all three points of the curve are relative to it, not to
        // one another.
        P2 o = g_.chemin.pc;
        auto R = [&](double a, double b) {
            P2 d = g_.ctm.lineaire({a, b});
            return P2{o.x + d.x, o.y + d.y};
        };
        curveto(R(x1, y1), R(x2, y2), R(x3, y3));
        break;
    }
    case OP_closepath: closepath(); break;
    case OP_arc:
    case OP_arcn: {
        double a2 = nombreDepile(), a1 = nombreDepile(), r = nombreDepile(), y = nombreDepile(), x = nombreDepile();
        arc(x, y, r, a1, a2, op == OP_arcn);
        break;
    }
    case OP_arct:
    case OP_arcto: {
        double r = nombreDepile(), y2 = nombreDepile(), x2 = nombreDepile(), y1 = nombreDepile(), x1 = nombreDepile();
        P2 p0 = pcUtilisateur();
        // Arc of radius r tangent to p0-p1 and p1-p2.
        double ux = p0.x - x1, uy = p0.y - y1, vx = x2 - x1, vy = y2 - y1;
        double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
        P2 t1{x1, y1}, t2{x1, y1};
        if (lu > 0 && lv > 0) {
            ux /= lu, uy /= lu, vx /= lv, vy /= lv;
            double cosA = ux * vx + uy * vy;
            double demi = std::acos(std::clamp(cosA, -1.0, 1.0)) / 2;
            // An angle of 0 or 180 degrees at the corner has no tangent arc, and the tangent or
            // the bisector below would degenerate; a plain line to the corner is drawn.
            if (demi > 1e-9 && std::abs(demi - M_PI / 2) > 1e-9) {
                // Half the corner's angle gives the distance from corner to tangent points. From
                // (0,0) round (10,0) towards (10,10) with radius 2, the half angle is 45 degrees,
                // the distance 2, the tangent points (8,0) and (10,2), and the centre (8,2).
                double dist = r / std::tan(demi);
                t1 = {x1 + ux * dist, y1 + uy * dist};
                t2 = {x1 + vx * dist, y1 + vy * dist};
                double bx = ux + vx, by = uy + vy, lb = std::hypot(bx, by);
                double dc = r / std::sin(demi);
                P2 c{x1 + bx / lb * dc, y1 + by / lb * dc};
                double a1 = std::atan2(t1.y - c.y, t1.x - c.x) * 180 / M_PI;
                double a2 = std::atan2(t2.y - c.y, t2.x - c.x) * 180 / M_PI;
                // The sign of the cross product tells which way the path turns. In the example it
                // is -1, so the arc runs counter-clockwise, from -90 to 0 degrees. arc() itself
                // draws the line that leads to the first tangent point.
                bool horaire = (ux * vy - uy * vx) > 0;
                arc(c.x, c.y, r, a1, a2, horaire);
            } else {
                lineto(P(x1, y1));
            }
        } else {
            lineto(P(x1, y1));
        }
        // arcto also returns the two tangent points in user space; when no arc was possible both
        // are the corner.
        if (op == OP_arcto) {
            empile(Obj::num(t1.x));
            empile(Obj::num(t1.y));
            empile(Obj::num(t2.x));
            empile(Obj::num(t2.y));
        }
        break;
    }
    case OP_currentpoint: {
        P2 u = pcUtilisateur();
        empile(Obj::num(u.x));
        empile(Obj::num(u.y));
        break;
    }
    case OP_rectfill:
    case OP_rectstroke:
    case OP_rectclip:
        // rectstroke may carry a matrix for the pen on top, which is dropped. It is told from an
        // array of rectangles by what lies beneath: another non-number, or, on the next line, the
        // four numbers x y w h.
        if (op == OP_rectstroke && estMatrice(sommet()) && pile_.size() >= 2 && sommet(1).t != T::Num) depile();
        else if (op == OP_rectstroke && estMatrice(sommet()) && pile_.size() >= 5 && sommet(4).t == T::Num) depile();
        rectangles(op == OP_rectstroke ? Peinture::Trait : Peinture::Remplir, op == OP_rectclip);
        break;
    case OP_stroke: peint(Peinture::Trait); break;
    case OP_fill: peint(Peinture::Remplir); break;
    case OP_eofill: peint(Peinture::RemplirPairImpair); break;
    case OP_clip:
    case OP_eoclip: clip(g_.chemin, op == OP_eoclip); break;
    case OP_initclip: g_.decoupe.reset(); break;
    case OP_shfill: {
        depile();
        // The visible part of a gradient is the clip itself, so its outline is the shape. Going
        // through prend() means that a second gradient in the same clip adds nothing.
        peintDecoupe(cheminDecoupe());
        break;
    }
    case OP_clippath:
        charge(g_.decoupe ? nbPoints(g_.decoupe->contours) : 1);
        g_.chemin = cheminDecoupe();
        break;
    // Curves are flattened as they are added to the path, so nothing is left to do.
    case OP_flattenpath: break;
    case OP_pathbbox: {
        charge(g_.chemin.nbPoints());
        bool premier = true;
        P2 a{}, b{};
        // Each point is taken back to user space before the minimum is sought; under a rotation
        // the box of the page would be a different one. A CTM without an inverse leaves page
        // coordinates.
        Affine inv = g_.ctm.inversible() ? g_.ctm.inverse() : Affine{};
        for (const auto& s : g_.chemin.sc)
            for (const P2& q : s.pts) {
                P2 u = inv(q);
                if (premier) a = b = u, premier = false;
                a.x = std::min(a.x, u.x), a.y = std::min(a.y, u.y), b.x = std::max(b.x, u.x), b.y = std::max(b.y, u.y);
            }
        if (premier) throw ErreurPS{};
        empile(Obj::num(a.x)), empile(Obj::num(a.y)), empile(Obj::num(b.x)), empile(Obj::num(b.y));
        break;
    }
    // graphics state
    case OP_gsave:
        // Limits the number of saved states. Their size is paid for by the point on the next line,
        // since a copy of the state includes the path.
        if (gpile_.size() > 10000) throw Abandon{ERR_TROP_COMPLEXE};
        charge(COUT_POINT * g_.chemin.nbPoints());
        gpile_.push_back(g_);
        break;
    case OP_grestore:
        // An extra grestore is ignored, as PostScript does when nothing was saved.
        if (!gpile_.empty()) g_ = std::move(gpile_.back()), gpile_.pop_back();
        break;
    case OP_grestoreall:
        // Goes back to the oldest saved state at once and drops the rest.
        if (!gpile_.empty()) g_ = std::move(gpile_.front()), gpile_.clear();
        break;
    case OP_save: {
        if (gpile_.size() > 10000) throw Abandon{ERR_TROP_COMPLEXE};
        charge(COUT_POINT * g_.chemin.nbPoints());
        gpile_.push_back(g_);
        Obj s;
        s.t = T::Sauvegarde;
        // The depth just after the push, so the saved state is at index n - 1.
        s.n = double(gpile_.size());
        empile(s);
        break;
    }
    case OP_restore: {
        Obj s = depile();
        if (s.t != T::Sauvegarde) throw ErreurPS{};
        size_t niveau = size_t(s.n);
        // Brings back the state of this save and drops it with those saved after it. A save object
        // whose level is gone has no effect. Only the graphics state comes back.
        if (niveau >= 1 && niveau <= gpile_.size()) {
            g_ = std::move(gpile_[niveau - 1]);
            gpile_.resize(niveau - 1);
        }
        break;
    }
    // matrices
    case OP_translate:
    case OP_scale:
    case OP_rotate: {
        Obj m;
        // With a matrix on top these operators write their result into it and leave the CTM alone;
        // without one they change the CTM.
        bool avecMatrice = estMatrice(sommet());
        if (avecMatrice) m = depile();
        Affine t;
        if (op == OP_rotate) {
            t = Affine::rotation(nombreDepile() * M_PI / 180);
        } else {
            double y = nombreDepile(), x = nombreDepile();
            t = op == OP_translate ? Affine::translation(x, y) : Affine::echelle(x, y);
        }
        if (avecMatrice) empile(versMatrice(t, m));
        else g_.ctm = g_.ctm.apres(t);
        break;
    }
    case OP_concat: g_.ctm = g_.ctm.apres(matrice(depile())); break;
    case OP_matrix: empile(versMatrice(Affine{})); break;
    case OP_identmatrix:
    // The default matrix is the identity, as the interpreter works straight in points; initmatrix
    // relies on the same choice.
    case OP_defaultmatrix: empile(versMatrice(Affine{}, depile())); break;
    case OP_currentmatrix: empile(versMatrice(g_.ctm, depile())); break;
    case OP_setmatrix: g_.ctm = matrice(depile()); break;
    case OP_initmatrix: g_.ctm = Affine{}; break;
    case OP_initgraphics:
        g_ = EtatGraphique();
        break;
    case OP_concatmatrix: {
        Obj m3 = depile();
        Affine b = matrice(depile()), a = matrice(depile());
        // Coordinates go through the first matrix and then the second, the order that concat uses
        // with the CTM as the second.
        empile(versMatrice(b.apres(a), m3));
        break;
    }
    case OP_invertmatrix: {
        Obj m2 = depile();
        Affine a = matrice(depile());
        if (!a.inversible()) throw ErreurPS{};
        empile(versMatrice(a.inverse(), m2));
        break;
    }
    case OP_transform:
    case OP_itransform:
    case OP_dtransform:
    case OP_idtransform: {
        Affine m = g_.ctm;
        // An optional matrix on top takes the place of the CTM for this one conversion.
        if (estMatrice(sommet())) m = matrice(depile());
        double y = nombreDepile(), x = nombreDepile();
        if (op == OP_itransform || op == OP_idtransform) {
            if (!m.inversible()) throw ErreurPS{};
            m = m.inverse();
        }
        // The d forms convert distances, so the translation is left out.
        P2 r = (op == OP_transform || op == OP_itransform) ? m({x, y}) : m.lineaire({x, y});
        empile(Obj::num(r.x));
        empile(Obj::num(r.y));
        break;
    }
    // text and images: read and dropped
    case OP_findfont:
    case OP_currentfont: {
        if (op == OP_findfont) depile();
        Obj d;
        d.t = T::Dict;
        d.d = nouveauDict();
        // Enough of a font for programs that look up its matrix before they scale or show text.
        d.d->m[id("FontMatrix")] = versMatrice(Affine{0.001, 0, 0, 0.001, 0, 0});
        empile(d);
        break;
    }
    case OP_scalefont:
    // Pops the scale or matrix and leaves the font dictionary beneath as the result.
    case OP_makefont: depile(); break;
    case OP_setfont: depile(); break;
    case OP_selectfont: depileN(2); break;
    case OP_definefont: {
        Obj f = depile();
        depile();
        empile(f);
        break;
    }
    case OP_show:
    case OP_glyphshow: depile(); break;
    case OP_ashow: depileN(3); break;
    case OP_widthshow: depileN(4); break;
    case OP_awidthshow: depileN(6); break;
    case OP_kshow:
    case OP_xshow:
    case OP_yshow:
    case OP_xyshow:
    case OP_charpath: depileN(2); break;
    case OP_stringwidth:
        depile();
        // Text has no width here, so layouts computed from it do not advance.
        empile(Obj::num(0));
        empile(Obj::num(0));
        break;
    case OP_image:
    case OP_imagemask:
    case OP_colorimage: image(op); break;
    case OP_setcolor:
        // The number of components depends on the colour space, which is not followed, so up to
        // four numbers are taken and anything else is left.
        for (int i = 0; i < 4 && !pile_.empty() && pile_.back().t == T::Num; ++i) pile_.pop_back();
        break;
    case OP_currentgray:
    case OP_currentlinewidth:
    // Settings are not kept, so fixed answers are given; the same goes for the colours below.
    case OP_currentflat: empile(Obj::num(op == OP_currentflat ? 1 : 0)); break;
    case OP_currentrgbcolor:
        for (int i = 0; i < 3; ++i) empile(Obj::num(0));
        break;
    case OP_currentcmykcolor:
        for (int i = 0; i < 4; ++i) empile(Obj::num(0));
        break;
    case OP_currentdash:
        empile(tableau({}));
        empile(Obj::num(0));
        break;
    case OP_version: empile(Obj::chaine("3010")); break;
    case OP_languagelevel: empile(Obj::num(2, true)); break;
    case OP_realtime: empile(Obj::num(0, true)); break;
    case OP_vmstatus:
        for (int i = 0; i < 3; ++i) empile(Obj::num(0, true));
        break;
    // A constant, like the clock above: the same file gives the same drawing each time it is read.
    case OP_rand: empile(Obj::num(4, true)); break;
    case OP_srand: depile(); break;
    case OP_currentfile: {
        Obj f;
        f.t = T::Fichier;
        f.n = BRUT;
        // The empty string is there for its address only: a fresh one for each currentfile, by
        // which imageDict() tells whether two sources are the same.
        f.s = std::make_shared<std::string>();
        empile(f);
        break;
    }
    case OP_filter: {
        // data source, optional parameters, filter name
        Obj nom = depile();
        const std::string n = nom.t == T::Nom || nom.t == T::Chaine ? texte(nom) : std::string();
        // This filter may take two more operands, a count and an end string, above its source.
        if (n == "SubFileDecode" && !(pile_.size() >= 1 && pile_.back().t == T::Dict)) depileN(2);
        if (!pile_.empty() && pile_.back().t == T::Dict) depile();
        empile(filtre(depile(), n));
        break;
    }
    case OP_status:
        depile();
        empile(Obj::boo(false));
        break;
    case OP_readstring:
    case OP_readhexstring:
    case OP_readline: {
        Obj s = depile();
        depile();
        empile(s);
        // Nothing is read: the program is told that the end of the file was reached, so a loop
        // that reads until false ends at once.
        empile(Obj::boo(false));
        break;
    }
    case OP_findresource: {
        depileN(2);
        Obj d;
        d.t = T::Dict;
        d.d = nouveauDict();
        empile(d);
        break;
    }
    case OP_defineresource: {
        depile();
        Obj inst = depile();
        depile();
        empile(inst);
        break;
    }
    case OP_resourcestatus:
        depileN(2);
        empile(Obj::boo(false));
        break;
    case OP_setpagedevice: depile(); break;
    case OP_nop0: break;
    case OP_pop1: depileN(1); break;
    case OP_pop2: depileN(2); break;
    case OP_pop3: depileN(3); break;
    case OP_pop4: depileN(4); break;
    case OP_pop5: depileN(5); break;
    case OP_pop6: depileN(6); break;
    default: break;
    }
}

// ---------------------------------------------------------------- image data

Obj Interprete::filtre(const Obj& source, const std::string& nom) {
    // A string or a procedure as the source: nothing in the file to skip.
    if (source.t != T::Fichier) return Obj();
    // A filter on a filter: the one nearest the file decides where the data ends, so its object
    // goes back unchanged, block mark included.
    if (source.n != double(BRUT)) return source;
    Obj f = source;
    f.n = nom == "ASCII85Decode"     ? ASCII85
          : nom == "ASCIIHexDecode"  ? ASCIIHEX
          : nom == "RunLengthDecode" ? RUNLENGTH
          : nom == "FlateDecode"     ? FLATE
                                     : AUTRE_CODAGE;
    // A new mark, as each filter put directly on the file reads a block of its own.
    f.s = std::make_shared<std::string>();
    return f;
}

// Bytes of the samples of an image, or -1 when they cannot be known.
double octetsImage(const Obj& l, const Obj& h, double bits, double composantes) {
    if (l.t != T::Num || h.t != T::Num) return -1;
    // Rows are padded to whole bytes: 10 samples of 1 bit take 2 bytes, so 4 rows take 8 and not
    // 5.
    double v = std::ceil(l.n * composantes * bits / 8) * h.n;
    return std::isfinite(v) && v >= 0 ? v : -1;
}

void Interprete::image(int op) {
    // A bitmap fills the unit square of user space.
    Chemin cadre;
    cadre.sc.push_back({{g_.ctm({0, 0}), g_.ctm({1, 0}), g_.ctm({1, 1}), g_.ctm({0, 1})}, true});
    for (const P2& p : cadre.sc[0].pts)
        if (!(std::abs(p.x) <= LIMITE_POINTS && std::abs(p.y) <= LIMITE_POINTS)) cadre.horsLimites = true;
    if (!pile_.empty() && pile_.back().t == T::Dict) {
        Obj d = depile();
        imageDict(d);
        peintDecoupe(cadre);
        return;
    }
    // width height bits|invert matrix source(s) [multi components]
    const size_t n = pile_.size();
    // Operands by depth, 0 on top, without popping; a missing one reads as null, which ends in an
    // unknown length and not in an error.
    auto x = [&](size_t k) { return n > k ? pile_[n - 1 - k] : Obj(); };
    size_t sources = 1, k = 0;
    double composantes = 1;
    if (op == OP_colorimage) {
        Obj nc = x(0), multi = x(1);
        // colorimage has two more operands above its sources: the number of components, and
        // whether each has its own source.
        composantes = nc.t == T::Num ? std::clamp(nc.n, 1.0, 4.0) : 1;
        if (multi.t == T::Bool && multi.n != 0) sources = size_t(composantes);
        k = 2;
    }
    // The sources in their order, taken before the operands leave the stack.
    std::vector<Obj> donnees;
    // Deepest first, the order in which the blocks follow one another in the file.
    for (size_t i = 0; i < sources; ++i) donnees.push_back(x(k + sources - 1 - i));
    // The matrix lies just under the sources and is not needed. For a plain image the depths are:
    // source 0, matrix 1, bits 2, height 3, width 4, so five operands are dropped.
    Obj bits = x(k + sources + 1), h = x(k + sources + 2), l = x(k + sources + 3);
    depileN(k + sources + 4);
    // For imagemask this operand is a boolean, and a mask has one bit per sample.
    double b = op == OP_imagemask ? 1 : bits.t == T::Num ? bits.n : -1;
    // Separate sources of a multi-source image each read their own length.
    double octets = b > 0 ? octetsImage(l, h, b, sources > 1 ? 1 : composantes) : -1;
    // Moves p_ past the data now, before the scanner goes on, or the samples would be run as
    // PostScript.
    for (const Obj& source : donnees) passeDonnees(source, octets);
    peintDecoupe(cadre);
}

void Interprete::imageDict(const Obj& d) {
    // Gives null for a missing key or for something that is no dictionary, so lookups can be
    // chained without tests.
    auto champ = [&](const Obj& dict, const char* cle) {
        if (dict.t != T::Dict) return Obj();
        auto it = dict.d->m.find(id(cle));
        return it == dict.d->m.end() ? Obj() : it->second;
    };
    auto octets = [&](const Obj& dict) {
        Obj bits = champ(dict, "BitsPerComponent"), decode = champ(dict, "Decode");
        double b = bits.t == T::Num ? bits.n : 1;
        // Decode has two numbers per component: [0 1 0 1 0 1] means 3. Without it one component is
        // assumed.
        double c = decode.t == T::Tableau && decode.a->size() >= 2 ? double(decode.a->size() / 2) : 1;
        return b > 0 ? octetsImage(champ(dict, "Width"), champ(dict, "Height"), b, c) : -1;
    };
    Obj type = champ(d, "ImageType");
    if (type.t == T::Num && type.n == 3) {
        // Image and mask: each may read its own block of the file.
        Obj image = champ(champ(d, "DataDict"), "DataSource"), masque = champ(champ(d, "MaskDict"), "DataSource");
        // With no length given, data is skipped where the encoding marks its own end; raw data
        // stays where it is.
        passeDonnees(image, -1);
        // Image and mask interleaved in one source share the block mark, and that block must be
        // skipped once only.
        if (masque.t != T::Fichier || masque.s != image.s) passeDonnees(masque, -1);
        return;
    }
    passeDonnees(champ(d, "DataSource"), octets(d));
}

void Interprete::passeDonnees(const Obj& source, double octets) {
    if (source.t == T::Fichier) {
        // Raw data needs the computed length; the encodings each find their end in the data. For
        // an unknown encoding nothing is skipped.
        switch (int(source.n)) {
        case BRUT: passeOctets(octets); break;
        case ASCII85: passeJusqua("~>"); break;
        case ASCIIHEX: passeJusqua(">"); break;
        case RUNLENGTH: passeRunLength(); break;
        case FLATE: passeFlate(); break;
        default: break;
        }
        return;
    }
    // A procedure that reads the file: {currentfile string readhexstring pop}.
    if (source.t != T::Tableau || octets < 0) return;
    // The procedure is inspected and not run: if it names both currentfile and a reading operator,
    // the whole length is skipped in one go. Names are looked up, so a file's own short name for
    // an operator is recognised too.
    bool fichier = false;
    int lecture = -1;
    for (const Obj& o : *source.a) {
        int op = o.t == T::Op ? int(o.n) : -1;
        if (o.t == T::Nom) {
            Obj v;
            if (cherche(o.id(), v) && v.t == T::Op) op = int(v.n);
        }
        if (op == OP_currentfile) fichier = true;
        else if (op == OP_readhexstring || op == OP_readstring) lecture = op;
    }
    if (!fichier || lecture < 0) return;
    if (lecture == OP_readhexstring) passeHex(octets);
    else passeOctets(octets);
}

// The one blank that ends the operator's name before the data (CR LF counts
// as one).
void Interprete::passeUnBlanc() {
    if (p_ >= fin_) return;
    if (*p_ == '\r') {
        ++p_;
        if (p_ < fin_ && *p_ == '\n') ++p_;
    } else if (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\f' || *p_ == '\0') {
        ++p_;
    }
}

void Interprete::passeOctets(double octets) {
    // An unknown length: skipping a guess could swallow drawing operators.
    if (octets < 0) return;
    passeUnBlanc();
    // Compared as doubles, before the conversion, so that a huge length from the operands cannot
    // overflow the pointer.
    if (octets > double(fin_ - p_)) {
        tronque_ = true;
        p_ = fin_;
        return;
    }
    p_ += size_t(octets);
}

void Interprete::passeJusqua(std::string_view fin) {
    const char* f = static_cast<const char*>(memmem(p_, size_t(fin_ - p_), fin.data(), fin.size()));
    if (!f) {
        tronque_ = true;
        p_ = fin_;
        return;
    }
    p_ = f + fin.size();
}

void Interprete::passeHex(double octets) {
    // Two digits per byte. Blanks and line breaks between them are passed over without being
    // counted.
    double chiffres = 2 * octets;
    while (chiffres > 0 && p_ < fin_) {
        if (std::isxdigit(static_cast<unsigned char>(*p_))) --chiffres;
        ++p_;
    }
    if (chiffres > 0) tronque_ = true;
}

void Interprete::passeRunLength() {
    passeUnBlanc();
    while (p_ < fin_) {
        // Below 128 the byte announces that many plus one literal bytes: 4 is followed by 5. Above
        // 128 it announces one byte to repeat, so one is skipped. 128 itself ends the data.
        unsigned longueur = static_cast<unsigned char>(*p_++);
        if (longueur == 128) return;
        size_t n = longueur < 128 ? longueur + 1 : 1;
        if (n > size_t(fin_ - p_)) break;
        p_ += n;
    }
    tronque_ = true;
    p_ = fin_;
}

void Interprete::passeFlate() {
    passeUnBlanc();
    // Unpacks into a buffer that is thrown away: a Flate stream has no length in front, so
    // inflating it is the way to find its last byte.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw Abandon{ERR_CORROMPU};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(p_));
    z.avail_in = uInt(std::min<size_t>(size_t(fin_ - p_), std::numeric_limits<uInt>::max()));
    unsigned char tampon[16384];
    int r;
    do {
        z.next_out = tampon;
        z.avail_out = sizeof tampon;
        r = inflate(&z, Z_NO_FLUSH);
        // A few bytes that would unpack into gigabytes: no drawing of ours.
        if (z.total_out > (uLong(1) << 32) || travail_ + z.total_out / OCTETS_PAR_UNITE > maxTravail_) r = Z_MEM_ERROR;
    } while (r == Z_OK);
    // zlib leaves next_in on the first byte it did not use, which is where the PostScript goes on.
    const char* suite = reinterpret_cast<const char*>(z.next_in);
    // Added directly and not through charge(), which could throw before inflateEnd() has released
    // zlib's memory. The next charge() sees the new total.
    travail_ += z.total_out / OCTETS_PAR_UNITE;
    inflateEnd(&z);
    if (r == Z_STREAM_END) {
        // Input used up before the stream's end means a file cut short, tested next; another
        // result is damage or too much work.
        p_ = suite;
    } else if (r == Z_BUF_ERROR && suite == fin_) {
        tronque_ = true;
        p_ = fin_;
    } else {
        // Damaged data: where the PostScript starts again is unknown.
        throw Abandon{r == Z_MEM_ERROR ? ERR_TROP_COMPLEXE : ERR_CORROMPU};
    }
}

int32_t Interprete::lit() {
    // The signature "%!" has to come first, blanks aside; other files are refused before a single
    // object is run.
    std::string_view debut = sansBlancs(t_.substr(0, std::min<size_t>(t_.size(), 64)));
    if (debut.substr(0, 2) != "%!") return ERR_CORROMPU;
    // The first line of an encapsulated file announces EPSF. The check for a missing trailer below
    // applies to such files alone.
    bool epsf = t_.substr(0, std::min<size_t>(t_.size(), 200)).find("EPSF") != std::string_view::npos;
    try {
        Obj o;
        // Scanning and running alternate object by object. Reading ahead would break both //
        // names, which need earlier definitions, and images, whose data starts right after their
        // operator.
        while (scanne(o)) {
            if (corrompu_ && erreurs_ > 1000) break;
            // Cleared before each object, and set again only if an executable name ran through
            // without an exception.
            finPropre_ = false;
            try {
                // Top-level procedures are pushed, everything else runs.
                if (o.t == T::Tableau) empile(o);
                else execute(o, 0);
                finPropre_ = o.t == T::Nom && o.exec;
            } catch (const ErreurPS&) {
                // An error costs the object that caused it and reading goes on, since a file may
                // fail on one unsupported detail and still hold its drawing.
                ++erreurs_;
            } catch (const SortieBoucle&) {
                ++erreurs_;
            } catch (const Arret&) {
                ++erreurs_;
            }
            if (erreurs_ > MAX_ERREURS) return ERR_CORROMPU;
        }
    } catch (const Fin&) {
    } catch (const Abandon& a) {
        return a.code;
    }
    if (tronque_) return ERR_TRONQUE;
    // A DSC file cut short has lost its trailer; one without a trailer is
    // whole when it ends on an operator that ran, with nothing left open:
    // no path unpainted, no array or dictionary begun.
    if (epsf && !eof_ && !trailer_) {
        // Judged after the last object: a path begun and not painted, or a mark left on the stack,
        // means the text stopped in the middle of something.
        bool ouvert = !g_.chemin.sc.empty();
        for (const Obj& x : pile_) ouvert = ouvert || x.t == T::Marque;
        if (!finPropre_ || ouvert) return ERR_TRONQUE;
    }
    // From points to millimetres, for the whole drawing at once. It is reached on success only;
    // after an error the drawing may hold polygons still in points.
    d_.echelle(MM_PAR_POINT);
    return 0;
}

double Val(const std::string& s) {
    double v = 0;
    std::string_view w = sansBlancs(s);
    nombre(w, v);
    return v;
}

}  // namespace

int32_t lireEps(std::string_view t, Dessin& d) {
    // DOS EPS: a binary header gives where the PostScript part lies.
    if (t.size() >= 12 && static_cast<unsigned char>(t[0]) == 0xC5 && static_cast<unsigned char>(t[1]) == 0xD0 &&
        static_cast<unsigned char>(t[2]) == 0xD3 && static_cast<unsigned char>(t[3]) == 0xC6) {
        // Little-endian 32-bit numbers: the bytes 1E 00 00 00 give 30. Offset 4 holds the start of
        // the PostScript part and offset 8 its length.
        auto u32 = [&](size_t k) {
            return uint32_t(static_cast<unsigned char>(t[k])) | uint32_t(static_cast<unsigned char>(t[k + 1])) << 8 |
                   uint32_t(static_cast<unsigned char>(t[k + 2])) << 16 |
                   uint32_t(static_cast<unsigned char>(t[k + 3])) << 24;
        };
        size_t debut = u32(4), longueur = u32(8);
        // The start is tested first, so the subtraction cannot wrap; adding the two numbers
        // instead would need care about overflow.
        if (debut > t.size() || longueur > t.size() - debut) return ERR_TRONQUE;
        t = t.substr(debut, longueur);
    }
    auto l = std::make_unique<Interprete>(t, d);
    return l->lit();
}

}  // namespace Mekadra::Interne
