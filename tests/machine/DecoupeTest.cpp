// The job runner on the card simulator's virtual clock: whole jobs, stops
// and resumes, a card unplugged mid-job, the flash recording modes, the speed
// box during a run, and what the windows are shown.
#include <gtest/gtest.h>

#include <cmath>
#include <QRegularExpression>
#include <functional>

#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "machine/ModuleDecoupe.h"
#include "machining/CommandesFraisage.h"
#include "main_window/CanevasEnregistreur.h"
#include "main_window/Vue.h"
#include "support/BancCarte.h"
#include "support/Messages.h"

using namespace Module_Decoupe;
using kutest::MessageRecorder;

namespace {

QString T(const char* cle) { return Module_INI::Traduction(QStringLiteral("F_Fraisage"), QLatin1String(cle)); }

struct Journal {
    QStringList evenements;
    void Noter(const QString& e) { evenements << e; }
    bool Contient(const QString& e) const { return evenements.contains(e); }
    int Compter(const QString& e) const { return int(evenements.count(e)); }
};

struct VueRep : VueRepresentation {
    Journal& j;
    kutest::CanevasEnregistreur zone{6000, 4000};
    explicit VueRep(Journal& jj) : j(jj) {}
    Canevas* Zone() override { return &zone; }
    int32_t CouleurAvantPlan() override { return 0x123456; }
    void Redessiner() override { j.Noter(QStringLiteral("Redessiner")); }
    void CacherStop() override { j.Noter(QStringLiteral("CacherStop")); }
};

struct VueFr : VueFraisage {
    Journal& j;
    QString statut, temps;
    double maximum = -1, valeur = -1;
    explicit VueFr(Journal& jj) : j(jj) {}
    void Fond(int32_t c) override { j.Noter(QStringLiteral("Fond %1").arg(c)); }
    void TempsRestant(const QString& t) override { temps = t; }
    void TempsRestantVisible(bool v) override { j.Noter(QStringLiteral("TempsVisible %1").arg(v)); }
    void PlageProgression(double m) override { maximum = m; }
    void ValeurProgression(double v) override { valeur = v; }
    void ProgressionVisible(bool v) override { j.Noter(QStringLiteral("ProgressionVisible %1").arg(v)); }
    void Statut(const QString& t) override { statut = t; }
    void BoutonActif(bool a) override { j.Noter(QStringLiteral("BoutonActif %1").arg(a)); }
    void BoutonInterrompu(const QString& l, const QString& b) override {
        j.Noter(QStringLiteral("BoutonInterrompu ") + l + QLatin1Char('|') + b);
    }
    void BoutonRepos(const QString& l) override { j.Noter(QStringLiteral("BoutonRepos ") + l); }
    void AbandonVisible(bool v) override { j.Noter(QStringLiteral("AbandonVisible %1").arg(v)); }
    void Animation(bool m) override { j.Noter(QStringLiteral("Animation %1").arg(m)); }
};

struct VuePM : VuePilMan {
    Journal& j;
    explicit VuePM(Journal& jj) : j(jj) {}
    void Hauteur(int t) override { j.Noter(QStringLiteral("Hauteur %1").arg(t)); }
    void TimerPosition(bool a) override { j.Noter(QStringLiteral("Timer %1").arg(a)); }
};

PointTrace P(float x, float y) {
    PointTrace p;
    p.X = x;
    p.Y = y;
    return p;
}

// Settings a real card could have where the protocol is silent.
SimulateurTOR8M::Reglages Variante(int i) {
    SimulateurTOR8M::Reglages r;
    switch (i) {
        case 1:
            r.capaciteFile = 7;
            r.apresFin = SimulateurTOR8M::Reglages::ApresFin::RemiseAZero;
            r.octetRefus = 0xFF;
            break;
        case 2:
            r.finEffaceeParB0 = false;
            r.reponseB = SimulateurTOR8M::Reglages::ReponseB::Echo;
            r.etatEnCours = 0x05;
            r.etatArrete = 0x00;
            r.etatTermine = 0x88;
            r.capaciteFile = 9;
            break;
        case 3:
            r.reponseB = SimulateurTOR8M::Reglages::ReponseB::Zero;
            r.finRefuseeSiPlein = false;
            r.capaciteFile = 64;
            r.secondesParEchange = 0.004;
            break;
        default: break;
    }
    return r;
}

// The simulator behind the card object, the three views installed, the
// runner's clock and every yield on the virtual clock. `pendantAttente` runs
// at each yield (a user's click, a key, a card fault).
struct Banc : kutest::BancCarte {
    Journal j;
    VueRep rep{j};
    VueFr fr{j};
    VuePM pm{j};
    std::function<void()> pendantAttente;
    int attentes = 0;

    explicit Banc(SimulateurTOR8M::Reglages r = {}) : BancCarte(std::move(r)) {
        DefinirVueRepresentation(&rep);
        DefinirVueFraisage(&fr);
        DefinirVuePilMan(&pm);
        ClsCdeTOR8M::DefinirCeder([this] {
            ++attentes;
            sim->Avancer(0.01);
            if (pendantAttente) pendantAttente();
        });
        DefinirHorloge([this] { return sim->Temps(); });
        PWMAuto = 0;
        ArretAvecReprise = 0;
        DeplacementEnCours = 0;
        Vitesse_Mat_H = 10.0f;
        Vitesse_Mat_V = 5.0f;
        HautDeg = 10.0f;
        ResteDeplacements.clear();
    }
    ~Banc() {
        DefinirVueRepresentation(nullptr);
        DefinirVueFraisage(nullptr);
        DefinirVuePilMan(nullptr);
        DefinirHorloge({});
        ResteDeplacements.clear();
        PWMAuto = 0;
        ModeEnregistrement = 0;
    }
    void SondesAuRepos(int n = 40) {
        for (int i = 0; i < n; ++i) {
            sim->Avancer(0.05);
            carte->DemandeInformation();
        }
    }
};

// A small machining job as the cut planner builds it: lift, rapid to the
// start, down to the surface, plunge, a square of 24 sides with moves too
// short to give a step, back up, home.
void TableEssai() {
    InitDecoupe();
    AjoutDeplacementZ(HautDeg, 0, 0);
    PointTrace prev = P(0, 0);
    auto vers = [&](float x, float y, int16_t travail) {
        const PointTrace b = P(x, y);
        AjoutDeplacement(prev, b, travail, 0);
        prev = b;
    };
    vers(5.0f, 5.0f, 0);
    AjoutDeplacementZ(-HautDeg, 0, 0);
    AjoutDeplacementZ(-1.0f, -1, 0);
    const float c[4][2] = {{25, 5}, {25, 25}, {5, 25}, {5, 5}};
    float x = 5, y = 5;
    for (const auto& coin : c) {
        for (int k = 1; k <= 6; ++k) vers(x + (coin[0] - x) * k / 6.0f, y + (coin[1] - y) * k / 6.0f, -1);
        x = coin[0];
        y = coin[1];
        vers(x + 0.002f, y, -1);  // no step
        vers(x, y, -1);
    }
    AjoutDeplacementZ(1.0f, -1, 0);
    AjoutDeplacementZ(HautDeg, 0, 0);
    vers(0, 0, 0);
    AjoutDeplacementZ(-HautDeg, 0, 0);
}

std::array<int64_t, 3> Sommes(const std::vector<Deplacement>& t) {
    std::array<int64_t, 3> s{0, 0, 0};
    for (const Deplacement& d : t) {
        s[0] += d.PasX;
        s[1] += d.PasY;
        s[2] += d.PasZ;
    }
    return s;
}

void PositionExacte(Banc& b, const char* quoi) {
    const auto vraie = b.sim->PositionVraie();
    EXPECT_EQ(b.carte->posReelX, vraie[0]) << quoi;
    EXPECT_EQ(b.carte->posReelY, vraie[1]) << quoi;
    EXPECT_EQ(b.carte->posReelZ, vraie[2]) << quoi;
}

}  // namespace

class DecoupeCarte : public ::testing::TestWithParam<int> {};

TEST_P(DecoupeCarte, WholeJobEndsWhereThePlanEnds) {
    Banc b(Variante(GetParam()));
    MessageRecorder m;
    TableEssai();
    const std::vector<Deplacement> plan = TableDeplacements;
    const Deplacement fin = plan.back();
    const auto somme = Sommes(plan);
    ModeEnregistrement = 0;

    EXPECT_EQ(Decoupe(Vitesse_Mat_H, QStringLiteral("F_Fraisage")), FinDecoupe::Terminee);
    EXPECT_TRUE(m.shown().empty());

    // Moves without steps were dropped; every other one reached the card, in order.
    for (const Deplacement& d : TableDeplacements) EXPECT_TRUE(d.PasX || d.PasY || d.PasZ);
    EXPECT_EQ(NbDeplacements(), int32_t(plan.size()) - 1 - 8);
    EXPECT_EQ(int64_t(b.sim->MouvementsTermines()), NbDeplacements());
    for (const Deplacement& d : TableDeplacements) EXPECT_GT(d.NbImpulsions, 0);

    // The card's true position, the program's and the plan's agree.
    EXPECT_TRUE(b.sim->Termine());
    const auto vraie = b.sim->PositionVraie();
    for (int a = 0; a < 3; ++a) EXPECT_EQ(vraie[size_t(a)], somme[size_t(a)]) << a;
    PositionExacte(b, "at the end");
    EXPECT_EQ(somme[0], int64_t(Nombres::Round(double(fin.X) / 0.01)));
    EXPECT_EQ(somme[2], int64_t(Nombres::Round(double(fin.Z) / 0.01)));
    EXPECT_NEAR(b.carte->posReelmmX, fin.X, 0.005);
    EXPECT_NEAR(b.carte->posReelmmY, fin.Y, 0.005);

    EXPECT_EQ(DeplacementEnCours, 0);
    EXPECT_EQ(ModeEnregistrement, 0);

    // The windows: red while running, then idle and green; the manual window
    // shrunk and given back; the stop button hidden; the drawing redrawn.
    const QStringList& e = b.j.evenements;
    EXPECT_EQ(e.front(), QStringLiteral("Hauteur 2900"));
    EXPECT_LT(e.indexOf(QStringLiteral("Timer 0")), e.indexOf(QStringLiteral("Fond 255")));
    EXPECT_EQ(e.back(), QStringLiteral("Timer 1"));
    EXPECT_TRUE(b.j.Contient(QStringLiteral("Hauteur 7800")));
    EXPECT_EQ(e.filter(QRegularExpression(QStringLiteral("^Fond "))),
              QStringList({QStringLiteral("Fond 255"), QStringLiteral("Fond %1").arg(COULEUR_VERT_REPOS)}));
    EXPECT_TRUE(b.j.Contient(QStringLiteral("BoutonRepos ") + T("70")));
    EXPECT_TRUE(b.j.Contient(QStringLiteral("CacherStop")));
    EXPECT_TRUE(b.j.Contient(QStringLiteral("Redessiner")));
    EXPECT_FALSE(b.j.Contient(QStringLiteral("AbandonVisible 1")));
    EXPECT_TRUE(b.j.Contient(QStringLiteral("ProgressionVisible 0")));
    EXPECT_EQ(b.fr.statut, QStringLiteral("Terminé"));
    EXPECT_GT(b.fr.maximum, 1.0);
    EXPECT_LE(b.fr.valeur, b.fr.maximum);

    // The moves done are drawn one after the other from the card's start,
    // 3 pixels wide in the window's foreground colour.
    const auto lignes = b.rep.zone.De(kutest::Trace::Ligne);
    ASSERT_GE(lignes.size(), size_t(NbDeplacements() - 1));
    EXPECT_EQ(int(lignes.size()), SegmentCourant - 1);
    const PointTrace depart = Module1::VersEcran(0.0f, 0.0f, b.rep.zone);
    EXPECT_FLOAT_EQ(lignes.front().x1, depart.X);
    EXPECT_FLOAT_EQ(lignes.front().y1, depart.Y);
    for (size_t i = 0; i < lignes.size(); ++i) {
        EXPECT_EQ(lignes[i].couleur, 0x123456);
        EXPECT_EQ(lignes[i].largeur, 3);
        EXPECT_TRUE(lignes[i].persistant);
        if (i > 0) { EXPECT_EQ(lignes[i].x1, lignes[i - 1].x2); }
    }
}

TEST_P(DecoupeCarte, StopKeepsTheMovesLeftAndTheResumeEndsAtThePlannedPlace) {
    // Stopped on the first move, in the middle, and on the last one.
    for (uint32_t arret : {1u, 16u, 32u}) {
        SCOPED_TRACE(arret);
        Banc b(Variante(GetParam()));
        MessageRecorder m;
        TableEssai();
        const auto somme = Sommes(TableDeplacements);
        ArretAvecReprise = -1;
        const int16_t modeAvant = ModeEnregistrement = 0;
        const uint32_t dernier = 32;
        b.pendantAttente = [&] {
            if (b.sim->NumeroCourant() >= std::min(arret, dernier) && b.sim->EnExecution()) DemandeArret = -1;
        };
        ASSERT_EQ(Decoupe(Vitesse_Mat_H, QStringLiteral("F_Fraisage")), FinDecoupe::Arretee);
        ASSERT_EQ(NbDeplacements(), int32_t(dernier));
        EXPECT_TRUE(b.sim->Arrete());
        const int32_t n = b.carte->Num_Segment;
        ASSERT_GE(n, 1);
        ASSERT_EQ(int32_t(ResteDeplacements.size()), NbDeplacements() - n + 1);
        EXPECT_EQ(ResteDeplacements.front().PasX, TableDeplacements[size_t(n - 1)].PasX);
        EXPECT_EQ(ResteDeplacements.back().X, TableDeplacements.back().X);
        if (arret == dernier) { EXPECT_EQ(ResteDeplacements.size(), 1u) << "a stop in the last move leaves it alone"; }

        // Interrupted: the window stays red, the run button offers the resume.
        EXPECT_EQ(DeplacementEnCours, 0);
        EXPECT_EQ(ModeEnregistrement, modeAvant);
        EXPECT_FALSE(b.j.Contient(QStringLiteral("Fond %1").arg(COULEUR_VERT_REPOS)));
        EXPECT_TRUE(b.j.Contient(QStringLiteral("BoutonActif 0")));
        EXPECT_EQ(b.j.evenements.count(QStringLiteral("BoutonActif 1")), 1);
        EXPECT_TRUE(b.j.Contient(QStringLiteral("BoutonInterrompu ") + T("lib003") + QLatin1Char('|') + T("lib004")));
        EXPECT_TRUE(b.j.Contient(QStringLiteral("AbandonVisible 1")));
        EXPECT_TRUE(b.j.Contient(QStringLiteral("Hauteur 7800")));
        EXPECT_TRUE(b.j.Contient(QStringLiteral("Timer 1")));
        EXPECT_TRUE(b.j.Contient(QStringLiteral("CacherStop")));
        EXPECT_NE(b.fr.statut, QStringLiteral("Terminé"));
        b.SondesAuRepos();
        PositionExacte(b, "after the stop");

        // Resume from where the card halted.
        b.pendantAttente = nullptr;
        DemandeArret = 0;
        // The machining window's resume, with the bench's step of 0.01 mm.
        MmParTourX = MmParTourY = 1.0;
        PasParTourX = PasParTourY = 100;
        Module_Fraisage::TableReprise();
        EXPECT_EQ(Decoupe(Vitesse_Mat_H, QStringLiteral("F_Fraisage")), FinDecoupe::Terminee);
        b.SondesAuRepos();
        PositionExacte(b, "after the resume");
        const auto vraie = b.sim->PositionVraie();
        for (int a = 0; a < 3; ++a) EXPECT_EQ(vraie[size_t(a)], somme[size_t(a)]) << a;
        EXPECT_TRUE(m.shown().empty());
    }
}

TEST_P(DecoupeCarte, StopAtRampedSpeedWaitsForTheHaltWithOrWithoutResume) {
    // At 20 mm/s every move ramps (the bench's no-ramp speed is 10 mm/s): the
    // card slows down for a while after the stop. With or without resume,
    // the runner returns with the card halted, free, and the position read
    // where it halted, without any further poll.
    for (int16_t reprise : {int16_t(0), int16_t(-1)}) {
        for (int apres : {3, 9, 17, 26, 38, 52, 71, 95, 130, 180}) {
            SCOPED_TRACE(::testing::Message() << "resume " << reprise << ", stop at wait " << apres);
            Banc b(Variante(GetParam()));
            MessageRecorder m;
            Vitesse_Mat_H = 20.0f;
            TableEssai();
            ArretAvecReprise = reprise;
            b.pendantAttente = [&] {
                if (b.attentes == apres) DemandeArret = -1;
            };
            ASSERT_EQ(Decoupe(Vitesse_Mat_H, QStringLiteral("F_Fraisage")), FinDecoupe::Arretee);
            EXPECT_FALSE(b.sim->EnExecution());
            EXPECT_EQ(b.carte->Step_Processed, 0);
            PositionExacte(b, "as the runner returns");
            EXPECT_TRUE(m.shown().empty());
            // Nothing moves afterwards: the position stays right.
            b.pendantAttente = nullptr;
            b.SondesAuRepos(10);
            PositionExacte(b, "a while later");
            DemandeArret = 0;
        }
    }
}

TEST_P(DecoupeCarte, CardGoneForGoodIsMadeSafeAndReadOnceItAnswersAgain) {
    // The card goes mid-job and is not back when the message is closed: it
    // runs on with its outputs on. Once it answers again, output 1 and the
    // PWM go off before anything else, then the position is read from the
    // card; a card that restarted meanwhile leaves the position unknown.
    for (bool redemarre : {false, true}) {
        for (int apres : {40, 160}) {
            SCOPED_TRACE(::testing::Message() << (redemarre ? "restarted" : "kept its job") << ", gone after " << apres);
            Banc b(Variante(GetParam()));
            MessageRecorder m;
            PWMAuto = 1;
            Vitesse_Mat_H = 20.0f;
            b.carte->IO1OnOff(-1);
            TableEssai();
            b.sim->DebrancherApres(apres);
            ASSERT_EQ(Decoupe(Vitesse_Mat_H, QStringLiteral("F_Fraisage")), FinDecoupe::Arretee);
            ASSERT_EQ(m.shown().size(), 1u);
            EXPECT_TRUE(b.sim->PWMActif()) << "the card went with its outputs on";
            EXPECT_TRUE(b.sim->Sortie1());
            b.sim->Avancer(2.0);
            if (redemarre) b.sim->Redemarrer();
            b.sim->ViderJournal();
            b.sim->Rebrancher();
            // The manual window's next poll.
            b.carte->DemandeInformation();
            EXPECT_FALSE(b.sim->PWMActif());
            EXPECT_FALSE(b.sim->Sortie1());
            ASSERT_GE(b.sim->Journal().size(), 3u);
            EXPECT_EQ(b.sim->Journal()[0].requete[1], 'G') << "output 1 off first";
            EXPECT_EQ(b.sim->Journal()[0].requete[2], 0);
            EXPECT_EQ(b.sim->Journal()[1].requete[1], 'P') << "then the PWM";
            EXPECT_EQ(b.sim->Journal()[1].requete[2], 0);
            EXPECT_FALSE(b.sim->EnExecution()) << "the card's queue is not run on";
            EXPECT_EQ(b.carte->Step_Processed, 0);
            if (redemarre) {
                EXPECT_FALSE(b.carte->PositionConnue());
                EXPECT_EQ(b.carte->AxesInconnus, 0x07);
            } else {
                EXPECT_TRUE(b.carte->PositionConnue());
                PositionExacte(b, "once the card answered again");
                b.SondesAuRepos(10);
                PositionExacte(b, "a while later");
            }
            EXPECT_EQ(m.shown().size(), 1u);
            DemandeArret = 0;
        }
    }
}

TEST(Decoupe, StopBeforeTheCardReportsAMoveKeepsTheEarlierRemainder) {
    Banc b;
    ResteDeplacements.assign(3, Deplacement{});
    ResteDeplacements[0].X = 42.0f;
    InitDecoupe();
    for (int i = 1; i <= 4; ++i) DeplacementRelatif(1.0f, 0, -1, 0);
    // The status decoded after the first move carries the stop request; the
    // card has not been started (fewer than seven moves).
    b.carte->SurPosition = [] { DemandeArret = -1; };
    EXPECT_EQ(Decoupe(Vitesse_Mat_H, QStringLiteral("F_Fraisage")), FinDecoupe::Arretee);
    b.carte->SurPosition = nullptr;
    EXPECT_EQ(b.carte->Num_Segment, 0);
    ASSERT_EQ(ResteDeplacements.size(), 3u);
    EXPECT_EQ(ResteDeplacements[0].X, 42.0f);
}

TEST_P(DecoupeCarte, CardUnpluggedMidJobStopsWithOneMessage) {
    for (int apres : {5, 60, 400}) {
        SCOPED_TRACE(apres);
        Banc b(Variante(GetParam()));
        MessageRecorder m;
        PWMAuto = 1;
        TableEssai();
        b.sim->DebrancherApres(apres);
        EXPECT_EQ(Decoupe(Vitesse_Mat_H, QStringLiteral("F_Fraisage")), FinDecoupe::Arretee);
        ASSERT_EQ(m.shown().size(), 1u);
        EXPECT_EQ(m.shown()[0].text, Module_INI::Traduction(QStringLiteral("ClsCdeTOR8M"), QStringLiteral("lib001")));
        EXPECT_EQ(DeplacementEnCours, 0);
        EXPECT_LT(b.attentes, 100000) << "the waits end";
        EXPECT_TRUE(b.j.Contient(QStringLiteral("CacherStop")));
        EXPECT_EQ(b.j.evenements.back(), QStringLiteral("CacherStop"));
        EXPECT_TRUE(b.j.Contient(QStringLiteral("Timer 1")));
        DemandeArret = 0;
    }
}

TEST(Decoupe, SpeedBoxScalesThePlanarMovesNotYetSent) {
    // Feeds as planned when the speed box still shows the planned speed; the
    // speed doubled before or during the run halves the time of every planar
    // move sent afterwards; Z moves keep their feed.
    std::vector<Deplacement> reference;
    {
        Banc b;
        TableEssai();
        ASSERT_EQ(Decoupe(10.0f, QStringLiteral("F_Fraisage")), FinDecoupe::Terminee);
        reference = TableDeplacements;
    }
    auto comparer = [&](size_t depuis) {
        ASSERT_EQ(TableDeplacements.size(), reference.size());
        for (size_t i = 0; i < reference.size(); ++i) {
            const int32_t avant = reference[i].NbImpulsions, apres = TableDeplacements[i].NbImpulsions;
            // Rapid moves already run at the axis maxima.
            const bool coupe = reference[i].PasZ == 0 && reference[i].Vitesse == 10.0f;
            if (i < depuis || !coupe) EXPECT_EQ(apres, avant) << i;
            else EXPECT_NEAR(2.0 * apres, avant, 2.0) << i;
            EXPECT_EQ(TableDeplacements[i].Vitesse, reference[i].Vitesse) << "the planned feed stays " << i;
        }
    };
    {
        Banc b;
        TableEssai();
        Vitesse_Mat_H = 20.0f;
        ASSERT_EQ(Decoupe(10.0f, QStringLiteral("F_Fraisage")), FinDecoupe::Terminee);
        comparer(0);
    }
    {
        Banc b;
        TableEssai();
        size_t depuis = 0;
        b.pendantAttente = [&] {
            if (Vitesse_Mat_H != 20.0f) {
                Vitesse_Mat_H = 20.0f;
                depuis = size_t(NbMouvementsEnvoyes);
            }
        };
        ASSERT_EQ(Decoupe(10.0f, QStringLiteral("F_Fraisage")), FinDecoupe::Terminee);
        ASSERT_GT(depuis, 0u);
        comparer(depuis);
    }
}

TEST(Decoupe, SpindleOutputFollowsTheJob) {
    for (const char* fenetre : {"F_Fraisage", "F_PilMan", "F_ParamMachine"}) {
        SCOPED_TRACE(fenetre);
        // A whole job: on while the moves run, off at the end.
        {
            Banc b;
            PWMAuto = 1;
            TableEssai();
            bool vuAllume = false;
            b.pendantAttente = [&] { vuAllume = vuAllume || b.sim->PWMActif(); };
            EXPECT_EQ(Decoupe(Vitesse_Mat_H, QString::fromLatin1(fenetre)), FinDecoupe::Terminee);
            EXPECT_TRUE(vuAllume);
            EXPECT_FALSE(b.sim->PWMActif());
        }
        // A stopped job does not leave it running, whoever called.
        {
            Banc b;
            PWMAuto = 1;
            TableEssai();
            b.pendantAttente = [&] {
                if (b.sim->NumeroCourant() >= 5) DemandeArret = -1;
            };
            EXPECT_EQ(Decoupe(Vitesse_Mat_H, QString::fromLatin1(fenetre)), FinDecoupe::Arretee);
            EXPECT_FALSE(b.sim->PWMActif());
            DemandeArret = 0;
        }
    }
}

TEST(Decoupe, ManualWindowCallerKeepsItsSize) {
    Banc b;
    InitDecoupe();
    DeplacementRelatif(3.0f, -2.0f, 0, 8.0f);
    EXPECT_EQ(Decoupe(8.0f, QStringLiteral("F_PilMan")), FinDecoupe::Terminee);
    EXPECT_FALSE(b.j.Contient(QStringLiteral("Hauteur 2900")));
    EXPECT_FALSE(b.j.Contient(QStringLiteral("Hauteur 7800")));
    EXPECT_EQ(b.j.evenements.first(), QStringLiteral("Timer 0"));
    EXPECT_GT(b.j.evenements.indexOf(QStringLiteral("Timer 1")), 0);
    EXPECT_FALSE(b.j.Contient(QStringLiteral("Fond 255"))) << "the machining window is not touched";
    EXPECT_EQ(b.rep.zone.traces.size(), 0u);
    PositionExacte(b, "after a jog");
    EXPECT_EQ(b.carte->posReelX, 300);
    EXPECT_EQ(b.carte->posReelY, -200);

    // Stopped: the manual window is given its normal height whoever called.
    b.j.evenements.clear();
    InitDecoupe();
    DeplacementRelatif(30.0f, 0, 0, 8.0f);
    b.pendantAttente = [&] {
        if (b.sim->EnExecution()) DemandeArret = -1;
    };
    // One move: the card starts at the end of data; stop during the end wait.
    EXPECT_EQ(Decoupe(8.0f, QStringLiteral("F_PilMan")), FinDecoupe::Arretee);
    EXPECT_TRUE(b.j.Contient(QStringLiteral("Hauteur 7800")));
    EXPECT_EQ(b.j.evenements.last(), QStringLiteral("CacherStop"));
    b.SondesAuRepos();
    PositionExacte(b, "after a stopped jog");
    DemandeArret = 0;
}

TEST(Decoupe, TablesWithoutStepsAndASecondRunAreHandled) {
    Banc b;
    MessageRecorder m;
    InitDecoupe();
    EXPECT_EQ(Decoupe(Vitesse_Mat_H, QStringLiteral("F_Fraisage")), FinDecoupe::Terminee);
    EXPECT_EQ(NbDeplacements(), 0);
    InitDecoupe();
    DeplacementRelatif(0.001f, 0, 0, 0);
    AjoutDeplacementZ(0, 0, 0);
    EXPECT_EQ(Decoupe(Vitesse_Mat_H, QStringLiteral("F_PilMan")), FinDecoupe::Terminee);
    EXPECT_EQ(b.sim->MouvementsRecus(), 0u);
    EXPECT_EQ(DeplacementEnCours, 0);
    EXPECT_TRUE(m.shown().empty());

    // A run started from a yield of another is refused and changes nothing.
    TableEssai();
    FinDecoupe seconde = FinDecoupe::Terminee;
    b.pendantAttente = [&] {
        if (seconde == FinDecoupe::Terminee) seconde = Decoupe(Vitesse_Mat_H, QStringLiteral("F_PilMan"));
    };
    EXPECT_EQ(Decoupe(Vitesse_Mat_H, QStringLiteral("F_Fraisage")), FinDecoupe::Terminee);
    EXPECT_EQ(seconde, FinDecoupe::Refusee);
    PositionExacte(b, "after the refused second run");
}

TEST(Decoupe, RecordOnlyStoresTheJobInTheFlashAndRunsNothing) {
    Banc b;
    MessageRecorder m;
    PWMAuto = 1;
    TableEssai();
    TrameEnregistree = {9, 9, 9, 9};  // left over from an earlier recording
    ModeEnregistrement = 1;
    EXPECT_EQ(Decoupe(Vitesse_Mat_H, QStringLiteral("F_Fraisage")), FinDecoupe::Terminee);
    EXPECT_TRUE(m.shown().empty());
    EXPECT_EQ(ModeEnregistrement, 0);
    EXPECT_EQ(b.sim->Compter('D'), 0) << "no move sent";
    EXPECT_EQ(b.sim->Compter('P', 1), 0) << "the spindle is not switched on to store a job";
    EXPECT_FALSE(b.sim->EnExecution());
    EXPECT_EQ(b.sim->MouvementsTermines(), 0u);

    // The recording is this job alone, then the end byte, and the flash holds it.
    size_t attendu = 1;
    for (const Deplacement& d : TableDeplacements) {
        float v = d.Vitesse, t = 0;
        b.carte->CommandeDATA(d.PasX, d.PasY, d.PasZ, v, t, -1);
        attendu += b.carte->Trame[2] & 32 ? 31 : 25;
    }
    ASSERT_EQ(TrameEnregistree.size(), attendu);
    EXPECT_NE(TrameEnregistree[0], 9);
    EXPECT_EQ(TrameEnregistree.back(), 128);
    const auto& flash = b.sim->Flash();
    ASSERT_GE(flash.size(), attendu);
    EXPECT_TRUE(std::equal(TrameEnregistree.begin(), TrameEnregistree.end(), flash.begin()));
    EXPECT_EQ(flash[attendu], 0xFF);
    EXPECT_TRUE(b.j.Contient(QStringLiteral("Animation 1")));
    EXPECT_TRUE(b.j.Contient(QStringLiteral("Animation 0")));
    EXPECT_EQ(b.fr.statut, QStringLiteral("Terminé"));
}

TEST_P(DecoupeCarte, RecordAndRunPlaysTheJobFromTheFlash) {
    Banc b(Variante(GetParam()));
    MessageRecorder m;
    TableEssai();
    const auto somme = Sommes(TableDeplacements);
    ModeEnregistrement = 2;
    EXPECT_EQ(Decoupe(Vitesse_Mat_H, QStringLiteral("F_Fraisage")), FinDecoupe::Terminee);
    EXPECT_TRUE(m.shown().empty());
    EXPECT_EQ(ModeEnregistrement, 0);
    EXPECT_EQ(b.sim->Compter('D'), 0) << "moves come from the flash";
    EXPECT_EQ(int64_t(b.sim->MouvementsTermines()), NbDeplacements());
    const auto vraie = b.sim->PositionVraie();
    for (int a = 0; a < 3; ++a) EXPECT_EQ(vraie[size_t(a)], somme[size_t(a)]) << a;
    b.SondesAuRepos();
    PositionExacte(b, "after a job from the flash");
}

TEST(Decoupe, FailedOrStoppedStoreNeverRunsTheJob) {
    // A flash block that does not erase: the store fails with its message,
    // the job does not start, and the window does not say it is done.
    {
        Banc b;
        MessageRecorder m;
        TableEssai();
        b.sim->DefinirDefautFlash(0, SimulateurTOR8M::DefautFlash::Refus);
        ModeEnregistrement = 2;
        EXPECT_EQ(Decoupe(Vitesse_Mat_H, QStringLiteral("F_Fraisage")), FinDecoupe::EchecFlash);
        EXPECT_EQ(m.shown().size(), 1u);
        EXPECT_EQ(b.sim->Compter('B', 128), 0);
        EXPECT_EQ(b.sim->MouvementsTermines(), 0u);
        EXPECT_NE(b.fr.statut, QStringLiteral("Terminé"));
        EXPECT_TRUE(b.j.Contient(QStringLiteral("BoutonRepos ") + T("70")));
        EXPECT_EQ(ModeEnregistrement, 0);
        EXPECT_EQ(DeplacementEnCours, 0);
    }
    // A stop during the store.
    {
        Banc b;
        MessageRecorder m;
        TableEssai();
        ModeEnregistrement = 2;
        b.pendantAttente = [&] {
            if (b.sim->Compter('W') >= 3) DemandeArret = -1;
        };
        EXPECT_EQ(Decoupe(Vitesse_Mat_H, QStringLiteral("F_Fraisage")), FinDecoupe::Arretee);
        EXPECT_EQ(b.sim->Compter('B', 128), 0);
        EXPECT_EQ(b.sim->MouvementsTermines(), 0u);
        EXPECT_EQ(ModeEnregistrement, 2) << "kept after a stop";
        DemandeArret = 0;
        // A stop requested before the moves are recorded: the flash keeps
        // the job it held.
        const std::vector<uint8_t> avant = b.sim->Flash();
        b.pendantAttente = nullptr;
        DemandeArret = -1;
        EXPECT_EQ(Decoupe(Vitesse_Mat_H, QStringLiteral("F_Fraisage")), FinDecoupe::Arretee);
        EXPECT_EQ(b.sim->Flash(), avant);
        DemandeArret = 0;
    }
}

INSTANTIATE_TEST_SUITE_P(Reglages, DecoupeCarte, ::testing::Range(0, 4));
