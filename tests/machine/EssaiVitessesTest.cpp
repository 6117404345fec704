// The speed test and the acceleration display of the machine settings window:
// the back-and-forth moves at rising speeds on the card simulator (they reach
// the card and end where they started), pauses, a stop in the middle, the
// refusals before anything moves, the test's settings, the slope box and
// slider, and the figures and picture of the ramp diagram.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <memory>

#include "core/Dossiers.h"
#include "core/ModuleINI.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "core/Traduction.h"
#include "core/Utilitaires.h"
#include "machine/EssaiVitesses.h"
#include "machine/F_ParamMachine.h"
#include "machine/ModuleDecoupe.h"
#include "support/BancCarte.h"
#include "support/Messages.h"

using namespace Module_ParamMachine;

namespace {

const QString kSection = QStringLiteral("F_ParamMachine");
QString T(const char* cle) { return Module_INI::Traduction(kSection, QLatin1String(cle)); }

// Selecting and deleting first means the box's handlers see an empty text, then every prefix: "20"
// passes through "", "2" and "20". A test that must not go through those states calls setText
// instead.
void Taper(QLineEdit* b, const QString& texte) {
    b->selectAll();
    QTest::keyClick(b, Qt::Key_Backspace);
    QTest::keyClicks(b, texte);
}

// One move the card took: its steps and its duration in ticks.
struct MouvementRecu {
    int64_t x = 0, y = 0, z = 0;
    uint32_t ticks = 0;
};

// Least significant byte first: 0x2C, 0x01, 0, 0 gives 300. Each byte is widened to unsigned
// before its shift, since shifting a promoted int by 24 could reach the sign bit.
uint32_t Lire32(const uint8_t* o) { return uint32_t(o[0]) | uint32_t(o[1]) << 8 | uint32_t(o[2]) << 16 | uint32_t(o[3]) << 24; }

// Rebuilds the moves from the simulator's journal, in the order they were sent. Callers that want
// the moves of a single run empty the journal first with ViderJournal().
std::vector<MouvementRecu> MouvementsRecus(const SimulateurTOR8M& sim) {
    std::vector<MouvementRecu> r;
    for (const SimulateurTOR8M::Echange& e : sim.Journal()) {
        // Keeps 'D' requests that carry a move and were accepted: 128 in byte 2 marks the end of
        // data instead of a direction, and a reply other than 1 means the move was not taken.
        if (e.requete[1] != 'D' || e.requete[2] == 128 || e.reponse[2] != 1) continue;
        const uint8_t sens = e.requete[2];
        MouvementRecu m;
        m.ticks = Lire32(&e.requete[3]);
        // The frame holds twice the number of steps, without sign, and a direction bit per axis:
        // 4000 with bit 0 clear is -2000 on X. The cast to a signed type comes before the product,
        // as an unsigned value times -1 would wrap.
        m.x = int64_t(Lire32(&e.requete[7]) / 2) * (sens & 1 ? 1 : -1);
        m.y = int64_t(Lire32(&e.requete[11]) / 2) * (sens & 2 ? 1 : -1);
        m.z = int64_t(Lire32(&e.requete[15]) / 2) * (sens & 4 ? 1 : -1);
        r.push_back(m);
    }
    return r;
}

// Two strokes equal within a thousandth of a twip (the slopes' times are
// single-precision).
testing::AssertionResult Proche(const QLineF& a, const QLineF& b) {
    // The largest gap among the four coordinates decides, so the same stroke drawn from the other
    // end does not match. At 450 twips per second, the rounding of a float such as 5.6 shifts a
    // point by far less than the limit.
    const double e = std::max({std::abs(a.x1() - b.x1()), std::abs(a.y1() - b.y1()), std::abs(a.x2() - b.x2()),
                               std::abs(a.y2() - b.y2())});
    if (e < 1e-3) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x1() << ", " << a.y1() << ")-(" << a.x2() << ", " << a.y2()
                                       << ") instead of (" << b.x1() << ", " << b.y1() << ")-(" << b.x2() << ", "
                                       << b.y2() << ")";
}

// A pixel of the picture, or one next to it, is pure enough in that colour
// (the strokes are antialiased).
bool Couleur(const QImage& im, QPoint p, QColor c) {
    // Looks at the 3 x 3 square around p, so p has to lie at least one pixel inside the picture.
    // Each channel may differ by up to 39: (220, 30, 30) still passes for pure red.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QColor q = im.pixelColor(p + QPoint(dx, dy));
            if (std::abs(q.red() - c.red()) < 40 && std::abs(q.green() - c.green()) < 40 &&
                std::abs(q.blue() - c.blue()) < 40)
                return true;
        }
    return false;
}

// Stands in for the manual control window and keeps each request to start or stop its position
// timer, so a test can read the last state asked for.
struct VuePM : Module_Decoupe::VuePilMan {
    std::vector<bool> timer;
    void TimerPosition(bool a) override { timer.push_back(a); }
};

class EssaiVitesses : public ::testing::Test {
protected:
    // Settings, language, separators and run flags are global to the process, so each test starts
    // by putting them back. Removing the settings file is what makes the default values of the
    // boxes predictable.
    void SetUp() override {
        QFile::remove(Dossiers::FichierIni());
        Langue = QStringLiteral("fr");
        QLocale::setDefault(QLocale::c());
        SeparateurDecimal = QStringLiteral(".");
        DeplacementEnCours = 0;
        DemandeArret = 0;
        // The module is handed the address of a fixture member, so TearDown has to withdraw it
        // before the fixture is destroyed.
        Module_Decoupe::DefinirVuePilMan(&vuePM);
    }
    void TearDown() override {
        Module_Decoupe::DefinirVuePilMan(nullptr);
        banc.reset();
        QLocale::setDefault(QLocale::c());
        SeparateurDecimal = QStringLiteral(".");
        DemandeArret = 0;
    }

    // The card simulator on its virtual clock, every yield a step of it.
    void Carte(double pas = 0.02) {
        banc = std::make_unique<kutest::BancCarte>();
        Module_INI::INI_Ecrire(QStringLiteral("TableDefaut"), QStringLiteral("ESSAI"));
        // Time on the card now moves with the calls to Avancer below, so a run's result does not
        // depend on the speed of the machine running the tests.
        banc->sim->HorlogeVirtuelle();
        banc->sim->Journaliser(true);
        // The program yields while it waits for the card; without the advance here the move would
        // not progress and the wait would not end. surCeder is looked up at each yield, so a test
        // may set or replace it after calling Carte().
        ClsCdeTOR8M::DefinirCeder([this, pas] {
            banc->sim->Avancer(pas);
            if (surCeder) surCeder();
        });
    }

    // The window opened and shown on the tab of the speeds, as the user
    // sees it before clicking in it.
    static void Ouvrir(F_ParamMachine& f) {
        // The settings are loaded before the window shows, and the pending events are handled
        // before returning, so that the simulated clicks reach widgets that are visible and laid
        // out.
        f.Form_Load();
        f.show();
        f.SSTab1->setCurrentIndex(2);
        QApplication::processEvents();
    }

    // The window with the test's boxes filled and one axis checked.
    void Remplir(F_ParamMachine& f, const char* depart, const char* arrivee, const char* increment,
                 const char* distance, int axe, bool pauses = false) {
        Taper(f.TB_Param[1], QString::fromLatin1(depart));
        Taper(f.TB_Param[2], QString::fromLatin1(arrivee));
        Taper(f.TB_Param[3], QString::fromLatin1(increment));
        Taper(f.TB_Param[4], QString::fromLatin1(distance));
        // A click toggles the box, so it is made only when the box is not yet in the wanted state;
        // an axis restored from the settings would otherwise be switched off.
        if (!f.CB_Axe[size_t(axe)]->isChecked()) QTest::mouseClick(f.CB_Axe[size_t(axe)], Qt::LeftButton);
        if (f.CB_SAV(14)->isChecked() != pauses) QTest::mouseClick(f.CB_SAV(14), Qt::LeftButton);
    }

    // Speeds shown while the test ran, one per cycle.
    std::vector<QString> vitesses;
    void SuivreVitesse(const F_ParamMachine& f) {
        // Runs at each yield but adds a text only when it differs from the last one: 4, 4, 4, 5 is
        // kept as 4, 5. The window is captured by reference and must outlive the last yield that
        // uses this hook.
        surCeder = [this, &f] {
            if (!f.Label_Vitesse->isHidden() && (vitesses.empty() || vitesses.back() != f.Label_Vitesse->text()))
                vitesses.push_back(f.Label_Vitesse->text());
        };
    }

    std::unique_ptr<kutest::BancCarte> banc;
    // Called after the simulator has advanced, so it sees the position already updated for that
    // yield. Left empty, it does nothing.
    std::function<void()> surCeder;
    VuePM vuePM;
    kutest::MessageRecorder messages;
};

}  // namespace

// ---- Figures without the window ----

TEST_F(EssaiVitesses, SlopeFiguresAndSpeedSteps) {
    // The time doubles from one slope to the next: slope 1 takes 0.021875 s, slope 7 takes 64
    // times that, 1.4 s, and slope 9 takes 256 times, 5.6 s. Index 0 is no slope and is not
    // compared.
    const std::array<float, 10> t = TempsPentes();
    const float attendu[10] = {0, 0.021875f, 0.04375f, 0.0875f, 0.175f, 0.35f, 0.7f, 1.4f, 2.8f, 5.6f};
    for (int k = 1; k <= 9; ++k) EXPECT_FLOAT_EQ(t[size_t(k)], attendu[k]) << k;

    struct {
        const char* texte;
        int pente;
    } saisies[] = {{"7", 7}, {"12", 0}, {"0", 0}, {"1", 1}, {"9", 9}, {"9.4", 0}, {"8.5", 8},
                   {"2.5", 2}, {"3.5", 4}, {"7 mm", 7}, {"abc", 0}, {"", 0}, {"-3", 0}, {"0.9", 0}};
    // A result of 0 means no valid slope. The range is judged before rounding, so 9.4 and 0.9 are
    // refused although they would round to 9 and 1. Halves go to the even number (8.5 gives 8, 3.5
    // gives 4), and text after the number is ignored.
    for (const auto& s : saisies) EXPECT_EQ(PenteSaisie(QString::fromLatin1(s.texte)), s.pente) << s.texte;

    // Each sum is rounded to two decimals, which keeps single-precision error from piling up over
    // the cycles. 0.2f is slightly more than 0.2, yet adding 0.1 gives exactly the float 0.3f, so
    // an end speed of 0.3 can still be reached.
    EXPECT_FLOAT_EQ(VitesseSuivante(5.0f, 0.3), 5.3f);
    EXPECT_FLOAT_EQ(VitesseSuivante(5.3f, 0.3), 5.6f);
    EXPECT_FLOAT_EQ(VitesseSuivante(0.2f, 0.1), 0.3f);
    EXPECT_FLOAT_EQ(VitesseSuivante(1.0f, 0.005), 1.0f) << "half to even: 1.005 gives 1.00";
    EXPECT_FLOAT_EQ(VitesseSuivante(4.0f, -1.0), 3.0f);

    // The label follows the default locale: a decimal comma here, and two decimals whatever the
    // value, so 0.021875 shows as 0,02.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(TexteAcceleration(1.4f), T("lib004") + QStringLiteral(" 1,40 ") + T("lib005"));
    EXPECT_EQ(TexteAcceleration(0.021875f), T("lib004") + QStringLiteral(" 0,02 ") + T("lib005"));
}

TEST_F(EssaiVitesses, RampDiagramOfAGivenSlope) {
    const std::array<float, 10> t = TempsPentes();
    // The chosen slope is passed as its time in seconds, not as its number from 1 to 9.
    const std::vector<TraitAcceleration> traits = TraitsAcceleration(t, t[7]);  // slope 7: 1.4 s
    std::vector<QLineF> axes, pointilles, choisis;
    for (const TraitAcceleration& tr : traits) {
        if (tr.genre == GenreTrait::Axe) axes.push_back(tr.ligne);
        if (tr.genre == GenreTrait::Pointille) pointilles.push_back(tr.ligne);
        if (tr.genre == GenreTrait::Choisi) choisis.push_back(tr.ligne);
    }
    // The axes first, then the dotted ramps, then the chosen one over them.
    ASSERT_EQ(traits.size(), 8u + 19u + 5u);
    EXPECT_EQ(traits.front().genre, GenreTrait::Axe);
    EXPECT_EQ(traits.back().genre, GenreTrait::Choisi);

    // Each axis is its line followed by the three sides of its arrow head, which start and finish
    // at the tip.
    const std::vector<QLineF> axesAttendus = {
        {300, 3500, 7800, 3500}, {7800, 3500, 7600, 3440}, {7600, 3440, 7600, 3560}, {7600, 3560, 7800, 3500},
        {300, 3500, 300, 30},    {300, 30, 240, 230},      {240, 230, 360, 230},     {360, 230, 300, 30}};
    ASSERT_EQ(axes.size(), axesAttendus.size());
    for (size_t i = 0; i < axes.size(); ++i) EXPECT_TRUE(Proche(axes[i], axesAttendus[i])) << i;

    // Level 2V, then slope 9's rising and falling ramps first.
    ASSERT_EQ(pointilles.size(), 19u);
    // Time runs from x = 900 at 450 twips per second, and the 13 s shown end at 900 + 450 * 13 =
    // 6750. Speed V is at y = 3000 and 2V at y = 1000, as y grows downward. The level starts and
    // ends 0.04375 s, slope 2's time, inside those limits.
    EXPECT_TRUE(Proche(pointilles[0], QLineF(900 + 450 * 0.04375, 1000, 900 + 450 * (13 - 0.04375), 1000)));
    EXPECT_TRUE(Proche(pointilles[1], QLineF(900, 3000, 900 + 450 * 5.6, 1000)));
    EXPECT_TRUE(Proche(pointilles[2], QLineF(900 + 450 * (13 - 5.6), 1000, 6750, 3000)));
    // The ramps come in pairs from slope 9 down to slope 1: slope k has its rise at index 1 + 2 *
    // (9 - k) and its fall just after, which puts slope 1 at 17 and 18.
    EXPECT_TRUE(Proche(pointilles[17], QLineF(900, 3000, 900 + 450 * 0.021875, 1000)));
    EXPECT_TRUE(Proche(pointilles[18], QLineF(900 + 450 * (13 - 0.021875), 1000, 6750, 3000)));

    // Slope 7 takes 1.4 s, so 1.4 * 450 = 630 twips: the rise ends at 900 + 630 = 1530 and the
    // fall starts at 6750 - 630 = 6120. A flat stretch at V comes before and after.
    const std::vector<QLineF> rouge = {{300, 3000, 900, 3000},
                                       {900, 3000, 1530, 1000},
                                       {1530, 1000, 6120, 1000},
                                       {6120, 1000, 6750, 3000},
                                       {6750, 3000, 7350, 3000}};
    ASSERT_EQ(choisis.size(), rouge.size());
    for (size_t i = 0; i < rouge.size(); ++i) EXPECT_TRUE(Proche(choisis[i], rouge[i])) << i;

    // Drawn: red on the plateau of the chosen slope, white where only a
    // longer ramp passes; every stroke within the picture.
    QImage image(600, 270, QImage::Format_RGB32);
    // Filled with gray so that the white corner checked below can only come from the drawing
    // itself.
    image.fill(Qt::gray);
    {
        // The painter lives in its own block, so it has finished with the image before any pixel
        // is read.
        QPainter p(&image);
        DessinerAcceleration(p, QRectF(image.rect()), t, t[7]);
    }
    const QRectF cadre = CadreAcceleration();
    // Repeats the placing the drawing is expected to use: the smaller of the two ratios keeps the
    // proportions, and the frame's centre lands on the image's centre, (300, 135). A change to the
    // drawing's scaling must be made here too.
    const double e = std::min(600 / cadre.width(), 270 / cadre.height());
    const QPointF o(300 - cadre.center().x() * e, 135 - cadre.center().y() * e);
    auto pixel = [&](double x, double y) { return (o + QPointF(x, y) * e).toPoint(); };
    EXPECT_TRUE(Couleur(image, pixel(3800, 1000), QColor(255, 0, 0))) << "the plateau at 2V";
    // Half-way along the rise from (900, 3000) to (1530, 1000).
    EXPECT_TRUE(Couleur(image, pixel(1215, 2000), QColor(255, 0, 0))) << "the middle of the rising ramp";
    EXPECT_TRUE(Couleur(image, pixel(7050, 3000), QColor(255, 0, 0))) << "the end at V";
    // Between the speed levels, and between the end of slope 9's rise at x = 3420 and the start of
    // its fall at x = 4230, so no stroke crosses this point.
    EXPECT_EQ(image.pixelColor(pixel(3800, 2000)), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white)) << "the picture is cleared first";
    for (const TraitAcceleration& tr : traits)
        EXPECT_TRUE(cadre.contains(tr.ligne.p1()) && cadre.contains(tr.ligne.p2()));
}

// ---- The acceleration display in the window ----

TEST_F(EssaiVitesses, SlopeBoxSliderLabelAndDiagram) {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    SeparateurDecimal = QStringLiteral(",");
    kutest::EcrireTableEssai(QStringLiteral("ESSAI"));
    Module_INI::INI_Ecrire(QStringLiteral("TableDefaut"), QStringLiteral("ESSAI"));
    F_ParamMachine f;
    Ouvrir(f);
    // Slope 5 doubles the first time four times: 0.021875 * 16 = 0.35 s, which the box, the field
    // and the label must all agree on.
    ASSERT_EQ(f.Sld_SAV(0)->value(), 5);
    EXPECT_EQ(f.TB_Pente->text(), QStringLiteral("5"));
    EXPECT_FLOAT_EQ(f.TempsDoublement, 0.35f);
    EXPECT_EQ(f.Label_Accel->text(), T("lib004") + QStringLiteral(" 0,35 ") + T("lib005"));

    Taper(f.TB_Pente, QStringLiteral("7"));
    EXPECT_EQ(f.Sld_SAV(0)->value(), 7);
    EXPECT_FLOAT_EQ(f.TempsDoublement, 1.4f);
    EXPECT_EQ(f.Label_Accel->text(), T("lib004") + QStringLiteral(" 1,40 ") + T("lib005"));
    // Typed key by key, "12" would pass through 1: the whole text is set.
    for (const char* hors : {"12", "0", "9.5"}) {
        f.TB_Pente->setText(QString::fromLatin1(hors));
        // A text outside 1 to 9 is not clamped to the nearest slope: the slider and the time keep
        // slope 7 from the last valid entry.
        EXPECT_EQ(f.Sld_SAV(0)->value(), 7) << hors;
        EXPECT_FLOAT_EQ(f.TempsDoublement, 1.4f) << hors;
    }

    // The slider moved: the box and the label follow.
    f.Sld_SAV(0)->setValue(2);
    EXPECT_EQ(f.TB_Pente->text(), QStringLiteral("2"));
    EXPECT_EQ(f.Label_Accel->text(), T("lib004") + QStringLiteral(" 0,04 ") + T("lib005"));

    // The diagram shows the chosen slope: slope 9 reaches 2V only far right.
    auto rouge = [&f](int pente) {
        // Each call also moves the slider, so the last call decides the slope that stays selected.
        f.Sld_SAV(0)->setValue(pente);
        // grab() renders the widget at once, so there is no need to wait for a repaint. Only fully
        // red pixels are counted, which leaves out the blended edges of the strokes.
        const QImage im = f.PB_Accel->grab().toImage();
        int n = 0;
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < im.width() / 4; ++x)
                if (im.pixelColor(x, y) == QColor(255, 0, 0)) ++n;
        return n;
    };
    EXPECT_GT(rouge(1), 0);
    const int rapide = rouge(1), lente = rouge(9);
    EXPECT_LT(lente, rapide) << "a slow slope rises over the left quarter in fewer red pixels";

    // Saved with the table.
    f.Sld_SAV(0)->setValue(8);
    // Closing the window is what writes the table. 8 differs from the 9 left by the count above,
    // so an outdated value would show up in the file.
    f.close();
    EXPECT_EQ(Module_INI::INI_LireSection(QStringLiteral("table_ESSAI"), QStringLiteral("Sld_SAV_0"), QString()),
              QStringLiteral("8"));
}

// ---- The test's boxes ----

TEST_F(EssaiVitesses, SettingsOfTheTestAndWhenItMayStart) {
    kutest::EcrireTableEssai(QStringLiteral("ESSAI"));
    Module_INI::INI_Ecrire(QStringLiteral("TableDefaut"), QStringLiteral("ESSAI"));
    {
        F_ParamMachine f;
        Ouvrir(f);
        // The settings file was removed in SetUp, so these are the built-in values: from 5 to 15
        // in increments of 1, over a distance of 50.
        EXPECT_EQ(f.TB_Param[1]->text(), QStringLiteral("5"));
        EXPECT_EQ(f.TB_Param[2]->text(), QStringLiteral("15"));
        EXPECT_EQ(f.TB_Param[3]->text(), QStringLiteral("1"));
        EXPECT_EQ(f.TB_Param[4]->text(), QStringLiteral("50"));
        for (QCheckBox* c : f.CB_Axe) EXPECT_FALSE(c->isChecked());
        EXPECT_FALSE(f.Cmd_GO->isEnabled()) << "no axis";
        EXPECT_TRUE(f.Cmd_Stop->isHidden());
        EXPECT_TRUE(f.Label_Vitesse->isHidden());
        EXPECT_TRUE(f.Label_VitesseActuelle->isHidden());

        QTest::mouseClick(f.CB_Axe[0], Qt::LeftButton);
        EXPECT_TRUE(f.Cmd_GO->isEnabled());
        // The axes exclude one another as radio buttons do, but unlike those they can all be off,
        // which disables the start button.
        QTest::mouseClick(f.CB_Axe[1], Qt::LeftButton);
        EXPECT_FALSE(f.CB_Axe[0]->isChecked()) << "checking Y after X leaves only Y";
        EXPECT_TRUE(f.CB_Axe[1]->isChecked());
        EXPECT_TRUE(f.Cmd_GO->isEnabled());
        QTest::mouseClick(f.CB_Axe[1], Qt::LeftButton);
        EXPECT_FALSE(f.Cmd_GO->isEnabled()) << "the only axis unchecked";
        QTest::mouseClick(f.CB_Axe[2], Qt::LeftButton);
        EXPECT_TRUE(f.Cmd_GO->isEnabled());

        Taper(f.TB_Param[4], QStringLiteral("0"));
        EXPECT_FALSE(f.Cmd_GO->isEnabled()) << "a distance of 0";
        // Typed key by key, the text is first a lone "-", which is no number; the button comes
        // back once a nonzero distance can be read.
        Taper(f.TB_Param[4], QStringLiteral("-12.5"));
        EXPECT_TRUE(f.Cmd_GO->isEnabled()) << "a negative distance";
        // A box that cannot be read as a number does not change the button, so a test can be
        // started with an empty speed; that case is refused at the click, with the lib013 message.
        f.TB_Param[4]->clear();
        EXPECT_TRUE(f.Cmd_GO->isEnabled()) << "emptying a box leaves the button as it was";
        QTest::keyClicks(f.TB_Param[4], QStringLiteral("-"));
        EXPECT_TRUE(f.Cmd_GO->isEnabled());
        Taper(f.TB_Param[4], QStringLiteral("30"));
        QTest::keyClicks(f.TB_Param[1], QStringLiteral("x"));
        EXPECT_EQ(f.TB_Param[1]->text(), QStringLiteral("5")) << "the numeric key filter";
        Taper(f.TB_Param[1], QStringLiteral("2.5"));
        f.close();
    }
    // Written when the window closes, as shown.
    EXPECT_EQ(Module_INI::INI_Lire(QStringLiteral("F_ParamMachine_VitDep"), QString()), QStringLiteral("2.5"));
    EXPECT_EQ(Module_INI::INI_Lire(QStringLiteral("F_ParamMachine_Depl"), QString()), QStringLiteral("30"));
    EXPECT_EQ(Module_INI::INI_Lire(QStringLiteral("F_ParamMachine_Axe0"), QString()), QStringLiteral("0"));
    EXPECT_EQ(Module_INI::INI_Lire(QStringLiteral("F_ParamMachine_Axe2"), QString()), QStringLiteral("1"));

    // Read back when it opens again; a hand-edited file that checks two
    // axes gives the first of them.
    Module_INI::INI_Ecrire(QStringLiteral("F_ParamMachine_Axe1"), QStringLiteral("1"));
    // Written with a comma while the program's separator is a point: the value is understood and
    // shown again with the current separator.
    Module_INI::INI_Ecrire(QStringLiteral("F_ParamMachine_VitDep"), QStringLiteral("2,5"));
    F_ParamMachine g;
    g.Form_Load();
    EXPECT_EQ(g.TB_Param[1]->text(), QStringLiteral("2.5")) << "either separator read back";
    EXPECT_EQ(g.TB_Param[4]->text(), QStringLiteral("30"));
    EXPECT_FALSE(g.CB_Axe[0]->isChecked());
    EXPECT_TRUE(g.CB_Axe[1]->isChecked());
    EXPECT_FALSE(g.CB_Axe[2]->isChecked());
    // The button's state is worked out on loading too, from the restored axis and the distance of
    // 30, without any click.
    EXPECT_TRUE(g.Cmd_GO->isEnabled());
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(EssaiVitesses, RefusedBeforeAnythingMoves) {
    // No card: the message, and the table is not saved.
    kutest::EcrireTableEssai(QStringLiteral("ESSAI"));
    Module_INI::INI_Ecrire(QStringLiteral("TableDefaut"), QStringLiteral("ESSAI"));
    {
        F_ParamMachine f;
        Ouvrir(f);
        Remplir(f, "4", "20", "1", "20", 0);
        // A marker value: had the table been saved before the card was looked for, this key would
        // now exist. The read below gives an empty default, so an empty result shows that the key
        // is absent.
        Taper(f.TB_SAV(19), QStringLiteral("321"));
        QTest::mouseClick(f.Cmd_GO, Qt::LeftButton);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, T("lib009"));
        EXPECT_EQ(messages.shown()[0].icon, ku::MsgIcon::Critical);
        EXPECT_EQ(messages.shown()[0].title, QStringLiteral("KU-DVK"));
        EXPECT_EQ(Module_INI::INI_LireSection(QStringLiteral("table_ESSAI"), QStringLiteral("TB_SAV_19"), QString()),
                  QString());
        EXPECT_FALSE(f.TestEnCours);
    }

    Carte();
    struct Cas {
        const char* depart;
        const char* arrivee;
        const char* cle;
    } cas[] = {{"", "20", "lib013"}, {"4", "-", "lib013"}, {"0", "20", "lib014"}, {"-2", "20", "lib014"}};
    // An empty or unreadable speed, at either end, gives lib013; a start speed that reads as zero
    // or less gives lib014.
    for (const Cas& c : cas) {
        messages.clear();
        // Emptied for each case, so that the count of 'D' requests below covers this click alone.
        banc->sim->ViderJournal();
        F_ParamMachine f;
        Ouvrir(f);
        Remplir(f, c.depart, c.arrivee, "1", "20", 0);
        QTest::mouseClick(f.Cmd_GO, Qt::LeftButton);
        ASSERT_EQ(messages.shown().size(), 1u) << c.depart << " " << c.arrivee;
        EXPECT_EQ(messages.shown()[0].text, T(c.cle));
        EXPECT_EQ(banc->sim->Compter('D'), 0) << "nothing sent";
        EXPECT_FALSE(f.TestEnCours);
        EXPECT_TRUE(f.Cmd_Stop->isHidden());
    }

    // A table the card cannot take: the card says why, and the test does
    // not run with the settings the card held before.
    messages.clear();
    banc->sim->ViderJournal();
    F_ParamMachine f;
    Ouvrir(f);
    Remplir(f, "4", "20", "1", "20", 0);
    // 40000 is above 32767, the largest signed 16-bit number.
    Taper(f.TB_SAV(3), QStringLiteral("40000"));
    QTest::mouseClick(f.Cmd_GO, Qt::LeftButton);
    ASSERT_EQ(messages.shown().size(), 1u);
    // Compared with what the box shows rather than with "40000", so the check holds if the window
    // adjusts the typed number; the next check makes sure it is still too large.
    EXPECT_EQ(Module_INI::INI_LireSection(QStringLiteral("table_ESSAI"), QStringLiteral("TB_SAV_3"), QString()),
              f.TB_SAV(3)->text())
        << "the table shown was saved first";
    EXPECT_GT(f.TB_SAV(3)->text().toInt(), 32767);
    EXPECT_EQ(MouvementsRecus(*banc->sim).size(), 0u);
    EXPECT_FALSE(f.TestEnCours);
}

// ---- Runs on the card ----

TEST_F(EssaiVitesses, BackAndForthAtRisingSpeedsEndsWhereItStarted) {
    Carte(0.05);
    // A value that none of the cycles uses, so the check at the end can tell a restored speed from
    // one left behind by the test.
    Vitesse_Mat_H = 7.5f;
    F_ParamMachine f;
    Ouvrir(f);
    Remplir(f, "4", "20", "1", "20", 0);
    SuivreVitesse(f);
    const auto avant = banc->sim->PositionVraie();

    QTest::mouseClick(f.Cmd_GO, Qt::LeftButton);

    // 17 cycles at 4, 5, ..., 20 mm/s.
    std::vector<QString> attendues;
    // The end speed is included: 20 - 4 + 1 = 17 cycles, and at two moves each the card receives
    // 34.
    for (int v = 4; v <= 20; ++v) attendues.push_back(QString::number(v));
    EXPECT_EQ(vitesses, attendues);
    EXPECT_FLOAT_EQ(f.VitesseTest, 20.0f);

    // Each cycle one table of two moves, out and back, each one faster than
    // the cycle before.
    const std::vector<MouvementRecu> m = MouvementsRecus(*banc->sim);
    ASSERT_EQ(m.size(), 34u);
    for (size_t i = 0; i < m.size(); ++i) {
        // 20 mm at 100 steps per millimetre is 2000 steps; even indexes go out and odd ones come
        // back.
        EXPECT_EQ(m[i].x, i % 2 == 0 ? 2000 : -2000) << i;
        EXPECT_EQ(m[i].y, 0);
        EXPECT_EQ(m[i].z, 0);
        // Compared with the move in the same direction one cycle earlier: the length is equal, so
        // fewer ticks means a higher speed.
        if (i >= 2) { EXPECT_LT(m[i].ticks, m[i - 2].ticks) << i; }
    }
    // The motion table is started afresh for each cycle; its count does not grow with the 34 moves
    // sent.
    EXPECT_EQ(NbDeplacements(), 2);

    EXPECT_EQ(banc->sim->PositionVraie(), avant);
    EXPECT_EQ(banc->carte->posReelX, avant[0]);
    EXPECT_FALSE(banc->sim->EnExecution());
    EXPECT_FALSE(f.TestEnCours);
    EXPECT_TRUE(f.Cmd_Stop->isHidden());
    EXPECT_TRUE(f.Label_Vitesse->isHidden());
    EXPECT_EQ(DeplacementEnCours, 0);
    EXPECT_FLOAT_EQ(Vitesse_Mat_H, 7.5f) << "the program's cutting speed is given back";
    ASSERT_FALSE(vuePM.timer.empty());
    EXPECT_TRUE(vuePM.timer.back()) << "the manual control window polls again";
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(banc->sim->SlotDefaut(), banc->carte->TableRecherche(QStringLiteral("ESSAI")))
        << "the card ran with the table shown";
}

TEST_F(EssaiVitesses, EndSpeedAndSpeedsThatFall) {
    Carte(0.05);
    struct Cas {
        // From 5 by 0.3, the cycle after 5.3 would be 5.6, past the end at 5.5, so it is not run.
        // With an increment of -1 the speed moves away from its end, and reaching 0 is what
        // finishes the test. A start above the end runs no cycle and still counts as finished.
        double depart, arrivee, increment;
        std::vector<float> cycles;
    } cas[] = {
        {5, 5.5, 0.3, {5.0f, 5.3f}},
        {0.1, 0.3, 0.1, {0.1f, 0.2f, 0.3f}},  // the end speed reached by the increments is run
        {2, 5, -1, {2.0f, 1.0f}},             // never at 0, where the table would pick the rapid feed
        {6, 5, 1, {}},
    };
    for (const Cas& c : cas) {
        std::vector<float> vues;
        ParametresEssai p;
        p.depart = c.depart;
        p.arrivee = c.arrivee;
        p.increment = c.increment;
        p.distance = 0.5;
        p.axe = 1;
        const auto avant = banc->sim->PositionVraie();
        EXPECT_EQ(ExecuterEssai([&] { return p; }, [&](float v) { vues.push_back(v); }), FinEssai::Terminee);
        // Exact comparison of floats works here because every speed has been rounded to two
        // decimals before it is reported.
        EXPECT_EQ(vues, c.cycles) << c.depart << " " << c.arrivee << " " << c.increment;
        EXPECT_EQ(banc->sim->PositionVraie(), avant);
    }
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(EssaiVitesses, PausesAskBetweenOutAndBack) {
    Carte(0.05);
    F_ParamMachine f;
    Ouvrir(f);
    Remplir(f, "5", "8", "1", "20", 0, true);
    const auto avant = banc->sim->PositionVraie();
    // The answers are queued before the click, because the whole test runs inside it and the
    // questions come up before it returns.
    messages.answer(ku::MsgResult::Yes);
    messages.answer(ku::MsgResult::No);
    QTest::mouseClick(f.Cmd_GO, Qt::LeftButton);

    ASSERT_EQ(messages.shown().size(), 2u);
    for (const ku::Message& m : messages.shown()) {
        EXPECT_EQ(m.text, T("lib008"));
        EXPECT_EQ(m.buttons, ku::MsgButtons::YesNo);
    }
    // 5 mm/s out, question, back; 6 mm/s out, question, No: at the far end.
    const std::vector<MouvementRecu> m = MouvementsRecus(*banc->sim);
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].x, 2000);
    EXPECT_EQ(m[1].x, -2000);
    EXPECT_EQ(m[2].x, 2000);
    // Answering No sends no return move, so the axis stays 20 mm, or 2000 steps, from where it
    // began, and the program's position has to agree with that.
    EXPECT_EQ(banc->sim->PositionVraie()[0], avant[0] + 2000);
    EXPECT_EQ(banc->carte->posReelX, banc->sim->PositionVraie()[0]);
    EXPECT_FALSE(f.TestEnCours);
    EXPECT_TRUE(f.Label_Vitesse->isHidden());
}

TEST_F(EssaiVitesses, OutwardMoveOfEachAxis) {
    Carte(0.05);
    struct Cas {
        int axe;
        double distance;
        std::array<int64_t, 3> loin;
    } cas[] = {{0, 12, {1200, 0, 0}}, {1, 7.5, {0, 750, 0}}, {2, 5, {0, 0, 500}}, {0, -12, {-1200, 0, 0}}};
    for (const Cas& c : cas) {
        messages.clear();
        // A No to the first question ends the test at the far end, which leaves the outward move
        // alone to be measured.
        messages.answer(ku::MsgResult::No);
        ParametresEssai p;
        p.depart = 5;
        p.arrivee = 10;
        p.distance = c.distance;
        p.axe = c.axe;
        p.pauses = true;
        const auto avant = banc->sim->PositionVraie();
        EXPECT_EQ(ExecuterEssai([&] { return p; }, {}), FinEssai::Abandonnee);
        const auto apres = banc->sim->PositionVraie();
        // Each case starts where the previous one stopped, so differences are compared and not
        // absolute positions. All three axes are checked: 7.5 mm on Y must give 750 steps there
        // and 0 on X and Z.
        for (int a = 0; a < 3; ++a) EXPECT_EQ(apres[size_t(a)] - avant[size_t(a)], c.loin[size_t(a)]) << c.axe << " " << a;
        EXPECT_EQ(messages.shown().size(), 1u);
    }
}

TEST_F(EssaiVitesses, StopInTheMiddleOfTheTest) {
    Carte(0.02);
    F_ParamMachine f;
    Ouvrir(f);
    Remplir(f, "4", "20", "1", "20", 0);
    bool clique = false;
    surCeder = [&] {
        // The third cycle's outward move, half-way: the user stops.
        if (!clique && f.Label_Vitesse->text() == QLatin1String("6") && banc->sim->PositionVraie()[0] > 1000) {
            // Set before the click, so that a yield during the click cannot press the button a
            // second time.
            clique = true;
            EXPECT_TRUE(f.TestEnCours);
            EXPECT_FALSE(f.Cmd_Stop->isHidden());
            QTest::mouseClick(f.Cmd_Stop, Qt::LeftButton);
        }
    };
    QTest::mouseClick(f.Cmd_GO, Qt::LeftButton);

    ASSERT_TRUE(clique);
    EXPECT_FALSE(f.TestEnCours);
    EXPECT_TRUE(f.Cmd_Stop->isHidden());
    EXPECT_TRUE(f.Label_Vitesse->isHidden());
    EXPECT_FALSE(banc->sim->EnExecution());
    // Three cycles of two moves: the return of the third had already been sent with its outward
    // move, but the stop keeps it from being carried out.
    EXPECT_EQ(MouvementsRecus(*banc->sim).size(), 6u) << "no cycle after the stop";
    const auto vraie = banc->sim->PositionVraie();
    EXPECT_GT(vraie[0], 1000);
    EXPECT_LT(vraie[0], 2000) << "halted on the way out";
    EXPECT_EQ(banc->carte->posReelX, vraie[0]);
    EXPECT_EQ(DeplacementEnCours, 0);
    EXPECT_TRUE(messages.shown().empty());

    // Closing during a test is refused and stops it; the window stays.
    DemandeArret = 0;
    clique = false;
    surCeder = [&] {
        // The second cycle of the new run, so the close request arrives while a test is really
        // under way.
        if (!clique && f.Label_Vitesse->text() == QLatin1String("5")) {
            clique = true;
            f.close();
        }
    };
    banc->sim->ViderJournal();
    QTest::mouseClick(f.Cmd_GO, Qt::LeftButton);
    ASSERT_TRUE(clique);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.TestEnCours);
    // Two cycles at most were sent when the window was asked to close, and no other may follow.
    // The journal was emptied first, so the six moves of the earlier run are not counted.
    EXPECT_LE(MouvementsRecus(*banc->sim).size(), 4u);
    EXPECT_EQ(banc->carte->posReelX, banc->sim->PositionVraie()[0]);
    // With no test running any more, the same request is accepted.
    f.close();
    EXPECT_FALSE(f.isVisible());
}

TEST_F(EssaiVitesses, TextsInBothLanguages) {
    for (const char* langue : {"fr", "en"}) {
        Langue = QString::fromLatin1(langue);
        // The texts are looked up again for each language, and one that equals its own key counts
        // as missing.
        for (const char* cle : {"lib004", "lib005", "lib008", "lib009", "lib013", "lib014", "115", "116", "117", "118",
                                "100", "101", "102", "105_1", "105_5", "107", "108", "109"})
            EXPECT_NE(T(cle), QString::fromLatin1(cle)) << langue << " " << cle;
    }
}
