// The G-code window's run on the card simulator, every yield on its virtual
// clock.
#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "core/Dossiers.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "core/Traduction.h"
#include "machine/ModuleDecoupe.h"
#include "machining/ExecutionGcode.h"
#include "machining/F_Gcode.h"
#include "machining/ModeleLignesGcode.h"
#include "support/BancCarte.h"
#include "support/Fichiers.h"
#include "support/Locale.h"
#include "support/Messages.h"

namespace {

QString T(const char* section, const char* cle) {
    return Module_INI::Traduction(QLatin1String(section), QLatin1String(cle));
}

struct Banc : kutest::BancCarte {
    std::function<void(int)> pendantAttente;
    int attentes = 0;
    explicit Banc(SimulateurTOR8M::Reglages r = {}) : BancCarte(std::move(r)) {
        ClsCdeTOR8M::DefinirCeder([this] {
            ++attentes;
            sim->Avancer(0.01);
            if (pendantAttente) pendantAttente(attentes);
        });
    }
};

// The manual control window's view: what the run does to it.
struct VuePilManEssai : Module_Decoupe::VuePilMan {
    std::vector<int> hauteurs;
    std::vector<bool> minuterie;
    void Hauteur(int twips) override { hauteurs.push_back(twips); }
    void TimerPosition(bool actif) override { minuterie.push_back(actif); }
};

// Where the program thinks it ends, in steps of 0.01 mm.
std::array<int64_t, 3> FinProgramme(const QString& texte) {
    Module_Gcode::Interpreteur it;
    std::vector<QStringView> mots;
    std::vector<Module_Gcode::ActionGcode> actions;
    const QStringList lignes = texte.split(QLatin1Char('\n'));
    for (const QString& l : lignes)
        if (Module_Gcode::DecoupeLigne(QStringView(l), mots)) it.Ligne(mots, actions);
    const Point3D p = it.Position();
    return {std::llround(p.X * 100), std::llround(p.Y * 100), std::llround(p.Z * 100)};
}

class ExecutionGcode : public ::testing::Test {
protected:
    QTemporaryDir dir;
    kutest::MessageRecorder messages;
    VuePilManEssai pilman;
    int bips = 0;

    void SetUp() override {
        QFile::remove(Dossiers::FichierIni());
        Langue = QStringLiteral("fr");
        QLocale::setDefault(QLocale::c());
        DeplacementEnCours = 0;
        PauseGcode = 0;
        Module_Decoupe::DefinirVuePilMan(&pilman);
    }
    void TearDown() override {
        Module_Decoupe::DefinirVuePilMan(nullptr);
        DemandeArret = 0;
        PauseGcode = 0;
        SansLectureEtat = 0;
    }
    // The window with the program loaded and the test table current.
    std::unique_ptr<F_Gcode> Fenetre(const QByteArray& programme) {
        Module_INI::INI_Ecrire(QStringLiteral("TableDefaut"), QStringLiteral("ESSAI"));
        auto f = std::make_unique<F_Gcode>();
        f->Bip = [this] { ++bips; };
        const QString chemin = dir.filePath(QStringLiteral("p.nc"));
        kutest::Poser(chemin, programme);
        EXPECT_TRUE(f->ChargerFichier(chemin));
        messages.clear();
        return f;
    }
    static void Fini(F_Gcode& f) {
        EXPECT_FALSE(f.Occupe());
        EXPECT_FALSE(f.ExecutionEnCours());
        EXPECT_TRUE(f.mnu_Fraisage->isEnabled());
        EXPECT_TRUE(f.mnu_Ouvrir->isEnabled());
        EXPECT_TRUE(f.Combo_Table->isEnabled());
        EXPECT_TRUE(f.Btn_Reprise->isHidden());
        EXPECT_EQ(DeplacementEnCours, 0);
        EXPECT_EQ(PauseGcode, 0);
    }
};

TEST(ExecutionGcodeLogique, StepsFollowTheCardClassRounding) {
    // Three moves of 0.004 mm at 0.01 mm per step: 0, 1 (0.008 rounds up,
    // leaving -0.2), then 0 steps; the total matches the distance.
    Module_Gcode::PasGcode p;
    const std::array<double, 3> d{0.01, 0.01, 0.01};
    int64_t total = 0;
    for (int i = 0; i < 3; ++i) {
        const auto pas = p.Calculer({0.004f, 0.f, 0.f}, d);
        p.Valider();
        total += pas[0];
    }
    EXPECT_EQ(total, 1);
    // A move not taken leaves the fraction as it was.
    p.Initialiser();
    EXPECT_EQ(p.Calculer({0.006f, 0.f, 0.f}, d)[0], 1);
    EXPECT_EQ(p.Calculer({0.006f, 0.f, 0.f}, d)[0], 1);

    EXPECT_EQ(Module_Gcode::DernierSommetFait(1, 5, false), -1);
    EXPECT_EQ(Module_Gcode::DernierSommetFait(3, 5, false), 1);
    EXPECT_EQ(Module_Gcode::DernierSommetFait(99, 5, false), 4);
    EXPECT_EQ(Module_Gcode::DernierSommetFait(1, 5, true), 4);
    EXPECT_EQ(Module_Gcode::DernierSommetFait(1, 0, true), -1);
}

TEST_F(ExecutionGcode, ProgramRunToItsEndEndsWhereItThinks) {
    Banc banc;
    const QByteArray texte =
        "(piece)\nG21 G90\nM3\nG0 X10 Y5\nG1 Z-1 F600\nG1 X20.005 Y-3.33\nG91\nX1 Y1\nX0.004\nX0.004\n"
        "G90\nX10\nX10\nM5\nG0 Z5\nN10 S1000\nM30\n";
    auto f = Fenetre(texte);
    // A table of a machining job is given back after the run.
    TableDeplacements.assign(3, Deplacement{});
    TableDeplacements[1].PasX = 7;
    // Panel 1 follows the program's move the card is executing.
    std::vector<int> vus;
    banc.pendantAttente = [&](int) {
        bool nombre = false;
        const int v = f->Panneau(1)->text().toInt(&nombre);
        if (nombre && (vus.empty() || vus.back() != v)) vus.push_back(v);
    };
    f->mnu_Fraisage_Click();
    banc.pendantAttente = nullptr;
    EXPECT_TRUE(std::is_sorted(vus.begin(), vus.end()));
    EXPECT_GE(vus.size(), 4u);
    EXPECT_EQ(vus.back(), 9);
    EXPECT_EQ(f->LigneSuivie(), 14);

    EXPECT_TRUE(messages.shown().empty());
    Fini(*f);
    EXPECT_EQ(bips, 1);
    EXPECT_EQ(f->Panneau(1)->text(), f->TexteRepos());
    EXPECT_EQ(SansLectureEtat, -1);  // until the window closes
    ASSERT_EQ(TableDeplacements.size(), 3u);
    EXPECT_EQ(TableDeplacements[1].PasX, 7);

    // Where the program thinks it is, where the card is, and what the card
    // object believes.
    const auto attendu = FinProgramme(QString::fromLatin1(texte));
    EXPECT_EQ(attendu[2], 500);
    const auto vraie = banc.sim->PositionVraie();
    for (int a = 0; a < 3; ++a) EXPECT_EQ(vraie[size_t(a)], attendu[size_t(a)]) << a;
    EXPECT_EQ(banc.carte->posReelX, vraie[0]);
    EXPECT_EQ(banc.carte->posReelY, vraie[1]);
    EXPECT_EQ(banc.carte->posReelZ, vraie[2]);
    EXPECT_FALSE(banc.sim->EnExecution());
    EXPECT_EQ(banc.sim->MouvementsEnFile(), 0);

    // Every move has its number, a zero-length one too; the rows of no move
    // none. M5 switched the outputs off after the card had stopped, and the
    // move after it still ran.
    const QStringList numeros = {"", "", "", "1", "2", "3", "", "4", "5", "6", "", "7", "8", "", "9", "", ""};
    for (int i = 0; i < f->Lignes->NombreLignes(); ++i) EXPECT_EQ(f->Lignes->Segment(i), numeros[i]) << i;
    EXPECT_FALSE(banc.sim->Sortie1());
    EXPECT_FALSE(banc.sim->PWMActif());
    // The whole path shows as done; the manual control window got its poll
    // back.
    for (const auto& s : f->Apercu().chemin) EXPECT_EQ(s.couleur, Module_Gcode::CouleurFaite());
    EXPECT_EQ(pilman.hauteurs, (std::vector<int>{2900, 7800}));
    EXPECT_EQ(pilman.minuterie, (std::vector<bool>{false, true}));
    EXPECT_EQ(VitesseMaxX, 50.0f);

    // A second run of the same list goes on from where the first ended.
    f->mnu_Fraisage_Click();
    const auto vraie2 = banc.sim->PositionVraie();
    for (int a = 0; a < 3; ++a) EXPECT_EQ(vraie2[size_t(a)], 2 * attendu[size_t(a)]) << a;
    EXPECT_EQ(banc.carte->posReelX, vraie2[0]);
    Fini(*f);
}

// The top speeds of the machine table as the machine settings window writes
// them on a French desktop and on an English one. The run once turned them
// into the desktop's text and read that up to its comma: 3,6 became 3.
TEST_F(ExecutionGcode, TopSpeedsKeepTheirDecimalsOnThisDesktop) {
    kutest::SurCeBureau();
    for (const char* vitesse : {"3,6", "3.6"}) {
        Banc banc;
        for (int a = 0; a < 3; ++a)
            Module_INI::INI_EcrireSection(QStringLiteral("table_ESSAI"), QStringLiteral("TB_SAV_%1").arg(15 + a),
                                          QLatin1String(vitesse));
        auto f = Fenetre("G0 X1\n");
        f->mnu_Fraisage_Click();
        Fini(*f);
        EXPECT_TRUE(messages.shown().empty()) << vitesse;
        EXPECT_EQ(VitesseMaxX, 3.6f) << vitesse;
        EXPECT_EQ(VitesseMaxY, 3.6f) << vitesse;
        EXPECT_EQ(VitesseMaxZ, 3.6f) << vitesse;
        EXPECT_EQ(banc.sim->PositionVraie()[0], 100) << vitesse;
    }
}

TEST_F(ExecutionGcode, EndsRightUnderEveryCardSetting) {
    using R = SimulateurTOR8M::Reglages;
    std::vector<R> reglages(6);
    reglages[1].apresFin = R::ApresFin::RemiseAZero;
    reglages[2].finEffaceeParB0 = false;
    reglages[3].reponseB = R::ReponseB::Echo;
    reglages[4].reponseB = R::ReponseB::Zero;
    reglages[5].capaciteFile = 2;
    reglages[5].finRefuseeSiPlein = false;
    const QByteArray texte = "G1 X5 Y1 F600\nM5\nG0 Z5\nX0.004\nG1 X7 Y-2\nX7.006\nG91 Z-5\n";
    const auto attendu = FinProgramme(QString::fromLatin1(texte));
    for (size_t k = 0; k < reglages.size(); ++k) {
        Banc banc(reglages[k]);
        auto f = Fenetre(texte);
        f->mnu_Fraisage_Click();
        EXPECT_TRUE(messages.shown().empty()) << k;
        Fini(*f);
        const auto vraie = banc.sim->PositionVraie();
        for (int a = 0; a < 3; ++a) EXPECT_EQ(vraie[size_t(a)], attendu[size_t(a)]) << k << " " << a;
        EXPECT_EQ(banc.carte->posReelX, vraie[0]) << k;
        EXPECT_EQ(banc.carte->posReelY, vraie[1]) << k;
        EXPECT_EQ(banc.carte->posReelZ, vraie[2]) << k;
        EXPECT_EQ(f->Lignes->Segment(6), QStringLiteral("6")) << k;
    }
}

TEST_F(ExecutionGcode, ToolChangePausesUntilResumed) {
    Banc banc;
    auto f = Fenetre("G1 X5 F600\nM6\nG1 X10 Y2\nM30\n");
    int pause = 0;
    std::array<int64_t, 3> pendant{};
    banc.pendantAttente = [&](int) {
        if (f->Btn_Reprise->isHidden()) return;
        // Paused: every move sent is done, the card stands still, until the
        // button.
        if (++pause == 1) pendant = banc.sim->PositionVraie();
        EXPECT_EQ(banc.sim->MouvementsEnFile(), 0);
        EXPECT_EQ(banc.sim->PositionVraie(), pendant);
        EXPECT_TRUE(f->Occupe());
        EXPECT_FALSE(f->mnu_Fraisage->isEnabled());
        if (pause == 50) f->Btn_Reprise->click();
    };
    f->mnu_Fraisage_Click();
    EXPECT_EQ(pause, 50);
    EXPECT_EQ(pendant[0], 500);
    EXPECT_EQ(banc.sim->PositionVraie()[0], 1000);
    EXPECT_EQ(banc.sim->PositionVraie()[1], 200);
    EXPECT_EQ(banc.carte->posReelX, 1000);
    EXPECT_EQ(banc.carte->posReelY, 200);
    EXPECT_TRUE(banc.sim->MoteursSousTension());
    EXPECT_TRUE(banc.sim->Sortie1());
    EXPECT_EQ(f->Lignes->Segment(2), QStringLiteral("2"));
    EXPECT_TRUE(messages.shown().empty());
    Fini(*f);
}

TEST_F(ExecutionGcode, EveryStopLeavesTheOutputsOffAndTheMotorsHolding) {
    // Each way out of a run with the spindle on. A stop (Escape, the card's
    // keypad, a feed move without feed, the card gone) halts the card where
    // it is, drops what it holds and switches output 1 and the PWM off; the
    // motors stay on. The last row reached leaves the outputs as they were.
    enum class Fin { Normale, Arret, Debranchee };
    struct Cas {
        const char* nom;
        const char* programme;
        std::function<void(F_Gcode&, Banc&, int)> pendant;
        Fin fin;
        int64_t x;  // where X ends, in steps; -1 inside the first move; -2 at most 1 mm
        const char* message;
    };
    auto echap = [](int quand) {
        return [quand](F_Gcode& f, Banc&, int n) {
            if (n == quand) QTest::keyClick(&f, Qt::Key_Escape);
        };
    };
    const Cas cas[] = {
        {"last row", "M3\nG1 X5 F600\n", nullptr, Fin::Normale, 500, nullptr},
        {"Escape during a move", "M3\nG1 X100 F600\nG1 Y100\nG1 X0\n", echap(200), Fin::Arret, -1, nullptr},
        {"Escape during a dwell", "M3\nG1 X5 F600\nG4 P30\nG1 X10\n", echap(150), Fin::Arret, 500, nullptr},
        // The waits for the card to finish before M5 and M6 stop at once; no
        // tool-change pause for a run that ends.
        {"Escape before M5", "M3\nG1 X100 F600\nM5\nM3\nG1 X10\n", echap(200), Fin::Arret, -1, nullptr},
        {"Escape before M6", "M3\nG1 X100 F600\nM6\nG1 X10\n",
         [](F_Gcode& f, Banc&, int n) {
             EXPECT_TRUE(f.Btn_Reprise->isHidden());
             if (n == 200) QTest::keyClick(&f, Qt::Key_Escape);
         },
         Fin::Arret, -1, nullptr},
        {"card keypad", "M3\nG1 X100 F600\nG1 Y100\n",
         [](F_Gcode&, Banc& b, int n) {
             if (n == 100) b.sim->TenirTouches(0x01);
             if (n == 105) b.sim->TenirTouches(0);
         },
         Fin::Arret, -1, nullptr},
        {"feed move without feed", "M3\nG0 X1\nG1 X10\n", nullptr, Fin::Arret, -2, "lib008"},
        // The user plugs the card back in while its message shows.
        {"card gone", "M3\nG1 X100 F600\nG1 Y100\n",
         [](F_Gcode&, Banc& b, int n) {
             if (n == 100) b.sim->Debrancher();
         },
         Fin::Debranchee, -1, nullptr},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Banc banc;
        ClavierActif = -1;
        auto f = Fenetre(c.programme);
        const ku::MsgHandler enregistreur = ku::SetMsgHandler({});
        ku::SetMsgHandler([&](const ku::Message& m) {
            banc.sim->Rebrancher();
            return enregistreur(m);
        });
        if (c.pendant) banc.pendantAttente = [&](int n) { c.pendant(*f, banc, n); };
        f->mnu_Fraisage_Click();
        banc.pendantAttente = nullptr;
        ku::SetMsgHandler(enregistreur);
        ClavierActif = 0;
        Fini(*f);
        EXPECT_EQ(bips, 1);
        bips = 0;

        if (c.fin == Fin::Normale) {
            EXPECT_TRUE(messages.shown().empty());
            EXPECT_TRUE(banc.sim->Sortie1());
            EXPECT_TRUE(banc.sim->PWMActif());
        } else {
            EXPECT_FALSE(banc.sim->Sortie1());
            EXPECT_FALSE(banc.sim->PWMActif());
            if (c.fin == Fin::Debranchee) {
                ASSERT_EQ(messages.shown().size(), 1u);
                EXPECT_EQ(messages.shown()[0].text, T("ClsCdeTOR8M", "lib001"));
            } else if (c.message) {
                ASSERT_EQ(messages.shown().size(), 1u);
                EXPECT_TRUE(messages.shown()[0].text.startsWith(T("F_Gcode", c.message)));
            } else {
                EXPECT_TRUE(messages.shown().empty());
            }
        }
        messages.clear();
        EXPECT_TRUE(banc.sim->MoteursSousTension());
        // Halted, nothing left in the card, and the card object knows where.
        for (int i = 0; i < 20; ++i) {
            banc.sim->Avancer(0.05);
            banc.carte->DemandeInformation();
        }
        EXPECT_FALSE(banc.sim->EnExecution());
        EXPECT_EQ(banc.sim->MouvementsEnFile(), 0);
        const auto vraie = banc.sim->PositionVraie();
        EXPECT_EQ(banc.carte->posReelX, vraie[0]);
        EXPECT_EQ(banc.carte->posReelY, vraie[1]);
        if (c.x >= 0) {
            EXPECT_EQ(vraie[0], c.x);
        } else if (c.x == -1) {
            EXPECT_GT(vraie[0], 0);
            EXPECT_LT(vraie[0], 10000);
            EXPECT_EQ(vraie[1], 0);
        } else {
            EXPECT_LE(vraie[0], 100);
        }
        // The window closes again.
        f->show();
        EXPECT_TRUE(f->close());
        EXPECT_EQ(SansLectureEtat, 0);
    }
}

TEST_F(ExecutionGcode, EscapeWaitsForTheEndOfTheToolChange) {
    // Escape during the tool change: the pause goes on, however long, the
    // window refusing to close; the button then ends the run before the next
    // row, without starting the spindle again.
    Banc banc;
    auto f = Fenetre("M3\nG1 X5 F600\nM6\nG1 X10\n");
    int pause = 0;
    size_t echanges = 0;
    banc.pendantAttente = [&](int) {
        if (f->Btn_Reprise->isHidden()) return;
        if (++pause == 1) QTest::keyClick(f.get(), Qt::Key_Escape);
        EXPECT_EQ(banc.sim->PositionVraie()[0], 500);
        EXPECT_TRUE(f->Occupe());
        EXPECT_FALSE(f->close());
        if (pause == 300) {
            echanges = banc.sim->Journal().size();
            f->Btn_Reprise->click();
        }
    };
    f->show();
    f->mnu_Fraisage_Click();
    EXPECT_EQ(pause, 300);
    Fini(*f);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(banc.sim->PositionVraie()[0], 500);
    EXPECT_TRUE(f->Lignes->Segment(3).isEmpty());
    EXPECT_FALSE(banc.sim->Sortie1());
    EXPECT_FALSE(banc.sim->PWMActif());
    EXPECT_TRUE(banc.sim->MoteursSousTension());
    ASSERT_GT(echanges, 0u);
    for (size_t i = echanges; i < banc.sim->Journal().size(); ++i) {
        const auto& r = banc.sim->Journal()[i].requete;
        EXPECT_FALSE(r[1] == 'G' && r[2] == 1) << "output 1 switched on after the stop, exchange " << i;
    }
    EXPECT_TRUE(f->close());
}

TEST_F(ExecutionGcode, DwellLetsQueuedMovesRunAndCanBeStopped) {
    // A dwell of 30 s (on the PC's clock): the move before it runs to its
    // end meanwhile, and Escape ends the wait and the run long before.
    Banc banc;
    auto f = Fenetre("G1 X5 F600\nG4 P30\nG1 X10\n");
    QElapsedTimer chrono;
    chrono.start();
    banc.pendantAttente = [&](int n) {
        if (n == 150) QTest::keyClick(f.get(), Qt::Key_Escape);
    };
    f->mnu_Fraisage_Click();
    EXPECT_LT(chrono.elapsed(), 20000);
    EXPECT_EQ(banc.sim->PositionVraie()[0], 500);
    EXPECT_EQ(banc.carte->posReelX, 500);
    EXPECT_EQ(f->Lignes->Segment(0), QStringLiteral("1"));
    EXPECT_TRUE(f->Lignes->Segment(2).isEmpty());
    Fini(*f);
}

TEST_F(ExecutionGcode, CardGoneEndsTheRunWithOneMessage) {
    // The card gone for good, during the moves or during a tool change.
    for (const bool pendantPause : {false, true}) {
        Banc banc;
        auto f = Fenetre(pendantPause ? "G1 X5 F600\nM6\nG1 X10\n" : "G1 X10 F600\nG1 Y10\nG1 X0\nG1 Y0\nM5\nG0 Z5\n");
        banc.pendantAttente = [&](int n) {
            if (pendantPause ? !f->Btn_Reprise->isHidden() : n == 100) banc.sim->Debrancher();
        };
        f->mnu_Fraisage_Click();
        ASSERT_EQ(messages.shown().size(), 1u) << pendantPause;
        EXPECT_EQ(messages.shown()[0].text, T("ClsCdeTOR8M", "lib001"));
        messages.clear();
        Fini(*f);
        EXPECT_EQ(pilman.minuterie.back(), true);
        f->show();
        EXPECT_TRUE(f->close());
    }
}

TEST_F(ExecutionGcode, CardGoneForGoodIsSwitchedOffAndReadWhenItIsBack) {
    // Unplugged at X 20 of a run to X 100 at 20 mm/s and not plugged back
    // while the message shows: the card runs its queue on with its outputs
    // on. Plugged back, the first poll switches output 1 and the PWM off and
    // reads where the card is; a card that restarted meanwhile leaves the
    // position unknown, and the next run asks for the origin first.
    for (const bool redemarre : {false, true}) {
        SCOPED_TRACE(redemarre ? "restarted" : "kept its job");
        Banc banc;
        auto f = Fenetre("M3\nG1 X100 F1200\n");
        banc.pendantAttente = [&](int) {
            if (banc.sim->PositionVraie()[0] >= 2000) banc.sim->Debrancher();
        };
        f->mnu_Fraisage_Click();
        banc.pendantAttente = nullptr;
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, T("ClsCdeTOR8M", "lib001"));
        messages.clear();
        Fini(*f);
        banc.sim->Avancer(10.0);
        EXPECT_TRUE(banc.sim->Sortie1());
        EXPECT_TRUE(banc.sim->PWMActif());
        if (redemarre) banc.sim->Redemarrer();
        else EXPECT_EQ(banc.sim->PositionVraie()[0], 10000) << "the card ran its queue to the end";
        banc.sim->Rebrancher();
        banc.carte->DemandeInformation();
        EXPECT_FALSE(banc.sim->Sortie1());
        EXPECT_FALSE(banc.sim->PWMActif());
        if (!redemarre) {
            EXPECT_TRUE(banc.carte->PositionConnue());
            EXPECT_EQ(banc.carte->posReelX, 10000);
            EXPECT_TRUE(messages.shown().empty());
            continue;
        }
        EXPECT_FALSE(banc.carte->PositionConnue());
        const uint32_t recus = banc.sim->MouvementsRecus();
        f->mnu_Fraisage_Click();
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, T("ClsCdeTOR8M", "lib018"));
        EXPECT_EQ(banc.sim->MouvementsRecus(), recus);
        EXPECT_FALSE(banc.sim->Sortie1());
        Fini(*f);
    }
}

TEST_F(ExecutionGcode, QuitDuringAToolChangeEndsThePauseAndTheRun) {
    // The desktop asks the program to quit while the run waits for a tool
    // change: the pause and the run end, the outputs go off, and the quit
    // is asked again once the run is over.
    Banc banc;
    auto f = Fenetre("M3\nG1 X5 F1200\nM6\nG1 X10\n");
    bool quitte = false;
    banc.pendantAttente = [&](int) {
        if (quitte || f->Btn_Reprise->isHidden()) return;
        quitte = true;
        EXPECT_TRUE(banc.sim->PWMActif());
        QEvent e(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &e);
    };
    f->mnu_Fraisage_Click();
    banc.pendantAttente = nullptr;
    EXPECT_TRUE(quitte);
    Fini(*f);
    EXPECT_EQ(banc.sim->PositionVraie()[0], 500);
    EXPECT_FALSE(banc.sim->Sortie1());
    EXPECT_FALSE(banc.sim->PWMActif());
    EXPECT_TRUE(messages.shown().empty());
    f->show();
    EXPECT_TRUE(f->close());
}

TEST_F(ExecutionGcode, NoCardOrNoFeedSendsNothing) {
    {
        Banc banc;
        banc.sim->Debrancher();
        banc.sim->Journaliser(true);
        auto f = Fenetre("G1 X10 F600\n");
        f->mnu_Fraisage_Click();
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, T("F_Gcode", "lib001"));
        EXPECT_EQ(messages.shown()[0].icon, ku::MsgIcon::Critical);
        EXPECT_EQ(banc.sim->Compter('D'), 0);
        EXPECT_EQ(bips, 0);
        Fini(*f);
        EXPECT_EQ(pilman.hauteurs, (std::vector<int>{2900, 7800}));
    }
    messages.clear();
    {
        // A feed move before any F word: refused with its row as a stop; the
        // rapid before it is halted where it is.
        Banc banc;
        auto f = Fenetre("G0 X1\nG1 X10\nG1 X20 F600\n");
        f->mnu_Fraisage_Click();
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, T("F_Gcode", "lib008") + QStringLiteral(" 2"));
        EXPECT_LE(banc.sim->PositionVraie()[0], 100);
        EXPECT_EQ(banc.carte->posReelX, banc.sim->PositionVraie()[0]);
        EXPECT_TRUE(f->Lignes->Segment(1).isEmpty());
        Fini(*f);
    }
}

}  // namespace
