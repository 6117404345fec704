#include "core/Drawing.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "core/DrawingIndex.h"
#include "core/SequenceAttributes.h"

std::vector<PointTrace> TraceInitial;
int32_t NbPoints = 0;
float PointSelX = 0.0f;
float PointSelY = 0.0f;

namespace {

// The index of the runs. It remembers the storage, size and count it was built
// for, so that a new or resized array is noticed without being told.
struct IndexPlages {
    bool valide = false;
    const PointTrace* donnees = nullptr;
    size_t taille = 0;
    int32_t nb = 0;
    std::vector<Module_Sequence::Plage> plages;
    std::unordered_map<uint32_t, int32_t> premiere;  // code -> position in plages of its first run
};

IndexPlages& Index() {
    static IndexPlages index;
    return index;
}

// Points that the lookups see: the array while it holds NbPoints elements.
int32_t NbUtiles() {
    return std::clamp<int64_t>(NbPoints, 0, static_cast<int64_t>(TraceInitial.size()));
}

void Reconstruire() {
    IndexPlages& ix = Index();
    ix.plages.clear();
    ix.premiere.clear();
    const int32_t n = NbUtiles();
    int32_t i = 0;
    while (i < n) {
        const Code2 c = TraceInitial[i].CodeSequence;
        int32_t j = i + 1;
        while (j < n && TraceInitial[j].CodeSequence == c) ++j;
        ix.premiere.try_emplace(c.key(), static_cast<int32_t>(ix.plages.size()));
        ix.plages.push_back({i, j - i, c});
        i = j;
    }
    ix.donnees = TraceInitial.data();
    ix.taille = TraceInitial.size();
    ix.nb = NbPoints;
    ix.valide = true;
}

IndexPlages& IndexAJour() {
    IndexPlages& ix = Index();
    if (!ix.valide || ix.donnees != TraceInitial.data() || ix.taille != TraceInitial.size() || ix.nb != NbPoints)
        Reconstruire();
    return ix;
}

// The run still starts where the index says and still carries its code.
bool PlageIntacte(const Module_Sequence::Plage& p) {
    const int32_t n = NbUtiles();
    if (p.debut < 0 || p.longueur <= 0 || p.debut + p.longueur > n) return false;
    if (TraceInitial[p.debut].CodeSequence != p.code) return false;
    if (p.debut > 0 && TraceInitial[p.debut - 1].CodeSequence == p.code) return false;
    if (TraceInitial[p.debut + p.longueur - 1].CodeSequence != p.code) return false;
    return p.debut + p.longueur == n || TraceInitial[p.debut + p.longueur].CodeSequence != p.code;
}

// Position in plages of the run that holds point i, or -1.
int32_t PlageDuPoint(const IndexPlages& ix, int32_t i) {
    auto it = std::upper_bound(ix.plages.begin(), ix.plages.end(), i,
                               [](int32_t v, const Module_Sequence::Plage& p) { return v < p.debut; });
    if (it == ix.plages.begin()) return -1;
    --it;
    if (i >= it->debut + it->longueur) return -1;
    return static_cast<int32_t>(it - ix.plages.begin());
}

// Windows-1252 bytes 0x80-0x9F as Unicode; 0 where the code page has no character.
constexpr char16_t kCp1252Haut[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

char16_t DepuisOctet(int b) {
    if (b >= 0x80 && b < 0xA0) return kCp1252Haut[b - 0x80];
    return static_cast<char16_t>(b);
}

// The Windows-1252 byte of a character, -1 when the code page has none.
int VersOctet(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (int i = 0; i < 32; ++i)
        if (kCp1252Haut[i] != 0 && kCp1252Haut[i] == c) return 0x80 + i;
    return -1;
}

// Characters a generated code may hold: visible Windows-1252 characters but
// the comma (a project file reads "," as "."), no-break space and soft hyphen.
bool OctetPermis(int b) {
    if (b <= 0x20 || b == 0x7F || b == ',' || b == 0xA0 || b == 0xAD) return false;
    if (b > 0xFF) return false;
    return DepuisOctet(b) != 0;
}

// The next permitted character after c; 0 when none is left.
char16_t CaractereSuivant(char16_t c) {
    int b = VersOctet(c);
    if (b < 0) return 0;
    for (++b; b <= 0xFF; ++b)
        if (OctetPermis(b)) return DepuisOctet(b);
    return 0;
}

}  // namespace

namespace Module_Sequence {

void TraceModifiee() { Index().valide = false; }

const std::vector<Plage>& Plages() {
    IndexPlages& ix = IndexAJour();
    for (const Plage& p : ix.plages) {
        if (!PlageIntacte(p)) {
            Reconstruire();
            break;
        }
    }
    return ix.plages;
}

Code2 CodeMax() {
    if (TraceInitial.empty()) return Code2();
    Code2 m = TraceInitial[0].CodeSequence;
    for (const PointTrace& p : TraceInitial)
        if (p.CodeSequence > m) m = p.CodeSequence;
    return m;
}

int32_t NbSequences() {
    if (TraceInitial.empty()) return 0;
    int32_t n = 1;
    for (size_t i = 1; i < TraceInitial.size(); ++i)
        if (TraceInitial[i].CodeSequence != TraceInitial[i - 1].CodeSequence) ++n;
    return n;
}

int32_t DebutSequence(const Code2& code) {
    IndexPlages& ix = IndexAJour();
    auto it = ix.premiere.find(code.key());
    if (it != ix.premiere.end()) {
        const Plage& p = ix.plages[it->second];
        if (PlageIntacte(p)) return p.debut;
    } else {
        // A code the index does not know: a scan settles whether it is
        // really absent or was written behind the index's back.
        const int32_t n = NbUtiles();
        int32_t i = 0;
        while (i < n && TraceInitial[i].CodeSequence != code) ++i;
        if (i == n) return -1;
    }
    Reconstruire();
    it = ix.premiere.find(code.key());
    return it == ix.premiere.end() ? -1 : ix.plages[it->second].debut;
}

int32_t LongueurSequence(int32_t debut) {
    const int32_t n = NbUtiles();
    if (TraceInitial.size() == 1 || debut < 0 || debut >= n) return 0;
    IndexPlages& ix = IndexAJour();
    const int32_t k = PlageDuPoint(ix, debut);
    if (k >= 0 && PlageIntacte(ix.plages[k])) return ix.plages[k].debut + ix.plages[k].longueur - debut;
    // The index no longer fits the points: count them and rebuild later.
    ix.valide = false;
    const Code2 c = TraceInitial[debut].CodeSequence;
    int32_t j = debut + 1;
    while (j < n && TraceInitial[j].CodeSequence == c) ++j;
    return j - debut;
}

int32_t EncombrementSequence(int32_t debut, float& xmin, float& xmax, float& ymin, float& ymax) {
    const int32_t lg = LongueurSequence(debut);
    if (lg <= 0) return 0;
    float x0 = TraceInitial[debut].X, x1 = x0, y0 = TraceInitial[debut].Y, y1 = y0;
    for (int32_t i = debut + 1; i < debut + lg; ++i) {
        const PointTrace& p = TraceInitial[i];
        if (p.X < x0) x0 = p.X;
        if (p.X > x1) x1 = p.X;
        if (p.Y < y0) y0 = p.Y;
        if (p.Y > y1) y1 = p.Y;
    }
    xmin = x0;
    xmax = x1;
    ymin = y0;
    ymax = y1;
    return lg;
}

QString CodeSuivant(QString& code) {
    if (code.isEmpty() || code == QLatin1String("-1")) return QStringLiteral(" A");
    if (code.size() == 1) code = QLatin1Char(' ') + code;
    char16_t g = code.at(0).unicode();
    char16_t d = code.at(1).unicode();
    bool retenue = false;
    if (d == u'Z') {
        d = u'a';
    } else if (d == u'z') {
        d = u'A';
        retenue = true;
    } else {
        d = CaractereSuivant(d);
        if (d == 0) return QString();
    }
    if (retenue) {
        if (g == u' ') {
            g = u'A';
        } else if (g == u'Z') {
            g = u'a';
        } else {
            g = CaractereSuivant(g);
            if (g == 0) return QString();
        }
    }
    const QChar r[2] = {QChar(g), QChar(d)};
    return QString(r, 2);
}

int32_t NbCodesMax() {
    static const int32_t n = [] {
        int32_t k = 0;
        for (QString c = QStringLiteral("-1");;) {
            c = CodeSuivant(c);
            if (c.isEmpty()) return k;
            ++k;
        }
    }();
    return n;
}

int64_t NbContours(const std::vector<PointTrace>& points) {
    int64_t n = 0;
    for (size_t i = 0; i < points.size(); ++i)
        if (i == 0 || points[i].CodeSequence != points[i - 1].CodeSequence) ++n;
    return n;
}

bool SeparerCodesRepetes(std::vector<PointTrace>& points, std::vector<AttributsSequence>* table) {
    // The runs that repeat an earlier run's code, and every code in use.
    struct Repetition {
        size_t debut, fin;
        Code2 ancien, nouveau;
    };
    std::vector<Repetition> repetitions;
    std::unordered_set<uint32_t> pris;  // codes of the runs met so far, then of the records too
    Code2 plusGrand;
    for (size_t i = 0; i < points.size();) {
        const Code2 code = points[i].CodeSequence;
        size_t j = i + 1;
        while (j < points.size() && points[j].CodeSequence == code) ++j;
        if (!pris.insert(code.key()).second) repetitions.push_back({i, j, code, Code2()});
        if (i == 0 || code > plusGrand) plusGrand = code;
        i = j;
    }
    if (repetitions.empty()) return true;
    // A record without points keeps its code: a new run taking it would get
    // that record's attributes.
    if (table)
        for (const AttributsSequence& a : *table) pris.insert(a.Code.key());

    // All the new codes first, so that running out changes nothing.
    QString courant = plusGrand.str();
    bool depuisDebut = false;
    for (Repetition& r : repetitions) {
        for (;;) {
            courant = CodeSuivant(courant);
            if (courant.isEmpty()) {
                if (depuisDebut) return false;
                depuisDebut = true;
                courant = QStringLiteral("-1");
                continue;
            }
            if (pris.insert(Code2(courant).key()).second) break;
        }
        r.nouveau = Code2(courant);
    }
    std::unordered_map<uint32_t, size_t> premierRecord;
    if (table)
        for (size_t k = 0; k < table->size(); ++k) premierRecord.emplace((*table)[k].Code.key(), k);
    for (const Repetition& r : repetitions) {
        for (size_t i = r.debut; i < r.fin; ++i) points[i].CodeSequence = r.nouveau;
        if (!table) continue;
        auto it = premierRecord.find(r.ancien.key());
        if (it == premierRecord.end()) continue;
        AttributsSequence copie = (*table)[it->second];
        copie.Code = r.nouveau;
        table->push_back(copie);
    }
    if (&points == &TraceInitial) TraceModifiee();
    return true;
}

}  // namespace Module_Sequence

namespace Module_Sequence::detail {

void IndexDecaler(int32_t debutPlage, int32_t delta) {
    // A run that changed length by delta: shift every later run and keep the
    // index's record of the array, so that it stays valid without a rebuild.
    IndexPlages& ix = Index();
    if (!ix.valide) return;
    const int32_t k = PlageDuPoint(ix, debutPlage);
    if (k < 0 || ix.plages[k].debut != debutPlage) {
        ix.valide = false;
        return;
    }
    ix.plages[k].longueur += delta;
    for (size_t j = k + 1; j < ix.plages.size(); ++j) ix.plages[j].debut += delta;
    ix.donnees = TraceInitial.data();
    ix.taille = TraceInitial.size();
    ix.nb = NbPoints;
    if (ix.plages[k].longueur <= 0) ix.valide = false;
}

void IndexPerime() { Index().valide = false; }

}  // namespace Module_Sequence::detail
