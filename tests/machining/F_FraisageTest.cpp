// The machining window on the card simulator's virtual clock: a drawing run
// end to end, stop, resume and abandon, the keyboard stop, the speed
// questions, the speed buttons and boxes, the load and the unload, the checks
// of the run button, and the G-code export.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "core/Decalages.h"
#include "core/Dossiers.h"
#include "core/DrawingFixture.h"
#include "core/EtatDocument.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "core/SequenceAttributes.h"
#include "core/SequenceDecalee.h"
#include "core/Traduction.h"
#include "core/Utilitaires.h"
#include "machine/F_PilMan.h"
#include "machine/ModuleDecoupe.h"
#include "machining/F_Fraisage.h"
#include "main_window/F_Representation.h"
#include "platform/desktop/Ecran.h"
#include "support/BancCarte.h"
#include "support/DisquePlein.h"
#include "support/Fichiers.h"
#include "support/Messages.h"

using kutest::MessageRecorder;
using Etat = F_Fraisage::Etat;

namespace {

QString T(const char* cle) { return Module_INI::Traduction(QStringLiteral("F_Fraisage"), QLatin1String(cle)); }

PointTrace P(float x, float y) {
    PointTrace p;
    p.X = x;
    p.Y = y;
    p.CodePoint = CODE_PD;
    p.CodeSequence = Code2(" A");
    return p;
}

// The simulator behind the card object, every yield on its virtual clock;
// `pendantAttente` runs at each yield (the user's clicks and keys).
struct Banc : kutest::BancCarte {
    std::function<void()> pendantAttente;
    int attentes = 0;
    explicit Banc(SimulateurTOR8M::Reglages r = {}) : BancCarte(std::move(r)) {
        ClsCdeTOR8M::DefinirCeder([this] {
            ++attentes;
            sim->Avancer(0.01);
            if (pendantAttente) pendantAttente();
        });
        Module_Decoupe::DefinirHorloge([this] { return sim->Temps(); });
    }
    ~Banc() { Module_Decoupe::DefinirHorloge({}); }
    // Lets a halted card settle and the program read where it stands.
    void Repos() {
        for (int i = 0; i < 60; ++i) {
            sim->Avancer(0.05);
            carte->DemandeInformation();
        }
    }
    void PositionExacte(const char* quoi) const {
        const auto vraie = sim->PositionVraie();
        EXPECT_EQ(carte->posReelX, vraie[0]) << quoi;
        EXPECT_EQ(carte->posReelY, vraie[1]) << quoi;
        EXPECT_EQ(carte->posReelZ, vraie[2]) << quoi;
    }
};

std::array<int64_t, 3> Sommes(const std::vector<Deplacement>& t) {
    std::array<int64_t, 3> s{0, 0, 0};
    for (const Deplacement& d : t) {
        s[0] += d.PasX;
        s[1] += d.PasY;
        s[2] += d.PasZ;
    }
    return s;
}

class Fraisage : public ::testing::Test {
protected:
    void SetUp() override {
        QFile::remove(Dossiers::FichierIni());
        Langue = QStringLiteral("fr");
        ContexteProjet.clear();
        FichierCourant = QStringLiteral("/dessins/carre.dxf");
        DeplacementEnCours = 0;
        DemandeArret = 0;
        ArretAvecReprise = 0;
        ModeEnregistrement = 0;
        EconomiseurEtaitActif = 0;
        ResteDeplacements.clear();
        Module_INI::LotIni lot;
        Module_INI::INI_Ecrire(QStringLiteral("TableDefaut"), QStringLiteral("ESSAI"));
        Ecrire("Vitesse_Mat_H", "5");
        Ecrire("Vitesse_Mat_V", "2");
        Ecrire("HautDeg", "5");
        Ecrire("ProfFraisage", "-2");
        Ecrire("ProfPasse", "-1");
        Ecrire("MiniEncoche", "0");
        Ecrire("ModeTOR8M", "0");
        Carre(-2.0);
    }
    void TearDown() override {
        Fermer();
        TraceDecale.clear();
        TableSequences.clear();
        ResteDeplacements.clear();
        DemandeArret = 0;
        DeplacementEnCours = 0;
        Module1::SetDialogueFichierHandler({});
    }
    static void Ecrire(const char* cle, const char* valeur) {
        Module_INI::INI_Ecrire(QLatin1String(cle), QLatin1String(valeur));
    }
    // One closed square path, 20 mm a side, at that depth.
    static void Carre(double profondeur) {
        TraceDecale.clear();
        TableSequences.clear();
        SequenceDecalee s;
        s.Code = Code2(" A");
        s.Points = {P(10, 10), P(30, 10), P(30, 30), P(10, 30), P(10, 10)};
        TraceDecale.push_back(s);
        Module_Sequence::EcrireAttributs(Code2(" A"), 0, -1, profondeur, 1);
    }
    F_Fraisage* Ouvrir() {
        f = new F_Fraisage;
        f->Form_Load();
        f->show();
        return f;
    }
    void Fermer() {
        if (!f) return;
        DeplacementEnCours = 0;
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete f.data();
    }
    QPointer<F_Fraisage> f;
    MessageRecorder messages;
};

}  // namespace

TEST_F(Fraisage, DrawingRunsEndToEndAndEndsWhereTheProgramThinksItIs) {
    Banc b;
    Ouvrir();
    EXPECT_EQ(f->EtatBouton(), Etat::Repos);
    EXPECT_EQ(f->CouleurFond(), Module_Decoupe::COULEUR_VERT_REPOS);
    EXPECT_EQ(f->Btn_Fraiser_Serie->text(), T("70"));
    EXPECT_EQ(Module_Decoupe::VueFraisageInstallee(), f.data());
    // The estimate at opening: the job planned from the card's position.
    EXPECT_FALSE(f->TB_TempsRestant->isHidden());
    EXPECT_NE(f->TB_TempsRestant->text(), QStringLiteral("00"));
    const auto somme = Sommes(TableDeplacements);

    // While the job runs: red, the stop caption, no export, and no closing.
    bool vu = false;
    b.pendantAttente = [&] {
        if (vu || b.sim->MouvementsTermines() < 3) return;
        vu = true;
        EXPECT_EQ(f->EtatBouton(), Etat::EnCours);
        EXPECT_EQ(f->CouleurFond(), Module_Decoupe::COULEUR_ROUGE);
        EXPECT_EQ(f->Btn_Fraiser_Serie->text(), T("lib001"));
        EXPECT_EQ(f->Btn_Fraiser_Serie->toolTip(), T("lib002"));
        EXPECT_TRUE(f->TravailEnCours());
        EXPECT_FALSE(f->Btn_Gener_GCODE->isEnabled());
        EXPECT_FALSE(f->ProgressBar1->isHidden());
        EXPECT_FALSE(f->close()) << "closing during a job is refused";
        // The export would rebuild the table the runner plays.
        const std::vector<Deplacement> table = TableDeplacements;
        f->Btn_Gener_GCODE_Click();
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, T("lib074"));
        EXPECT_EQ(TableDeplacements.size(), table.size());
        messages.clear();
    };
    f->Btn_Fraiser_Serie->click();
    ASSERT_TRUE(f) << "closing during the job was refused";
    EXPECT_TRUE(vu);
    EXPECT_TRUE(messages.shown().empty());

    // Idle again, green, and the card where the plan ends: back at the origin, at the surface.
    EXPECT_EQ(f->EtatBouton(), Etat::Repos);
    EXPECT_FALSE(f->BoutonParDefaut());
    EXPECT_EQ(f->CouleurFond(), Module_Decoupe::COULEUR_VERT_REPOS);
    EXPECT_EQ(f->Btn_Fraiser_Serie->text(), T("70"));
    EXPECT_EQ(f->SB->currentMessage(), QStringLiteral("Terminé"));
    EXPECT_TRUE(f->ProgressBar1->isHidden());
    EXPECT_TRUE(f->Btn_Gener_GCODE->isEnabled());
    EXPECT_EQ(DeplacementEnCours, 0);
    EXPECT_TRUE(b.sim->Termine());
    b.PositionExacte("at the end");
    const auto vraie = b.sim->PositionVraie();
    for (int a = 0; a < 3; ++a) EXPECT_EQ(vraie[size_t(a)], somme[size_t(a)]) << a;
    EXPECT_NEAR(b.carte->posReelmmX, 0.0, 0.005);
    EXPECT_NEAR(b.carte->posReelmmY, 0.0, 0.005);
    EXPECT_NEAR(b.carte->posReelmmZ, 0.0, 0.005);
}

TEST_F(Fraisage, StopResumeAndAbandon) {
    Banc b;
    Ouvrir();
    Module_Fraisage::Tableau_Decoupe();
    const auto somme = Sommes(TableDeplacements);

    // A stop click in the middle of the job. Until the runner has stopped
    // the card the window cannot close, though no job is said to run.
    b.pendantAttente = [&] {
        if (f->EtatBouton() == Etat::EnCours && b.sim->NumeroCourant() >= 12 && b.sim->EnExecution()) {
            f->Btn_Fraiser_Serie->click();
            EXPECT_EQ(DeplacementEnCours, 0);
            EXPECT_FALSE(f->close());
        }
    };
    f->Btn_Fraiser_Serie->click();
    b.pendantAttente = nullptr;
    EXPECT_EQ(f->EtatBouton(), Etat::Interrompu);
    EXPECT_EQ(f->Btn_Fraiser_Serie->text(), T("lib003"));
    EXPECT_EQ(f->Btn_Fraiser_Serie->toolTip(), T("lib004"));
    EXPECT_TRUE(f->Btn_Fraiser_Serie->isEnabled());
    EXPECT_FALSE(f->Btn_Abandon->isHidden());
    EXPECT_EQ(f->CouleurFond(), Module_Decoupe::COULEUR_ROUGE) << "the window stays red";
    EXPECT_TRUE(b.sim->Arrete());
    ASSERT_FALSE(ResteDeplacements.empty());
    EXPECT_EQ(DeplacementEnCours, 0);
    EXPECT_TRUE(messages.shown().empty());

    // A resume click while the card still runs its moves does nothing.
    b.carte->Step_Processed = -1;
    f->Btn_Fraiser_Serie->click();
    EXPECT_EQ(f->EtatBouton(), Etat::Interrompu);
    b.Repos();
    b.PositionExacte("after the stop");

    // The resume ends where the whole job ends.
    f->Btn_Fraiser_Serie->click();
    EXPECT_EQ(f->EtatBouton(), Etat::Repos);
    EXPECT_EQ(f->CouleurFond(), Module_Decoupe::COULEUR_VERT_REPOS);
    EXPECT_TRUE(f->Btn_Abandon->isHidden());
    b.Repos();
    b.PositionExacte("after the resume");
    const auto vraie = b.sim->PositionVraie();
    for (int a = 0; a < 3; ++a) EXPECT_EQ(vraie[size_t(a)], somme[size_t(a)]) << a;
    EXPECT_TRUE(messages.shown().empty());

    // Stopped again, then abandoned: idle and green, the remainder kept.
    b.pendantAttente = [&] {
        if (f->EtatBouton() == Etat::EnCours && b.sim->NumeroCourant() >= 5 && b.sim->EnExecution())
            f->Btn_Fraiser_Serie->click();
    };
    f->Btn_Fraiser_Serie->click();
    b.pendantAttente = nullptr;
    ASSERT_EQ(f->EtatBouton(), Etat::Interrompu);
    EXPECT_TRUE(f->SB->currentMessage().startsWith(QStringLiteral("Segment "))) << "the stopped job's segment";
    const size_t reste = ResteDeplacements.size();
    f->Btn_Abandon->click();
    EXPECT_TRUE(f->SB->currentMessage().isEmpty());
    EXPECT_EQ(f->EtatBouton(), Etat::Repos);
    EXPECT_EQ(f->Btn_Fraiser_Serie->text(), T("70"));
    EXPECT_FALSE(f->BoutonParDefaut());
    EXPECT_EQ(f->CouleurFond(), Module_Decoupe::COULEUR_VERT_REPOS);
    EXPECT_TRUE(f->Btn_Abandon->isHidden());
    EXPECT_FALSE(f->Btn_Abandon->isEnabled());
    EXPECT_TRUE(f->TB_TempsRestant->isHidden());
    EXPECT_TRUE(f->ProgressBar1->isHidden());
    EXPECT_EQ(ResteDeplacements.size(), reste);
}

TEST_F(Fraisage, EscapeAtRampedSpeedHaltsTheCardWhereTheProgramSaysAndTheResumeRuns) {
    // 20 mm/s ramps on the bench (no-ramp speed 10 mm/s); Escape stops
    // without resume. Wherever it comes, the card is halted and free and the
    // position read as the runner returns, and the resume ends the job where
    // the plan ends.
    int interrompus = 0;
    for (int quand : {4, 11, 19, 30, 44, 63, 88, 120, 160}) {
        SCOPED_TRACE(quand);
        Banc b;
        Ouvrir();
        f->TB_Vit_Mat_H->setText(QStringLiteral("20"));
        Module_Fraisage::Tableau_Decoupe();
        const auto somme = Sommes(TableDeplacements);
        b.pendantAttente = [&] {
            if (b.attentes == quand) QTest::keyClick(f->TB_Vit_Mat_V, Qt::Key_Escape);
        };
        f->Btn_Fraiser_Serie->click();
        b.pendantAttente = nullptr;
        if (f->EtatBouton() == Etat::Repos) continue;  // the job was over before the key
        ASSERT_EQ(f->EtatBouton(), Etat::Interrompu);
        ++interrompus;
        EXPECT_EQ(ArretAvecReprise, 0);
        EXPECT_FALSE(b.sim->EnExecution());
        EXPECT_EQ(b.carte->Step_Processed, 0);
        b.PositionExacte("as the runner returns");

        f->Btn_Fraiser_Serie->click();
        EXPECT_EQ(f->EtatBouton(), Etat::Repos) << "the resume ran";
        b.PositionExacte("after the resume");
        const auto vraie = b.sim->PositionVraie();
        for (int a = 0; a < 3; ++a) EXPECT_EQ(vraie[size_t(a)], somme[size_t(a)]) << a;
        Fermer();
        DemandeArret = 0;
    }
    EXPECT_GE(interrompus, 7);
}

TEST_F(Fraisage, EveryStopLeavesOutput1AndThePWMOffAndTheResumeOnlyWhatTheJobSwitches) {
    // The user switched the heat on with the manual window's switch and an
    // earlier run left output 1 on. Whatever ends the job and whatever
    // PWMAuto says, both are off after the stop and stay off through one
    // more second of the manual window's poll, whose switch shows them off.
    // The resume switches on only what the job switches (PWMAuto).
    Module_PilMan::Minuterie::DefinirManuel(true);
    enum class Sortie { Bouton, Echap, ToucheCarte, CartePartie };
    const struct {
        const char* nom;
        Sortie sortie;
    } cas[] = {{"stop button", Sortie::Bouton},
               {"Escape", Sortie::Echap},
               {"card key", Sortie::ToucheCarte},
               {"card gone", Sortie::CartePartie}};
    for (const auto& c : cas) {
        for (const char* pwmAuto : {"0", "1"}) {
            SCOPED_TRACE(::testing::Message() << c.nom << ", PWMAuto " << pwmAuto);
            Banc b;
            Module_INI::INI_EcrireSection(QStringLiteral("table_ESSAI"), QStringLiteral("CB_SAV_16"),
                                          QLatin1String(pwmAuto));
            ClavierActif = c.sortie == Sortie::ToucheCarte ? -1 : 0;
            auto* pm = new F_PilMan;
            pm->Form_Load();
            pm->Lbl_Broche_Click();
            ASSERT_TRUE(b.sim->PWMActif());
            b.carte->IO1OnOff(-1);
            Ouvrir();
            f->TB_Vit_Mat_H->setText(QStringLiteral("20"));
            int fait = 0;
            b.pendantAttente = [&] {
                if (fait == 0 && b.sim->NumeroCourant() >= 6 && b.sim->EnExecution()) {
                    fait = b.attentes;
                    switch (c.sortie) {
                        case Sortie::Bouton: f->Btn_Fraiser_Serie->click(); break;
                        case Sortie::Echap: QTest::keyClick(f->TB_Vit_Mat_V, Qt::Key_Escape); break;
                        case Sortie::ToucheCarte: b.sim->TenirTouches(0x01); break;
                        case Sortie::CartePartie: b.sim->Debrancher(); break;
                    }
                } else if (fait && b.attentes == fait + 3 && c.sortie == Sortie::ToucheCarte) {
                    b.sim->TenirTouches(0);
                }
            };
            f->Btn_Fraiser_Serie->click();
            b.pendantAttente = nullptr;
            ASSERT_NE(fait, 0);
            ASSERT_EQ(f->EtatBouton(), Etat::Interrompu);
            if (c.sortie == Sortie::CartePartie) {
                // Back only after the message: the card ran on meanwhile.
                b.sim->Avancer(3.0);
                b.sim->Rebrancher();
            }
            for (int i = 0; i < 20; ++i) {
                b.sim->Avancer(0.05);
                pm->TimerPosition_Timer();
            }
            EXPECT_FALSE(b.sim->PWMActif());
            EXPECT_FALSE(b.sim->Sortie1());
            EXPECT_EQ(pm->Lbl_Broche->text(), Module_INI::Traduction("erreurs", "311"));
            EXPECT_FALSE(b.sim->EnExecution());
            b.PositionExacte("after the stop");
            // A jog runs from there.
            const int64_t avant = b.sim->PositionVraie()[0];
            pm->Form_KeyDown(Module_PilMan::Touche::F7, 0);  // 1 mm
            pm->Form_KeyDown(102, 0);                        // keypad 6
            EXPECT_EQ(b.sim->PositionVraie()[0], avant + 100);
            b.PositionExacte("after a jog");

            // The resume: the heat only where the job itself switches it.
            bool chauffe = false;
            b.pendantAttente = [&] { chauffe = chauffe || b.sim->PWMActif(); };
            f->Btn_Fraiser_Serie->click();
            b.pendantAttente = nullptr;
            EXPECT_EQ(f->EtatBouton(), Etat::Repos);
            EXPECT_EQ(chauffe, QLatin1String(pwmAuto) == QLatin1String("1"));
            EXPECT_FALSE(b.sim->Sortie1());
            Fermer();
            delete pm;
            DemandeArret = 0;
            ClavierActif = 0;
            messages.clear();
        }
    }
    Module_PilMan::Minuterie::DefinirManuel(false);
}

TEST_F(Fraisage, AfterACardRestartTheJobWaitsForTheOrigin) {
    // The card went mid-job and came back restarted: the position is unknown,
    // shown as such, and a job asks for the origin first; once the origin is
    // set in the manual window the job runs.
    Module_PilMan::Minuterie::DefinirManuel(true);
    Banc b;
    auto* pm = new F_PilMan;
    pm->Form_Load();
    Ouvrir();
    b.pendantAttente = [&] {
        if (b.sim->NumeroCourant() >= 6 && b.sim->EnExecution()) b.sim->Debrancher();
    };
    f->Btn_Fraiser_Serie->click();
    b.pendantAttente = nullptr;
    ASSERT_EQ(f->EtatBouton(), Etat::Interrompu);
    f->Btn_Abandon->click();
    b.sim->Redemarrer();
    b.sim->Rebrancher();
    pm->TimerPosition_Timer();
    EXPECT_FALSE(b.carte->PositionConnue());
    EXPECT_EQ(pm->Lbl_PosX->text(), QStringLiteral("---"));
    EXPECT_EQ(pm->Lbl_PosY->text(), QStringLiteral("---"));
    EXPECT_EQ(pm->Lbl_PosZ->text(), QStringLiteral("---"));

    messages.clear();
    const uint32_t recus = b.sim->MouvementsRecus();
    f->Btn_Fraiser_Serie->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction("ClsCdeTOR8M", "lib018"));
    EXPECT_EQ(b.sim->MouvementsRecus(), recus);
    EXPECT_EQ(f->EtatBouton(), Etat::Repos);

    // The origin set on every axis: known again, and the job runs from it.
    pm->Lbl_RAZ_Click();
    pm->Btn_OKOrigine_Click();
    EXPECT_TRUE(b.carte->PositionConnue());
    EXPECT_EQ(pm->Lbl_PosX->text(), Module_PilMan::TextePosition(0.0));
    messages.clear();
    f->Btn_Fraiser_Serie->click();
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(f->EtatBouton(), Etat::Repos);
    EXPECT_TRUE(b.sim->Termine());
    Fermer();
    delete pm;
    Module_PilMan::Minuterie::DefinirManuel(false);
}

TEST_F(Fraisage, StoreOnlyModeRecordsTheJobIntoTheFlash) {
    Banc b;
    Ouvrir();
    f->Option_Mode[1]->setChecked(true);
    bool anime = false;
    b.pendantAttente = [&] { anime = anime || f->Timer_Pic->isActive(); };
    f->Btn_Fraiser_Serie->click();
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(f->EtatBouton(), Etat::Repos);
    EXPECT_EQ(ModeEnregistrement, 0);
    // Stored, not run: the card has not moved, and the flash holds the job.
    const auto vraie = b.sim->PositionVraie();
    EXPECT_EQ(vraie, (std::array<int64_t, 3>{0, 0, 0}));
    EXPECT_NE(b.sim->Flash().front(), 0xFF);
    EXPECT_FALSE(f->Timer_Pic->isActive());
    for (QLabel* l : f->picWalking) EXPECT_TRUE(l->isHidden());
    EXPECT_TRUE(anime) << "the busy picture ran while the job was stored";
}

TEST_F(Fraisage, KeysDuringAJob) {
    // A letter in a speed box, Escape, and Enter (the run button is then the
    // default button) each stop the job; the letter is not entered.
    struct Cas {
        const char* quoi;
        std::function<void(F_Fraisage&)> touche;
        int16_t reprise;
    };
    const Cas cas[] = {
        {"letter", [](F_Fraisage& w) { QTest::keyClick(w.TB_Vit_Mat_H, Qt::Key_A); }, 0},
        {"escape", [](F_Fraisage& w) { QTest::keyClick(w.TB_Vit_Mat_V, Qt::Key_Escape); }, 0},
        {"enter", [](F_Fraisage& w) { QTest::keyClick(w.TB_Vit_Mat_H, Qt::Key_Return); }, -1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        Banc b;
        Ouvrir();
        const QString avant = f->TB_Vit_Mat_H->text();
        bool fait = false;
        b.pendantAttente = [&] {
            if (fait || b.sim->NumeroCourant() < 6 || !b.sim->EnExecution()) return;
            fait = true;
            c.touche(*f);
            EXPECT_EQ(DemandeArret, -1);
        };
        f->Btn_Fraiser_Serie->click();
        EXPECT_TRUE(fait);
        EXPECT_EQ(f->EtatBouton(), Etat::Interrompu);
        EXPECT_EQ(ArretAvecReprise, c.reprise);
        EXPECT_EQ(f->TB_Vit_Mat_H->text(), avant);
        EXPECT_TRUE(b.sim->Arrete());
        Fermer();
        DemandeArret = 0;
    }
}

TEST_F(Fraisage, SpeedChangedDuringAJobGreysTheTimeAndActsOnTheMovesLeft) {
    // Sides cut into 2 mm moves, so that most of them are sent after the change.
    std::vector<PointTrace> pts;
    const float coins[5][2] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}, {10, 10}};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 10; ++k)
            pts.push_back(P(coins[c][0] + (coins[c + 1][0] - coins[c][0]) * k / 10.0f,
                            coins[c][1] + (coins[c + 1][1] - coins[c][1]) * k / 10.0f));
    pts.push_back(P(10, 10));
    TraceDecale[0].Points = pts;
    Banc b;
    Ouvrir();
    bool fait = false;
    b.pendantAttente = [&] {
        if (fait || b.sim->NumeroCourant() < 4) return;
        fait = true;
        f->CB_VitMat_Click(4);  // 5 -> 6 mm/s
        EXPECT_EQ(f->TB_Vit_Mat_H->text(), Nombres::Format(6.0, QStringLiteral("0.0")));
        EXPECT_FLOAT_EQ(Vitesse_Mat_H, 6.0f);
        EXPECT_TRUE(f->TB_TempsRestant->styleSheet().contains(QStringLiteral("200, 200, 200")));
    };
    f->Btn_Fraiser_Serie->click();
    EXPECT_TRUE(fait);
    EXPECT_EQ(f->EtatBouton(), Etat::Repos);
    // The first cutting move went at 5 mm/s, the last at 6: each is 2 mm long.
    std::vector<const Deplacement*> coupes;
    for (const Deplacement& d : TableDeplacements)
        if (d.PasZ == 0 && d.Vitesse == 5.0f) coupes.push_back(&d);
    ASSERT_EQ(coupes.size(), 80u);
    EXPECT_NEAR(double(coupes.front()->NbImpulsions) / coupes.back()->NbImpulsions, 6.0 / 5.0, 0.01);
    // After the job the estimate is made again and shown plainly.
    f->CB_VitMat_Click(3);
    EXPECT_TRUE(f->TB_TempsRestant->styleSheet().isEmpty());
}

TEST_F(Fraisage, SpeedAboveTheLimitsAsksTheUser) {
    // Axis-aligned sides: the job allows 10 mm/s without a ramp and the
    // axes' maximum, here 10.5 mm/s, at most.
    Banc b;
    Module_INI::INI_EcrireSection(QStringLiteral("table_ESSAI"), QStringLiteral("TB_SAV_15"), QStringLiteral("10.5"));
    Module_INI::INI_EcrireSection(QStringLiteral("table_ESSAI"), QStringLiteral("TB_SAV_16"), QStringLiteral("10.5"));
    b.carte->ChargerTable(QStringLiteral("ESSAI"));
    Ouvrir();
    const QString limite = Nombres::Format(10.5, QStringLiteral("0.00"));

    // Above the maximum, Cancel: nothing starts.
    f->TB_Vit_Mat_H->setText(QStringLiteral("12"));
    messages.answer(ku::MsgResult::Cancel);
    f->Btn_Fraiser_Serie->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].icon, ku::MsgIcon::Critical);
    EXPECT_EQ(messages.shown()[0].buttons, ku::MsgButtons::OkCancel);
    EXPECT_EQ(messages.shown()[0].text, T("lib005") + limite + QStringLiteral("). \r\n") + T("lib006"));
    EXPECT_EQ(f->EtatBouton(), Etat::Repos);
    EXPECT_EQ(b.sim->MouvementsRecus(), 0u);
    EXPECT_EQ(f->TB_Vit_Mat_H->text(), QStringLiteral("12"));

    // OK: the limit goes into the box and the job runs without the second question.
    messages.clear();
    messages.answer(ku::MsgResult::Ok);
    f->Btn_Fraiser_Serie->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(f->TB_Vit_Mat_H->text(), limite);
    EXPECT_FLOAT_EQ(Vitesse_Mat_H, 10.5f);
    EXPECT_EQ(f->EtatBouton(), Etat::Repos);
    EXPECT_TRUE(b.sim->Termine());

    // Between the two limits: a question, Cancel ends the click.
    messages.clear();
    f->TB_Vit_Mat_H->setText(QStringLiteral("10.2"));
    messages.answer(ku::MsgResult::Cancel);
    const uint32_t recus = b.sim->MouvementsRecus();
    f->Btn_Fraiser_Serie->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].icon, ku::MsgIcon::Question);
    EXPECT_EQ(messages.shown()[0].text, T("lib007") + Nombres::Format(10.0, QStringLiteral("0.00")) + T("lib008") +
                                            limite + T("lib009") + QStringLiteral("\r\n") + T("lib010"));
    EXPECT_EQ(b.sim->MouvementsRecus(), recus);
    EXPECT_EQ(f->EtatBouton(), Etat::Repos);
}

TEST_F(Fraisage, ChecksOfTheRunButton) {
    {
        SCOPED_TRACE("no offset path: nothing, not even a message");
        Banc b;
        Ouvrir();
        TraceDecale.clear();
        f->Btn_Fraiser_Serie->click();
        EXPECT_TRUE(messages.shown().empty());
        EXPECT_FALSE(f->BoutonParDefaut());
        Fermer();
        Carre(-2.0);
    }
    {
        SCOPED_TRACE("depth per pass of 0");
        Banc b;
        Ouvrir();
        ProfPasse = 0;
        f->Btn_Fraiser_Serie->click();
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, Module_INI::Traduction(QStringLiteral("erreurs"), QStringLiteral("95")));
        EXPECT_EQ(messages.shown()[0].icon, ku::MsgIcon::Critical);
        EXPECT_EQ(b.sim->MouvementsRecus(), 0u);
        Fermer();
        messages.clear();
    }
    {
        SCOPED_TRACE("milling depth above the surface");
        Banc b;
        Ouvrir();
        ProfFraisage = 1;
        f->Btn_Fraiser_Serie->click();
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, T("lib011_2"));
        EXPECT_EQ(messages.shown()[0].title, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
        EXPECT_EQ(f->EtatBouton(), Etat::Repos);
        EXPECT_EQ(b.sim->MouvementsRecus(), 0u);
        Fermer();
        messages.clear();
    }
    {
        SCOPED_TRACE("a speed of 0");
        Banc b;
        Ouvrir();
        f->TB_Vit_Mat_V->setText(QStringLiteral("0"));
        f->Btn_Fraiser_Serie->click();
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, T("lib041") + QStringLiteral("\r\n") + T("lib041_1"));
        EXPECT_EQ(b.sim->MouvementsRecus(), 0u);
        Fermer();
        messages.clear();
    }
    {
        SCOPED_TRACE("no card: the window opens, the run refuses");
        kutest::BancCarte b;
        b.sim->Debrancher();
        Ouvrir();
        EXPECT_EQ(f->EtatBouton(), Etat::Repos);
        f->Btn_Fraiser_Serie->click();
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, T("91"));
        EXPECT_EQ(messages.shown()[0].title, QStringLiteral("KU-DVK"));
        EXPECT_EQ(f->EtatBouton(), Etat::Repos);
        Fermer();
    }
}

TEST_F(Fraisage, SpeedButtonsAndBoxes) {
    Banc b;
    Module_INI::INI_EcrireSection(QStringLiteral("table_ESSAI"), QStringLiteral("TB_SAV_15"), QStringLiteral("5"));
    Module_INI::INI_EcrireSection(QStringLiteral("table_ESSAI"), QStringLiteral("TB_SAV_16"), QStringLiteral("6"));
    Ouvrir();
    const QString sep = SeparateurDecimal;
    struct Cas {
        const char* depart;
        int bouton;
        double attendu;
    };
    for (const Cas& c : {Cas{"4.8", 4, 5.0}, Cas{"0.5", 1, 0.1}, Cas{"3", 2, 2.9}, Cas{"3", 3, 3.1}, Cas{"-", 3, 3.2}}) {
        f->TB_Vit_Mat_H->setText(QString::fromLatin1(c.depart).replace(QLatin1Char('.'), sep));
        f->CB_VitMat_Click(c.bouton);
        EXPECT_EQ(f->TB_Vit_Mat_H->text(), Nombres::Format(c.attendu, QStringLiteral("0.0"))) << c.depart << " " << c.bouton;
        EXPECT_FLOAT_EQ(Vitesse_Mat_H, float(Nombres::LireNombre(f->TB_Vit_Mat_H->text(), 0.0)));
    }

    // Typing: a point becomes the locale's separator, a second one is refused
    // without stopping anything, a letter is a keyboard stop.
    f->TB_Vit_Mat_H->clear();
    f->TB_Vit_Mat_H->setFocus();
    QTest::keyClicks(f->TB_Vit_Mat_H, QStringLiteral("2.5."));
    EXPECT_EQ(f->TB_Vit_Mat_H->text(), QStringLiteral("2") + sep + QStringLiteral("5"));
    EXPECT_EQ(DemandeArret, 0);
    EXPECT_FLOAT_EQ(Vitesse_Mat_H, 2.5f);
    QTest::keyClick(f->TB_Vit_Mat_H, Qt::Key_X);
    EXPECT_EQ(f->TB_Vit_Mat_H->text(), QStringLiteral("2") + sep + QStringLiteral("5"));
    EXPECT_EQ(DemandeArret, -1);
    DemandeArret = 0;

    // Enter before any run re-estimates the duration.
    const QString estimation = f->TB_TempsRestant->text();
    f->TB_Vit_Mat_H->setText(QStringLiteral("1"));
    QTest::keyClick(f->TB_Vit_Mat_H, Qt::Key_Return);
    EXPECT_NE(f->TB_TempsRestant->text(), estimation);
    EXPECT_FALSE(f->BoutonParDefaut());
}

TEST_F(Fraisage, LoadAndUnload) {
    Ecrire("ProfPasse", "2");
    Ecrire("ModeTOR8M", "2");
    ModeTOR8M = 0;
    Module_INI::INI_Ecrire(QStringLiteral("F_Fraisage_Left"), QStringLiteral("300"));
    Module_INI::INI_Ecrire(QStringLiteral("F_Fraisage_Top"), QStringLiteral("450"));
    {
        Banc b;
        Ouvrir();
        EXPECT_EQ(f->TB_ProfPasse->text(), QStringLiteral("-1"));
        EXPECT_EQ(ProfPasse, -1.0);
        EXPECT_TRUE(f->Option_Mode[2]->isChecked());
        EXPECT_TRUE(f->Option_Mode[1]->isEnabled());
        EXPECT_EQ(f->FichierNC, QStringLiteral("/dessins/carre.nc"));
        EXPECT_EQ(f->TB_Vit_Mat_H->text(), Nombres::Format(5.0, QStringLiteral("0.0")));
        EXPECT_EQ(f->TB_HautDeg->text(), QStringLiteral("5"));
        const QRect zone = f->screen()->availableGeometry();
        EXPECT_EQ(f->frameGeometry().left() - zone.left(), Ecran::TwipsVersPixelsX(300, f));
        EXPECT_EQ(f->frameGeometry().top() - zone.top(), Ecran::TwipsVersPixelsY(450, f));
        f->Option_Mode[1]->setChecked(true);
        f->TB_Vit_Mat_H->setText(QStringLiteral("7"));
        Fermer();
        EXPECT_EQ(ModeTOR8M, 1);
        EXPECT_EQ(Module_INI::INI_Lire(QStringLiteral("ModeTOR8M"), QString()), QStringLiteral("1"));
        EXPECT_EQ(Module_INI::INI_Lire(QStringLiteral("Vitesse_Mat_H"), QString()), QStringLiteral("7"));
        EXPECT_EQ(Module_INI::INI_Lire(QStringLiteral("ProfPasse"), QString()), QStringLiteral("-1"));
        EXPECT_FALSE(Module_INI::INI_Lire(QStringLiteral("F_Fraisage_Left"), QString()).isEmpty());
        EXPECT_EQ(Module_Decoupe::VueFraisageInstallee(), nullptr);
        EXPECT_EQ(F_Fraisage::Instance(), nullptr);
    }
    {
        SCOPED_TRACE("a card without flash storage");
        SimulateurTOR8M::Reglages r;
        r.modeleFlash = {0, 0, 0, 0};
        Banc b(r);
        ModeTOR8M = 2;
        Ecrire("ModeTOR8M", "2");
        Ouvrir();
        EXPECT_TRUE(f->Option_Mode[0]->isChecked());
        EXPECT_FALSE(f->Option_Mode[1]->isEnabled());
        EXPECT_FALSE(f->Option_Mode[2]->isEnabled());
    }
}

TEST_F(Fraisage, MainWindowOpensItBesideItself) {
    Banc b;
    auto* r = new F_Representation;
    r->LigneDeCommande.clear();
    r->Form_Load();
    QAction* a = r->Menu(QStringLiteral("mnu_Fraisage"));
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->property("Branchee").toBool());
    ASSERT_TRUE(a->isEnabled()) << "on from the start";
    a->trigger();
    f = F_Fraisage::Instance();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->parentWidget(), nullptr);
    EXPECT_TRUE(f->isWindow());
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(r->CB_BD->isEnabled()) << "no preset while the machining window is open";
    // A second command brings the same window forward.
    a->trigger();
    EXPECT_EQ(F_Fraisage::Instance(), f.data());

    // A job through the main window's zoom and redraw.
    f->Btn_Fraiser_Serie->click();
    EXPECT_EQ(f->EtatBouton(), Etat::Repos);
    EXPECT_TRUE(r->CB_STOP->isHidden());
    Fermer();
    EXPECT_TRUE(r->CB_BD->isEnabled());
    messages.answer(ku::MsgResult::No);
    r->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ============================== G-code export ==============================

class ExportGcode : public Fraisage {
protected:
    void SetUp() override {
        Fraisage::SetUp();
        // As on a machine table: maxima 50 mm/s (rapid moves are held to them).
        Module_INI::INI_Ecrire(QStringLiteral("TableDefaut"), QStringLiteral("ESSAI"));
        kutest::EcrireTableEssai(QStringLiteral("ESSAI"));
        Ecrire("DecalageOutil", "1");
        Ecrire("RayonFraise", "1.5");
        Module1::LireOutil();
        Module1::SetDialogueFichierHandler([this](const Module1::DemandeFichier& d) {
            demandes.push_back(d);
            return reponses.empty() ? QString() : reponses.takeFirst();
        });
    }
    QByteArray Lire(const QString& chemin) {
        QFile fichier(chemin);
        return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
    }
    // A program as written on this desktop: the header's numbers ("( label :
    // 1.5)") in the desktop's decimal separator, the moves always with a point.
    static QByteArray SurCeBureau(const QByteArray& programme) {
        QList<QByteArray> lignes = programme.split('\n');
        const char separateur = QLocale().decimalPoint().at(0).toLatin1();
        for (QByteArray& l : lignes) {
            const qsizetype deuxPoints = l.indexOf(" : ");
            if (!l.startsWith("( ") || deuxPoints < 0) continue;
            for (qsizetype k = deuxPoints; k < l.size(); ++k)
                if (l[k] == '.') l[k] = separateur;
        }
        return lignes.join('\n');
    }
    QTemporaryDir dossier;
    std::vector<Module1::DemandeFichier> demandes;
    QStringList reponses;
};

TEST_F(ExportGcode, SmallDrawingGivesTheExpectedProgram) {
    // No card is needed: the job starts at the last known position, the origin.
    kutest::BancCarte b;
    b.sim->Debrancher();
    Carre(-2.0);
    TraceDecale[0].Points = {P(10, 10), P(20, 10), P(20, 20), P(10, 10)};
    Ouvrir();
    const double demultX = b.carte->X_Demult;
    const QString chemin = dossier.filePath(QStringLiteral("carre.nc"));
    reponses << chemin;
    f->Btn_Gener_GCODE_Click();
    EXPECT_TRUE(messages.shown().empty());
    ASSERT_EQ(demandes.size(), 1u);
    EXPECT_EQ(demandes[0].nomPropose, QStringLiteral("/dessins/carre.nc"));
    EXPECT_EQ(f->FichierNC, chemin);
    EXPECT_EQ(b.carte->X_Demult, demultX) << "the card keeps its step size";

    const QByteArray attendu =
        SurCeBureau(Lire(QStringLiteral(KU_TEST_FIXTURES) + QStringLiteral("/machining/triangle.nc")));
    ASSERT_FALSE(attendu.isEmpty());
    EXPECT_EQ(Lire(chemin), attendu);
    EXPECT_EQ(f->TB_LongueurParcours_NC->text(), Nombres::Format(f->LongueurParcoursNC, QStringLiteral("####0.0")));
    EXPECT_GT(f->LongueurParcoursNC, 2 * (10 + 10 + std::sqrt(200.0)));

    // The same export again gives the same file.
    reponses << chemin;
    f->Btn_Gener_GCODE_Click();
    EXPECT_EQ(Lire(chemin), attendu);
}

// A sequence whose offset failed is missing from the program: the button asks
// first, as the run button does; No writes nothing, Yes writes the others.
TEST_F(ExportGcode, AFailedOffsetIsAskedAboutBeforeWriting) {
    // A 20 mm square and a 2 mm one, both cut inside a 3 mm tool: the small
    // one has no path.
    kutest::Dessin({{10, 10, " A"}, {30, 10, " A"}, {30, 30, " A"}, {10, 30, " A"}, {10, 10, " A"},
                    {40, 10, " B"}, {42, 10, " B"}, {42, 12, " B"}, {40, 12, " B"}, {40, 10, " B"}});
    kutest::Attributs();
    for (const char* c : {" A", " B"}) Module_Sequence::EcrireAttributs(Code2(c), 0, -1, -2.0, 3);
    ASSERT_TRUE(Module1::CalculDecalages());
    ASSERT_EQ(Module1::DecalagesEnEchec().size(), 1u);
    Ouvrir();
    const QString chemin = dossier.filePath(QStringLiteral("deux.nc"));

    reponses << chemin;
    messages.answer(ku::MsgResult::No);
    f->Btn_Gener_GCODE->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].buttons, ku::MsgButtons::YesNo);
    EXPECT_TRUE(messages.shown()[0].text.endsWith(QStringLiteral("B"))) << messages.shown()[0].text.toStdString();
    EXPECT_TRUE(demandes.empty()) << "no file asked for";
    EXPECT_FALSE(QFile::exists(chemin));

    messages.clear();
    messages.answer(ku::MsgResult::Yes);
    f->Btn_Gener_GCODE->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    ASSERT_EQ(demandes.size(), 1u);
    const QByteArray programme = Lire(chemin);
    EXPECT_TRUE(programme.contains("X11.500 Y11.500")) << "the square that has a path";
    EXPECT_FALSE(programme.contains(" X41")) << "nothing of the one that has none";
    EXPECT_TRUE(programme.endsWith("M02\r\n"));

    // With every path there, no question.
    kutest::Dessin({{10, 10, " A"}, {30, 10, " A"}, {30, 30, " A"}, {10, 30, " A"}, {10, 10, " A"}});
    kutest::Attributs();
    Module_Sequence::EcrireAttributs(Code2(" A"), 0, -1, -2.0, 3);
    Module1::CalculDecalages();
    messages.clear();
    reponses << chemin;
    f->Btn_Gener_GCODE->click();
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(demandes.size(), 2u);
}

TEST_F(ExportGcode, RefusalsAndAFailedWrite) {
    Ouvrir();
    {
        SCOPED_TRACE("a name that is not .nc, then the next proposal");
        const QString texte = dossier.filePath(QStringLiteral("piece.txt"));
        reponses << texte;
        f->Btn_Gener_GCODE_Click();
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, T("lib037"));
        EXPECT_FALSE(QFile::exists(texte));
        reponses << QString();
        messages.clear();
        f->Btn_Gener_GCODE_Click();
        EXPECT_EQ(demandes.back().nomPropose, dossier.filePath(QStringLiteral("piece.nc")));
        messages.clear();
    }
    {
        SCOPED_TRACE("a folder that does not exist");
        const QString chemin = dossier.filePath(QStringLiteral("absent/piece.nc"));
        const QString avant = f->TB_LongueurParcours_NC->text();
        reponses << chemin;
        f->Btn_Gener_GCODE_Click();
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_TRUE(messages.shown()[0].text.startsWith(T("lib073") + QStringLiteral("\n") + chemin + QStringLiteral(" : ")));
        EXPECT_GT(messages.shown()[0].text.size(), (T("lib073") + chemin).size() + 5) << "with the reason";
        EXPECT_EQ(messages.shown()[0].icon, ku::MsgIcon::Critical);
        EXPECT_FALSE(QFile::exists(chemin));
        EXPECT_EQ(f->TB_LongueurParcours_NC->text(), avant);
        messages.clear();
    }
    {
        SCOPED_TRACE("a speed of 0, then no offset path");
        f->TB_Vit_Mat_H->setText(QStringLiteral("0"));
        const size_t n = demandes.size();
        f->Btn_Gener_GCODE_Click();
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, T("lib041") + QStringLiteral("\r\n") + T("lib042"));
        TraceDecale.clear();
        f->Btn_Gener_GCODE_Click();
        ASSERT_EQ(messages.shown().size(), 2u);
        EXPECT_EQ(messages.shown()[1].text, T("lib040"));
        EXPECT_EQ(demandes.size(), n) << "no dialog";
    }
}

TEST_F(ExportGcode, HeightsAndPassesAreWrittenExactly) {
    struct Cas {
        const char* fixture;
        std::initializer_list<kutest::P> dessin;
        const char *passe, *degagement, *encoche;
        std::vector<std::pair<const char*, std::pair<double, int16_t>>> sequences;  // code: depth, offset side
    } cas[] = {
        // Two 40 mm squares: one cut outside the line round a tab, one at
        // depth 0 on the line (a pen, a knife, a hot wire), which must be
        // cut at Z0.000 and never at rapid speed.
        {"deux_carres.nc",
         {{5, 5, " A"}, {25, 5, " A", "PC"}, {45, 5, " A"}, {45, 45, " A"}, {5, 45, " A"}, {5, 5, " A"},
          {65, 5, " B"}, {105, 5, " B"}, {105, 45, " B"}, {65, 45, " B"}, {65, 5, " B"}},
         "-1", "2", "0.7",
         {{" A", {-3.3, 1}}, {" B", {0.0, 2}}}},
        // -0.7 mm a pass down to -4.9: seven passes, the last at Z-4.900.
        {"sept_passes.nc",
         {{10, 10, " A"}, {30, 10, " A"}, {30, 30, " A"}, {10, 30, " A"}, {10, 10, " A"}},
         "-0.7", "5", "0",
         {{" A", {-4.9, 2}}}},
    };
    kutest::BancCarte b;
    b.sim->Debrancher();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.fixture);
        Ecrire("ProfPasse", c.passe);
        Ecrire("HautDeg", c.degagement);
        Ecrire("MiniEncoche", c.encoche);
        Ecrire("LargeurEncoche", "4");
        Module1::LireOutil();
        kutest::Dessin(c.dessin);
        for (const auto& [code, attributs] : c.sequences)
            Module_Sequence::EcrireAttributs(Code2(code), 0, -1, attributs.first, attributs.second);
        Module1::CalculDecalages();
        Ouvrir();
        const QString chemin = dossier.filePath(QString::fromLatin1(c.fixture));
        reponses << chemin;
        f->Btn_Gener_GCODE_Click();
        EXPECT_TRUE(messages.shown().empty());
        const QByteArray attendu =
            SurCeBureau(Lire(QStringLiteral(KU_TEST_FIXTURES) + QStringLiteral("/machining/") + c.fixture));
        ASSERT_FALSE(attendu.isEmpty());
        EXPECT_EQ(Lire(chemin), attendu);
        Fermer();
    }
}

namespace {

// The speed boxes on a point and on a comma desktop: a speed kept with two
// decimals (a built-in preset's 8.33) stays what the job runs at when the
// window opens, and a speed typed key by key is the speed used.
TEST_F(Fraisage, SpeedsTypedKeyByKeyAreTheSpeedsUsed) {
    for (bool virgule : {false, true}) {
        QLocale::setDefault(virgule ? QLocale(QLocale::French, QLocale::France) : QLocale::c());
        SeparateurDecimal = virgule ? QStringLiteral(",") : QStringLiteral(".");
        const auto d = [virgule](const char* t) { return QString::fromLatin1(t).replace(QLatin1Char('.'), virgule ? QStringLiteral(",") : QStringLiteral(".")); };
        Ecrire("Vitesse_Mat_H", "8.33");
        Ecrire("Vitesse_Mat_V", "2");
        Ouvrir();
        EXPECT_FLOAT_EQ(Vitesse_Mat_H, 8.33f) << virgule;
        EXPECT_EQ(f->TB_Vit_Mat_H->text(), d("8.33")) << virgule;
        EXPECT_EQ(f->TB_Vit_Mat_V->text(), d("2.0")) << virgule;
        // The speed step buttons write their steps as the desktop does.
        EXPECT_EQ(f->CB_VitMat[3]->text(), d("+0.1")) << virgule;
        const struct {
            QLineEdit* F_Fraisage::*boite;
            const char* tape;
            float garde;
        } cas[] = {{&F_Fraisage::TB_Vit_Mat_H, "0,225", 0.225f}, {&F_Fraisage::TB_Vit_Mat_H, "12.5", 12.5f},
                   {&F_Fraisage::TB_Vit_Mat_H, "25600", 25600.0f}, {&F_Fraisage::TB_Vit_Mat_V, "0.225", 0.225f},
                   {&F_Fraisage::TB_Vit_Mat_V, "3", 3.0f}};
        for (const auto& c : cas) {
            QLineEdit* b = f->*c.boite;
            b->setFocus();
            b->selectAll();
            QTest::keyClicks(b, QString::fromLatin1(c.tape));
            QTest::keyClick(b, Qt::Key_Return);
            EXPECT_FLOAT_EQ(b == f->TB_Vit_Mat_H ? Vitesse_Mat_H : Vitesse_Mat_V, c.garde) << c.tape << " " << virgule;
            EXPECT_EQ(float(Nombres::LireNombre(b->text(), 0.0)), c.garde) << c.tape << " " << virgule;
        }
        Fermer();
    }
    QLocale::setDefault(QLocale::c());
    SeparateurDecimal = QStringLiteral(".");
}

}  // namespace
TEST_F(ExportGcode, AFullDiskLeavesTheOldProgramAndSaysWhy) {
    kutest::DisquePlein disque;
    KU_EXIGER_DISQUE(disque);
    kutest::BancCarte b;
    b.sim->Debrancher();
    Ouvrir();
    for (bool existe : {false, true}) {
        const QString chemin = disque.Chemin(QStringLiteral("carre.nc"));
        const QByteArray ancien(1833, 'a');
        QFile::remove(chemin);
        if (existe) kutest::Poser(chemin, ancien);
        disque.Remplir();
        messages.clear();
        reponses << chemin;
        f->Btn_Gener_GCODE_Click();
        kutest::DisquePlein::VerifierRefus(messages.shown(), chemin, existe ? ancien : QByteArray(), T("lib073"));
        disque.Liberer();
    }
}

// The export shows its progress in the main window's status bar, and Escape
// stops it: the file the user chose keeps its old program, nothing is left
// beside it, and the key does nothing else (no keyboard stop).
TEST_F(ExportGcode, ProgressShownAndEscapeLeavesTheOldFile) {
    kutest::Dessin({{10, 10, " A"}, {30, 10, " A"}, {30, 30, " A"}, {10, 30, " A"}, {10, 10, " A"}});
    kutest::Attributs();
    Module_Sequence::EcrireAttributs(Code2(" A"), 0, -1, -2.0, 1);
    ASSERT_TRUE(Module1::CalculDecalages());
    Module1::CalculEncombrement(true);
    auto* r = new F_Representation;
    r->LigneDeCommande.clear();
    r->Form_Load();
    r->show();
    r->Menu(QStringLiteral("mnu_Fraisage"))->trigger();
    f = F_Fraisage::Instance();
    ASSERT_TRUE(f);
    const QString chemin = dossier.filePath(QStringLiteral("carre.nc"));
    const QByteArray ancien = "(ancien programme)\r\nM02\r\n";
    for (const bool echap : {true, false}) {
        SCOPED_TRACE(echap ? "Escape" : "to the end");
        {
            QFile fichier(chemin);
            ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
            fichier.write(ancien);
        }
        QString etape;
        Module1::SetDialogueFichierHandler([&](const Module1::DemandeFichier&) {
            // The user chooses the file, then looks at the main window while
            // the program is made, and may press Escape.
            QTimer::singleShot(0, f, [&] {
                if (!r->PB_Avancement->isHidden())
                    etape = r->SB1->findChild<QLabel*>(QStringLiteral("SB1_Panneau9"))->text();
                if (echap) QTest::keyClick(f->TB_Vit_Mat_H, Qt::Key_Escape);
            });
            return chemin;
        });
        const QString vitesse = f->TB_Vit_Mat_H->text();
        f->Btn_Gener_GCODE->click();
        EXPECT_FALSE(etape.isEmpty()) << "the progress was shown";
        EXPECT_TRUE(etape.endsWith(QStringLiteral("/%1").arg(TableDeplacements.size() - 1))) << etape.toStdString();
        EXPECT_TRUE(r->PB_Avancement->isHidden());
        for (const auto& m : messages.shown()) ADD_FAILURE() << m.text.toStdString();
        EXPECT_EQ(DemandeArret, 0);
        EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files), QStringList({QStringLiteral("carre.nc")}));
        if (echap) {
            EXPECT_EQ(Lire(chemin), ancien);
            EXPECT_EQ(f->TB_Vit_Mat_H->text(), vitesse) << "the key typed nothing";
        } else {
            EXPECT_TRUE(Lire(chemin).endsWith("M02\r\n"));
            EXPECT_NE(Lire(chemin), ancien);
        }
    }
    Fermer();
    messages.answer(ku::MsgResult::No);
    r->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
