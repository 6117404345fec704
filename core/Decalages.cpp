// Offset paths of the sequences and their attachment tabs.
#include "core/Decalages.h"

#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "core/Drawing.h"
#include "core/Geometry.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Reglages.h"
#include "core/SequenceAttributes.h"
#include "core/SequenceDecalee.h"
#include "platform/Tranches.h"
#include "platform/geometry/CodesDecalage.h"
#include "platform/geometry/Mekadra.h"

float Xmin = 0.0f;
float Xmax = 0.0f;
float Ymin = 0.0f;
float Ymax = 0.0f;
int16_t ProlongementDecoupe = 0;

namespace Module1 {

namespace detail {
// The cut extension of one sequence without its message: the 1-based
// position of the record when its path is open, else 0. The search for the
// sequence's first record starts at `depuis`.
int32_t Prolonger(const Code2& code, size_t depuis);
// The message for the open paths met, by their 1-based record positions.
void SignalerOuverts(const std::vector<int32_t>& positions);
}  // namespace detail

namespace {

AffichageCalcul gAucunAffichage;
AffichageCalcul* gAffichage = &gAucunAffichage;

constexpr float kTolerance = 0.01f;  // mm, the arcs of the offset paths

const QString kSection = QStringLiteral("F_Representation");

// ---- The watch of long computations ----

int gCalculs = 0;              // computations running, one inside another
int gArretables = 0;           // CalculArretable scopes alive
bool gArrete = false;          // the user stopped the computation of the scope
bool gAvancementPropre = false;  // CalculDecalages shows its own steps
bool gAvancementVeille = false;  // the watch showed the progress display
QElapsedTimer gDebut;          // of the outermost computation
QElapsedTimer gDernier;        // last look at the display and the stop key

constexpr qint64 kDelaiAvancement = 500;  // ms before a computation shows its progress
constexpr qint64 kIntervalleVeille = 100;  // ms between two looks

// Called between the steps of the work, and by the geometry library during
// one offset: shows the progress display once the work has lasted, keeps it
// moving, and reads the stop key when the caller can undo its change. The
// first look of a computation reads the key at once. False: stop.
bool Veiller() {
    if (gArrete) return false;
    if (gDernier.isValid() && gDernier.elapsed() < kIntervalleVeille) return true;
    gDernier.start();
    AffichageCalcul& aff = Affichage();
    if (!gAvancementPropre && !gAvancementVeille && gDebut.elapsed() >= kDelaiAvancement) {
        aff.DebutAvancement(0);
        gAvancementVeille = true;
    }
    if (gAvancementPropre || gAvancementVeille) aff.Rafraichir();
    if (gArretables > 0 && aff.ArretDemande()) gArrete = true;
    return !gArrete;
}

// The span of one computation; the outermost one installs the watch.
class Calcul {
public:
    Calcul() : premier_(gCalculs++ == 0) {
        if (!premier_) return;
        gDebut.start();
        gDernier.invalidate();
        gAvancementVeille = false;
        Mekadra::DefinirVeilleDecalage(Veiller);
    }
    ~Calcul() {
        --gCalculs;
        if (!premier_) return;
        Mekadra::DefinirVeilleDecalage({});
        if (gAvancementVeille) Affichage().FinAvancement();
        gAvancementVeille = false;
    }
    Calcul(const Calcul&) = delete;
    Calcul& operator=(const Calcul&) = delete;

private:
    bool premier_;
};

// How one sequence's offset is stored: replacing its records where they are,
// or appended (when all offsets are rebuilt, nothing is there to find).
enum class Rangement { Remplacer, Ajouter };

// Computes and stores the offset records of one sequence. Returns false when
// the offset failed. `ouverts` collects the open paths met by the cut
// extension instead of reporting each one.
bool CalculerUne(const Code2& code, Rangement rangement, std::vector<int32_t>* ouverts, bool& calcule) {
    AffichageCalcul& aff = Affichage();
    calcule = false;
    if (code == CODE_NONE) return true;
    const int32_t debut = Module_Sequence::DebutSequence(code);
    if (debut < 0) {
        aff.PointeurNormal();
        return true;
    }
    float x0, x1, y0, y1;
    const int32_t n = Module_Sequence::EncombrementSequence(debut, x0, x1, y0, y1);
    if (n < 2) {
        aff.PointeurNormal();
        return true;
    }
    calcule = true;
    std::vector<PointTrace> chemin(TraceInitial.begin() + debut, TraceInitial.begin() + debut + n);
    int16_t poche, fraiser, decal;
    double profondeur;
    Module_Sequence::LireAttributs(code, poche, fraiser, profondeur, decal);

    bool reussi = true;
    bool pattes = true;
    if (n == 2 && chemin[0].X == chemin[1].X && chemin[0].Y == chemin[1].Y) {
        pattes = false;  // a drill hole
    } else if (decal != 2) {
        const float distance = float(decal == 1 ? RayonFraise : -RayonFraise);
        const int32_t mode = poche ? PCPoche : 100;
        reussi = Mekadra::DecalSequence(chemin, kTolerance, distance, mode, poche != 0) != 0;
        if (gArrete) {
            // Stopped by the user: the records stay as they were.
            calcule = false;
            return true;
        }
    }
    if (reussi && pattes) PlacerPattes(chemin, LargeurEncoche / 2 + RayonFraise);

    // The records of this code are replaced where they stand; a sequence
    // without records gets them at the end.
    std::vector<SequenceDecalee> nouveaux;
    if (reussi) {
        for (size_t i = 0; i < chemin.size(); ++i) {
            if (i == 0 || chemin[i].CodeSequence != chemin[i - 1].CodeSequence) nouveaux.push_back({code, {}});
            nouveaux.back().Points.push_back(chemin[i]);
        }
    } else {
        nouveaux.push_back({code, {}});
    }
    size_t premier = TraceDecale.size();
    if (rangement == Rangement::Remplacer) {
        for (size_t i = 0; i < TraceDecale.size(); ++i)
            if (TraceDecale[i].Code == code) {
                premier = i;
                break;
            }
    }
    size_t fin = premier;
    while (fin < TraceDecale.size() && TraceDecale[fin].Code == code) ++fin;
    if (fin - premier == nouveaux.size()) {
        std::move(nouveaux.begin(), nouveaux.end(), TraceDecale.begin() + long(premier));
    } else {
        TraceDecale.erase(TraceDecale.begin() + long(premier), TraceDecale.begin() + long(fin));
        TraceDecale.insert(TraceDecale.begin() + long(premier), std::make_move_iterator(nouveaux.begin()),
                           std::make_move_iterator(nouveaux.end()));
    }
    if (reussi && ProlongementDecoupe) {
        const int32_t ouvert = detail::Prolonger(code, premier);
        if (ouvert) {
            if (ouverts) ouverts->push_back(ouvert);
            else detail::SignalerOuverts({ouvert});
        }
    }
    if (reussi) {
        aff.PointeurNormal();
        aff.TexteStatut(5, QString());
    }
    return reussi;
}

QString ListeCodes(const std::vector<Code2>& codes) {
    QStringList l;
    for (size_t i = 0; i < codes.size() && i < 10; ++i) l << codes[i].str().trimmed();
    if (codes.size() > 10) l << QStringLiteral("...");
    return l.join(QStringLiteral(", "));
}

void SignalerEchecs(const std::vector<Code2>& echecs) {
    if (echecs.empty()) return;
    Affichage().TexteStatut(5, Module_INI::Traduction(kSection, QStringLiteral("decalage_echec")) + QLatin1Char(' ') +
                                   ListeCodes(echecs));
}

}  // namespace

void DefinirAffichage(AffichageCalcul* affichage) { gAffichage = affichage ? affichage : &gAucunAffichage; }

AffichageCalcul& Affichage() { return *gAffichage; }

CalculArretable::CalculArretable() {
    if (gArretables++ == 0) gArrete = false;
}

CalculArretable::~CalculArretable() {
    if (--gArretables == 0) gArrete = false;
}

bool CalculArretable::Arrete() { return gArrete; }

bool CalculEnCours() { return gCalculs > 0; }

void CalculDecalage(const Code2& code) {
    const Calcul c;
    if (!Veiller()) return;
    bool calcule;
    if (!CalculerUne(code, Rangement::Remplacer, nullptr, calcule)) SignalerEchecs({code});
    if (calcule) NumeroterDecalages();
}

void CalculDecalage(const std::vector<Code2>& codes) {
    const Calcul c;
    if (!Veiller()) return;
    // What a stop puts back, when the caller can undo its change.
    std::vector<SequenceDecalee> avant;
    if (gArretables > 0 && codes.size() > 1) avant = TraceDecale;
    std::vector<Code2> echecs;
    bool renumeroter = false;
    for (const Code2& code : codes) {
        bool calcule = false;
        if (!Veiller() || !CalculerUne(code, Rangement::Remplacer, nullptr, calcule)) echecs.push_back(code);
        if (gArrete) {
            if (codes.size() > 1) TraceDecale.swap(avant);
            return;
        }
        renumeroter = renumeroter || calcule;
    }
    if (renumeroter) NumeroterDecalages();
    SignalerEchecs(echecs);
}

bool CalculDecalages() {
    if (TraceInitial.empty()) return false;
    const Calcul c;
    AffichageCalcul& aff = Affichage();
    aff.PointeurAttente();
    aff.DebutAvancement(NbPoints > 0 ? Module_Sequence::NbSequences() : 0);
    aff.Rafraichir();
    const bool propre = gAvancementPropre;
    gAvancementPropre = true;
    // Put back when the user stops the computation.
    std::vector<SequenceDecalee> avant;
    if (gArretables > 0) avant.swap(TraceDecale);
    else TraceDecale.clear();

    std::vector<int32_t> ouverts;
    std::vector<Code2> echecs;
    int32_t k = 0;
    if (NbPoints > 0) {
        // A copy: the runs are read while TraceDecale grows, the drawing stays.
        const std::vector<Module_Sequence::Plage> plages = Module_Sequence::Plages();
        // A code is computed once: its records describe the first run that
        // carries it, and the readers give a repeated run a code of its own.
        std::unordered_set<uint32_t> faits;
        for (const auto& p : plages) {
            if (!faits.insert(p.code.key()).second) continue;
            aff.EtapeAvancement(++k);
            bool calcule;
            if (!Veiller() || !CalculerUne(p.code, Rangement::Ajouter, &ouverts, calcule)) echecs.push_back(p.code);
            if (gArrete) break;
        }
    }
    gAvancementPropre = propre;
    if (gArrete) {
        TraceDecale.swap(avant);
        aff.PointeurNormal();
        aff.FinAvancement();
        return true;
    }
    NumeroterDecalages();
    SignalerEchecs(echecs);
    if (!ouverts.empty()) detail::SignalerOuverts(ouverts);
    aff.PointeurNormal();
    aff.FinAvancement();
    return true;
}

namespace {

bool HorsDesPattes(const PointTrace& q, const std::vector<PointTrace>& pattes, double rayon) {
    for (const PointTrace& c : pattes)
        if (Distance(q, c) <= rayon) return false;
    return true;
}

// A point of the segment a-b outside every tab circle, when there is one: the
// middle of the first stretch of the segment that no circle covers.
bool PointHorsDesPattes(const PointTrace& a, const PointTrace& b, const std::vector<PointTrace>& pattes,
                        double rayon, PointTrace& q) {
    const double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
    const double l2 = dx * dx + dy * dy;
    if (!(l2 > 0)) return false;
    std::vector<double> bornes{0.0, 1.0};
    for (const PointTrace& c : pattes) {
        // |a + t (b - a) - c| = rayon
        const double ex = double(a.X) - c.X, ey = double(a.Y) - c.Y;
        const double B = ex * dx + ey * dy, C = ex * ex + ey * ey - rayon * rayon;
        const double disc = B * B - l2 * C;
        if (disc < 0) continue;
        for (double t : {(-B - std::sqrt(disc)) / l2, (-B + std::sqrt(disc)) / l2})
            if (t > 0 && t < 1) bornes.push_back(t);
    }
    std::sort(bornes.begin(), bornes.end());
    for (size_t k = 0; k + 1 < bornes.size(); ++k) {
        const double t = (bornes[k] + bornes[k + 1]) / 2;
        q = a;
        q.X = float(a.X + t * dx);
        q.Y = float(a.Y + t * dy);
        q.CodePoint = CODE_PD;
        if (HorsDesPattes(q, pattes, rayon)) return true;
    }
    return false;
}

// A closed piece [debut, fin] whose start lies within a tab circle would
// plunge into that tab, and the tab step could not place it: the piece is
// turned round to start, and end, at the first point outside every circle (a
// vertex, else a point added on a segment). False when the tab circles cover
// the whole piece.
bool DemarrerHorsDesPattes(std::vector<PointTrace>& chemin, size_t debut, size_t& fin, double rayon) {
    std::vector<PointTrace> pattes;
    for (size_t i = debut; i <= fin; ++i)
        if (chemin[i].CodePoint == CODE_PC) pattes.push_back(chemin[i]);
    if (pattes.empty() || HorsDesPattes(chemin[debut], pattes, rayon)) return true;

    // The ring without its closing point, which repeats the first.
    std::vector<PointTrace> anneau(chemin.begin() + long(debut), chemin.begin() + long(fin));
    if (chemin[fin].CodePoint == CODE_PC) anneau[0].CodePoint = CODE_PC;
    const size_t m = anneau.size();
    size_t s = 0;
    bool trouve = false;
    for (size_t i = 0; i < m && !trouve; ++i)
        if (HorsDesPattes(anneau[i], pattes, rayon)) s = i, trouve = true;
    for (size_t i = 0; i < m && !trouve; ++i) {
        PointTrace q;
        if (PointHorsDesPattes(anneau[i], anneau[(i + 1) % m], pattes, rayon, q)) {
            anneau.insert(anneau.begin() + long(i + 1), q);
            s = i + 1, trouve = true;
        }
    }
    if (!trouve) return false;
    std::rotate(anneau.begin(), anneau.begin() + long(s), anneau.end());
    anneau.push_back(anneau.front());
    chemin.erase(chemin.begin() + long(debut), chemin.begin() + long(fin) + 1);
    chemin.insert(chemin.begin() + long(debut), anneau.begin(), anneau.end());
    fin = debut + anneau.size() - 1;
    return true;
}

}  // namespace

void PlacerPattes(std::vector<PointTrace>& chemin, double rayon) {
    if (!(rayon > 0) || !std::isfinite(rayon)) return;
    // The start of each closed piece first, so that every tab is farther
    // than the radius from its piece's ends.
    for (size_t debut = 0; debut < chemin.size();) {
        size_t fin = debut;
        while (fin + 1 < chemin.size() && chemin[fin + 1].CodeSequence == chemin[debut].CodeSequence) ++fin;
        const bool ferme = fin >= debut + 3 && chemin[debut].X == chemin[fin].X && chemin[debut].Y == chemin[fin].Y;
        if (ferme && !DemarrerHorsDesPattes(chemin, debut, fin, rayon))
            for (size_t i = debut; i <= fin; ++i)
                if (chemin[i].CodePoint == CODE_PC) chemin[i].CodePoint = CODE_PD;
        debut = fin + 1;
    }
    // Every point, the last one too: a tab that lands on the end of an open
    // piece is no tab, and must not be shown as one.
    for (size_t i = 0; i < chemin.size();) {
        if (chemin[i].CodePoint != CODE_PC) {
            ++i;
            continue;
        }
        // The piece (run of equal codes) that holds the tab bounds both scans.
        size_t debutMorceau = i;
        while (debutMorceau > 0 && chemin[debutMorceau - 1].CodeSequence == chemin[i].CodeSequence) --debutMorceau;
        size_t finMorceau = i;
        while (finMorceau + 1 < chemin.size() && chemin[finMorceau + 1].CodeSequence == chemin[i].CodeSequence)
            ++finMorceau;
        const PointTrace centre = chemin[i];
        if (Distance(centre, chemin[debutMorceau]) <= rayon || Distance(centre, chemin[finMorceau]) <= rayon) {
            // Near an end of an open piece: no lift there, so no tab either,
            // neither in the plan nor on the canvas.
            chemin[i++].CodePoint = CODE_PD;
            continue;
        }
        // Forward to the first point outside the circle; the crossing on the
        // segment that leads there is where the tool goes down again.
        size_t j = i + 1;
        while (j <= finMorceau && Distance(chemin[j], centre) < rayon) chemin[j++].CodePoint = CODE_PE;
        if (j <= finMorceau) {
            PointTrace q1, q2;
            PointTrace sortie = chemin[j];
            if (InterSegmentCercle(chemin[j - 1], chemin[j], centre, rayon, q1, q2))
                sortie = Distance(q1, chemin[j]) < Distance(q2, chemin[j]) ? q1 : q2;
            sortie.CodePoint = CODE_PD;
            sortie.CodeSequence = centre.CodeSequence;
            chemin.insert(chemin.begin() + long(j), sortie);
        }
        // Backward likewise; the crossing is where the tool rises.
        size_t k = i;
        while (k > debutMorceau && Distance(chemin[k - 1], centre) < rayon) chemin[--k].CodePoint = CODE_PE;
        if (k > debutMorceau) {
            const size_t a = k - 1;  // the last point outside the circle
            PointTrace q1, q2;
            PointTrace entree = chemin[a];
            if (InterSegmentCercle(chemin[a], chemin[a + 1], centre, rayon, q1, q2))
                entree = Distance(q1, chemin[a]) < Distance(q2, chemin[a]) ? q1 : q2;
            entree.CodePoint = CODE_PE;
            entree.CodeSequence = centre.CodeSequence;
            chemin.insert(chemin.begin() + long(a + 1), entree);
        }
        i += 3;
    }
}

void NumeroterDecalages() {
    int32_t k = 0;
    bool epuise = false;
    for (auto& r : TraceDecale) {
        if (r.Points.empty()) continue;
        Code2 code;
        if (!Mekadra::CodeOrdinal(++k, code)) {
            epuise = true;
            break;
        }
        for (auto& p : r.Points) p.CodeSequence = code;
    }
    if (epuise)
        ku::MsgBox(Module_INI::Traduction(QStringLiteral("erreurs"), QStringLiteral("decalage_codes")),
                   ku::MsgButtons::Ok, ku::MsgIcon::Critical);
}

std::vector<Code2> DecalagesEnEchec() {
    std::vector<Code2> codes;
    for (const auto& r : TraceDecale)
        if (r.Points.empty() && Module_Sequence::LireFraiserI(r.Code) &&
            std::find(codes.begin(), codes.end(), r.Code) == codes.end())
            codes.push_back(r.Code);
    return codes;
}

bool ConfirmerDecalagesEnEchec() {
    const std::vector<Code2> codes = DecalagesEnEchec();
    if (codes.empty()) return true;
    const QString texte = Module_INI::Traduction(QStringLiteral("erreurs"), QStringLiteral("decalage_avant_travail")) +
                          QStringLiteral("\n") + ListeCodes(codes);
    return ku::MsgBox(texte, ku::MsgButtons::YesNo, ku::MsgIcon::Warning) == ku::MsgResult::Yes;
}

namespace {

// Pocket flag and offset side of every code, as LireAttributs gives them
// (the first record of a code), looked up once for all the sequences.
struct PocheDecal {
    std::unordered_map<uint32_t, std::pair<int16_t, int16_t>> table;
    PocheDecal() {
        table.reserve(TableSequences.size());
        for (const AttributsSequence& a : TableSequences) table.try_emplace(a.Code.key(), a.Poche, a.Decal);
    }
    std::pair<int16_t, int16_t> operator()(const Code2& code) const {
        const auto it = table.find(code.key());
        return it == table.end() ? std::pair<int16_t, int16_t>(0, 1) : it->second;
    }
};

}  // namespace

namespace {

// A copy of many records, shared between a few threads (each record holds a
// vector of its own).
std::vector<SequenceDecalee> Copie(const std::vector<SequenceDecalee>& source) {
    std::vector<SequenceDecalee> copie(source.size());
    Tranches::ParTranches(
        source.size(),
        [&](size_t de, size_t a) {
            for (size_t i = de; i < a; ++i) copie[i] = source[i];
            return false;
        },
        1024);
    return copie;
}

}  // namespace

DecalagesConnus::DecalagesConnus(bool copier)
    : points_(TraceInitial.begin(), TraceInitial.begin() + std::clamp<int64_t>(NbPoints, 0, int64_t(TraceInitial.size()))),
      decalages_(copier ? Copie(TraceDecale) : std::move(TraceDecale)),
      repris_(copier),
      rayon_(RayonFraise),
      largeurEncoche_(LargeurEncoche),
      pcPoche_(PCPoche),
      prolongement_(ProlongementDecoupe) {
    if (!copier) TraceDecale.clear();
    std::unordered_map<uint32_t, std::pair<size_t, size_t>> records;
    for (size_t i = 0; i < decalages_.size();) {
        size_t j = i + 1;
        while (j < decalages_.size() && decalages_[j].Code == decalages_[i].Code) ++j;
        records.try_emplace(decalages_[i].Code.key(), i, j);
        i = j;
    }
    const PocheDecal attributs;
    for (size_t i = 0; i < points_.size();) {
        const Code2 code = points_[i].CodeSequence;
        size_t j = i + 1;
        while (j < points_.size() && points_[j].CodeSequence == code) ++j;
        const auto r = records.find(code.key());
        if (r != records.end()) {
            const auto [poche, decal] = attributs(code);
            const Sequence s{i, j - i, r->second.first, r->second.second, poche, decal};
            sequences_.try_emplace(code.key(), s);  // the first run of a code is the one computed
        }
        i = j;
    }
}

namespace {

std::unique_ptr<DecalagesConnus>& Memoire() {
    static std::unique_ptr<DecalagesConnus> m;
    return m;
}

}  // namespace

void MemoriserAvantDeplacement() {
    Memoire().reset();
    Memoire() = std::make_unique<DecalagesConnus>(true);
}

std::unique_ptr<DecalagesConnus> PrendreAvantDeplacement() { return std::move(Memoire()); }

DecalagesConnus::~DecalagesConnus() {
    if (!repris_) TraceDecale = std::move(decalages_);
}

bool DecalagesConnus::Actuel() const {
    // The cut extension reports its open paths together: all are computed.
    return rayon_ == RayonFraise && largeurEncoche_ == LargeurEncoche && pcPoche_ == PCPoche &&
           prolongement_ == ProlongementDecoupe && !ProlongementDecoupe;
}

const DecalagesConnus::Sequence* DecalagesConnus::Meme(const Code2& code, int32_t debut, int32_t n, int16_t poche,
                                                       int16_t decal) const {
    const auto s = sequences_.find(code.key());
    if (s == sequences_.end() || s->second.n != size_t(n) || poche != s->second.poche || decal != s->second.decal)
        return nullptr;
    return std::memcmp(&TraceInitial[size_t(debut)], &points_[s->second.debut], s->second.n * sizeof(PointTrace)) == 0
               ? &s->second
               : nullptr;
}

void DecalagesConnus::Reprendre(const DecalagesConnus* autre) const {
    if (repris_) return;
    repris_ = true;
    if (TraceInitial.empty()) return;
    if (!Actuel() || NbPoints <= 0) {
        CalculDecalages();
        return;
    }
    if (autre && !autre->Actuel()) autre = nullptr;
    // Every sequence in drawing order: its former records, or one empty
    // record in their place that CalculDecalage fills.
    std::vector<SequenceDecalee> decalages;
    std::vector<Code2> aCalculer;
    std::unordered_set<uint32_t> faits;
    const PocheDecal attributs;
    for (const Module_Sequence::Plage& p : Module_Sequence::Plages()) {
        // A run of fewer than two points has no offset record.
        if (!faits.insert(p.code.key()).second || p.longueur < 2) continue;
        const auto [poche, decal] = attributs(p.code);
        if (const Sequence* s = Meme(p.code, p.debut, p.longueur, poche, decal)) {
            decalages.insert(decalages.end(), std::make_move_iterator(decalages_.begin() + long(s->premierRecord)),
                             std::make_move_iterator(decalages_.begin() + long(s->finRecord)));
        } else if (const Sequence* a = autre ? autre->Meme(p.code, p.debut, p.longueur, poche, decal) : nullptr) {
            decalages.insert(decalages.end(), std::make_move_iterator(autre->decalages_.begin() + long(a->premierRecord)),
                             std::make_move_iterator(autre->decalages_.begin() + long(a->finRecord)));
        } else {
            decalages.push_back({p.code, {}});
            aCalculer.push_back(p.code);
        }
    }
    TraceDecale = std::move(decalages);
    if (aCalculer.empty()) NumeroterDecalages();
    else CalculDecalage(aCalculer);
    // Every sequence whose offset fails is named, as after a whole computation.
    std::vector<Code2> echecs;
    for (const SequenceDecalee& d : TraceDecale)
        if (d.Points.empty() && std::find(echecs.begin(), echecs.end(), d.Code) == echecs.end())
            echecs.push_back(d.Code);
    SignalerEchecs(echecs);
}

}  // namespace Module1
