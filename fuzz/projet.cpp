// seeds: fuzz/seeds/projet tests/fixtures/projet
// flags: -dict=fuzz/dicts/projet.dict
// The project reader on any bytes: what it reads, written back as a project,
// reads back the same; then the whole load (settings through the project's
// override, drawing, records) from a file, with no message box shown.
#include <cmath>
#include <unordered_map>

#include "core/Drawing.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Projet.h"
#include "core/SequenceAttributes.h"
#include "fuzz/Commun.h"

namespace {

bool Vrai(int16_t v) { return v != 0; }

// Depths and tab sizes live in 20-column fields: exact when their shortest
// text fits, else to the 13 or more digits that do.
bool Proche(double a, double b) { return a == b || std::abs(a - b) <= 1e-12 * std::abs(a); }

void AllerRetour(const Projet::Contenu& c) {
    for (char sep : {'.', ','}) {
        const QByteArray t = Projet::Texte({}, c.points, int32_t(c.points.size()), c.sequences, c.largeurEncoche,
                                           c.miniEncoche, sep);
        Projet::Contenu r;
        FUZZ_VERIFIE(Projet::Analyser(t, r) == Projet::Lecture::Ok);
        FUZZ_VERIFIE(r.points.size() == c.points.size());
        for (size_t i = 0; i < c.points.size(); ++i) {
            const PointTrace &a = c.points[i], &b = r.points[i];
            FUZZ_VERIFIE(a.X == b.X && a.Y == b.Y);
            FUZZ_VERIFIE(a.CodePoint == b.CodePoint && a.CodeSequence == b.CodeSequence);
        }
        FUZZ_VERIFIE(r.xmin == c.xmin && r.xmax == c.xmax && r.ymin == c.ymin && r.ymax == c.ymax);
        // Every code of the points has its record back, with its values.
        std::unordered_map<uint32_t, const AttributsSequence*> avant;
        for (const AttributsSequence& a : c.sequences) avant.emplace(a.Code.key(), &a);
        for (const AttributsSequence& b : r.sequences) {
            auto it = avant.find(b.Code.key());
            if (it == avant.end()) {
                FUZZ_VERIFIE(b.Poche == 0 && b.Fraiser == -1 && b.Profondeur == 0 && b.Decal == 1);
                continue;
            }
            const AttributsSequence& a = *it->second;
            FUZZ_VERIFIE(Vrai(a.Poche) == Vrai(b.Poche) && Vrai(a.Fraiser) == Vrai(b.Fraiser));
            FUZZ_VERIFIE(Proche(a.Profondeur, b.Profondeur));
            FUZZ_VERIFIE(a.Decal == b.Decal);
        }
        FUZZ_VERIFIE(r.largeurLue && r.miniLue);
        FUZZ_VERIFIE(Proche(r.largeurEncoche, c.largeurEncoche) && Proche(r.miniEncoche, c.miniEncoche));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* d, size_t n) {
    fuzz::Application();
    static bool pret = [] {
        ku::SetMsgHandler([](const ku::Message&) { return ku::MsgResult::Ok; });
        return true;
    }();
    (void)pret;
    const QByteArray octets(reinterpret_cast<const char*>(d), qsizetype(n));

    Projet::Contenu c;
    const Projet::Lecture l = Projet::Analyser(Projet::ConvertirFinsDeLigne(octets), c);
    if (l == Projet::Lecture::Ok) AllerRetour(c);

    // The whole load, from a file, as File > Open does it.
    const QString f = fuzz::Dossier() + QStringLiteral("/plan.DVK");
    fuzz::Poser(f, d, n);
    ContexteProjet.clear();
    FichierCourant = f;
    const bool charge = Module1::ChargerProjet(f);
    FUZZ_VERIFIE(charge == (l == Projet::Lecture::Ok));
    if (charge) {
        FUZZ_VERIFIE(size_t(NbPoints) == c.points.size());
        FUZZ_VERIFIE(!TableSequences.empty());
    }
    ContexteProjet.clear();
    FichierCourant.clear();
    return 0;
}
