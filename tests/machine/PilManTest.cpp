// The manual control window's logic without the window: key codes, key
// areas, directions, speeds and their caps, the texts shown, typed values,
// the motion tables of a jog and of the return to origin, and the position
// carried over between runs.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLocale>
#include <QTemporaryDir>

#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/PilMan.h"
#include "machine/TableDeplacements.h"
#include "support/BancCarte.h"

using namespace Module_PilMan;

namespace {

// Formats with the default locale, so the expected texts below follow the decimal separator of the
// machine that runs the tests.
QString S(float v) { return Nombres::TexteSimple(v, QLocale()); }

// The section name is built from TableCourante at the time of the call, so TableCourante must be
// set first. With "ESSAI", as the fixture sets it, the value lands in section table_ESSAI.
void EcrireTable(const char* cle, const char* valeur) {
    Module_INI::INI_EcrireSection(QStringLiteral("table_") + TableCourante, QLatin1String(cle), QLatin1String(valeur));
}

}  // namespace

// The keypad flag separates keys that Qt reports under one name: 6 gives 102 (96 + 6) on the
// keypad and 54, the character '6', on the top row. Navigation keys ignore the flag, and an
// unknown key gives 0.
TEST(PilMan, QtKeysBecomeTheWindowsKeyCodes) {
    const struct {
        int cle;
        bool pave;
        int code;
    } cas[] = {
        {Qt::Key_6, true, 102},        {Qt::Key_9, true, 105},          {Qt::Key_0, true, 96},
        {Qt::Key_Plus, true, 107},     {Qt::Key_Minus, true, 109},      {Qt::Key_Asterisk, true, 106},
        {Qt::Key_6, false, '6'},       {Qt::Key_Plus, false, 187},      {Qt::Key_Minus, false, 189},
        {Qt::Key_PageUp, false, 33},   {Qt::Key_PageDown, false, 34},   {Qt::Key_Home, false, 36},
        {Qt::Key_End, false, 35},      {Qt::Key_Left, false, 37},       {Qt::Key_Down, false, 40},
        {Qt::Key_Up, true, 38},  // keypad 8 with Num Lock off
        {Qt::Key_F1, false, 112},      {Qt::Key_F5, false, 116},        {Qt::Key_F8, false, 119},
        {Qt::Key_Escape, false, 27},   {Qt::Key_Shift, false, 16},      {Qt::Key_Control, false, 17},
        {Qt::Key_V, false, 86},        {Qt::Key_A, false, 65},          {Qt::Key_Return, false, 13},
        {Qt::Key_Enter, true, 13},     {Qt::Key_unknown, false, 0},
    };
    for (const auto& c : cas) EXPECT_EQ(CodeTouche(c.cle, c.pave), c.code) << c.cle << " " << c.pave;
    // The event overload has to find the keypad flag even when another modifier is set beside it:
    // 96 + 3 = 99.
    const QKeyEvent e(QEvent::KeyPress, Qt::Key_3, Qt::KeypadModifier | Qt::ShiftModifier);
    EXPECT_EQ(CodeTouche(e), 99);
    // Shift counts 1 and Ctrl counts 2, so both give 3. The keypad flag is a modifier for Qt but
    // must not leak into this sum, where it would change the jog speed.
    EXPECT_EQ(Modificateurs(int(Qt::ShiftModifier | Qt::ControlModifier)), 3);
    EXPECT_EQ(Modificateurs(int(Qt::KeypadModifier)), 0);
}

TEST(PilMan, AClickActsOnTheNearestKeyWithin400Twips) {
    // Keypad 6 is at (2730, 4065).
    EXPECT_EQ(ZoneCliquee(2730 + 399, 4065), ZoneDeTouche(102));
    // The limit is strict: 399 twips still hits the key, 400 gives -1, the value for no key.
    EXPECT_EQ(ZoneCliquee(2730 + 400, 4065), -1);
    EXPECT_EQ(ZoneCliquee(2730, 4065 - 399), ZoneDeTouche(102));
    EXPECT_EQ(ZoneCliquee(0, 7000), -1);
    // Equally far (397 twips) from keypad 4 and keypad 7: the first in table order.
    EXPECT_EQ(ZoneCliquee(660, 3712.5f), ZoneDeTouche(100));
    // A key code without an area also gives -1. The two checks after it pin entries by index, so
    // reordering the table of areas breaks them.
    EXPECT_EQ(ZoneDeTouche(65), -1);
    EXPECT_EQ(ZonesTouches()[10].CodeTouche, 116);
    EXPECT_EQ(ZonesTouches()[15].Y, 5085.0f);
}

// Each planar direction answers to two codes, the keypad digit and the navigation key on the same
// keycap, so jogging works with Num Lock on or off. For instance 103 and 36 both give left and up.
// Z has only 33 (up) and 34 (down).
TEST(PilMan, JogKeysGiveTheirDirections) {
    const struct {
        int code, x, y, z;
    } cas[] = {
        {103, -1, 1, 0}, {36, -1, 1, 0}, {104, 0, 1, 0}, {38, 0, 1, 0}, {105, 1, 1, 0},   {100, -1, 0, 0},
        {37, -1, 0, 0},  {102, 1, 0, 0}, {39, 1, 0, 0},  {97, -1, -1, 0}, {35, -1, -1, 0}, {98, 0, -1, 0},
        {40, 0, -1, 0},  {99, 1, -1, 0}, {33, 0, 0, 1},  {34, 0, 0, -1},
    };
    for (const auto& c : cas) {
        const auto s = SensTouche(c.code);
        ASSERT_TRUE(s) << c.code;
        EXPECT_EQ(s->x, c.x) << c.code;
        EXPECT_EQ(s->y, c.y) << c.code;
        EXPECT_EQ(s->z, c.z) << c.code;
    }
    // Code 101, the keypad 5 in the middle of the direction keys, must give no direction.
    for (int code : {65, 101, 86, 107, 27}) EXPECT_FALSE(SensTouche(code)) << code;
    // Distances in millimetres for modes 1 to 4. Any other mode gives an empty result, so the
    // caller has to test it before dereferencing.
    EXPECT_EQ(*DistanceMode(1), 2000.0);
    EXPECT_EQ(*DistanceMode(2), 10.0);
    EXPECT_EQ(*DistanceMode(3), 1.0);
    EXPECT_EQ(*DistanceMode(4), 0.1);
    EXPECT_FALSE(DistanceMode(0));
    EXPECT_FALSE(DistanceMode(7));
}

// The flags are set one after the other and never cleared, so each check shows the newest one
// winning over all those already set. The resulting priority is ESC, OK, LEFT, DOWN, UP, RIGHT.
TEST(PilMan, CardButtonsInThePollsOrder) {
    ClsCdeTOR8M c;
    EXPECT_EQ(CodeToucheCarte(c), 0);
    c.Touche_RIGHT = -1;
    EXPECT_EQ(CodeToucheCarte(c), 102);
    c.Touche_UP = -1;
    EXPECT_EQ(CodeToucheCarte(c), 104);
    c.Touche_DOWN = -1;
    EXPECT_EQ(CodeToucheCarte(c), 98);
    c.Touche_LEFT = -1;
    EXPECT_EQ(CodeToucheCarte(c), 100);
    c.Touche_OK = -1;
    EXPECT_EQ(CodeToucheCarte(c), 34);
    c.Touche_ESC = -1;
    EXPECT_EQ(CodeToucheCarte(c), 33);
}

TEST(PilMan, JogSpeedModifiersAndPerAxisCaps) {
    // Limits in the order X, Y, Z. They all differ, so a cap taken from the wrong axis shows in
    // the result.
    const LimitesTable l{10, 6, 3};
    const struct {
        float vm;
        int mod;
        bool shift, ctrl;
        float dx, dy, dz;
        float attendu;
    } cas[] = {
        {4, 0, false, false, 1, 0, 0, 4},      {4, 1, false, false, 1, 0, 0, 0.2f},
        {4, 0, true, false, 1, 0, 0, 0.2f},    {4, 2, false, false, 1, 0, 0, 8},
        {4, 3, false, false, 1, 0, 0, 8},      {4, 0, true, true, 1, 0, 0, 8},   // Ctrl wins
        {4, 2, false, false, 1, 1, 0, 6},      {4, 2, false, false, 0, 0, -1, 3},
        {20, 0, false, false, 0, 0, 0, 20},    {20, 0, false, false, -1, 0, 0, 10},
    };
    // Shift divides the speed by 20 (4 gives 0.2) and Ctrl doubles it (4 gives 8), whether told by
    // the modifier sum or by the two flags. The caps come afterwards and only for axes that move:
    // 8 on a diagonal falls to Y's 6, and on Z to 3. With no displacement at all nothing is
    // capped, so 20 stays 20.
    for (const auto& c : cas)
        EXPECT_FLOAT_EQ(VitesseJog(c.vm, c.mod, c.shift, c.ctrl, c.dx, c.dy, c.dz, l), c.attendu)
            << c.vm << " " << c.mod << " " << c.dx << c.dy << c.dz;

    // Steps of 0.5 with a floor of 0.5: 0.7 stops at 0.5 instead of going down to 0.2, so the
    // speed cannot reach zero or turn negative.
    EXPECT_FLOAT_EQ(VitesseMoins(4), 3.5f);
    EXPECT_FLOAT_EQ(VitesseMoins(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(VitesseMoins(0.7f), 0.5f);
    // The second argument is the ceiling: 6 stays at 6.
    EXPECT_FLOAT_EQ(VitessePlus(4, 6), 4.5f);
    EXPECT_FLOAT_EQ(VitessePlus(6, 6), 6.0f);
    // The planar limit is the smaller of X and Y, here min(10, 6).
    EXPECT_FLOAT_EQ(l.Plan(), 6.0f);
}

TEST(PilMan, SpeedReadOutAndStatusTexts) {
    const LimitesTable l{10, 6, 3};
    auto a = TexteVitesse(4, false, false, l);
    EXPECT_EQ(a.texte, S(4) + " mm/s");
    EXPECT_EQ(a.fond, Module1::RGB(192, 255, 192));
    a = TexteVitesse(4, true, false, l);
    EXPECT_EQ(a.texte, S(0.4f) + " mm/s");  // the jog itself runs at a twentieth
    EXPECT_EQ(a.fond, Module1::RGB(0, 255, 0));
    // Ctrl wins over Shift here too: 4 doubled is 8, shown as 6 because the planar limit caps it.
    a = TexteVitesse(4, true, true, l);
    EXPECT_EQ(a.texte, S(6) + " mm/s");
    EXPECT_EQ(a.fond, Module1::RGB(255, 0, 0));

    // Mode 0 shows the position, modes 2 to 4 the jog distance, and a mode outside the known ones
    // gives an empty text.
    EXPECT_EQ(Module_PilMan::TexteStatut(0, 5, 2, 0.5f), "X=" + S(5) + " mm Y=" + S(2) + " mm Z=" + S(0.5f) + " mm");
    EXPECT_EQ(Module_PilMan::TexteStatut(1, 0, 0, 0), "...");
    EXPECT_EQ(Module_PilMan::TexteStatut(2, 0, 0, 0), " = 10 mm");
    EXPECT_EQ(Module_PilMan::TexteStatut(3, 0, 0, 0), " = 1 mm");
    EXPECT_EQ(Module_PilMan::TexteStatut(4, 0, 0, 0), " = 0.1 mm");
    EXPECT_EQ(Module_PilMan::TexteStatut(9, 0, 0, 0), "");
}

TEST(PilMan, PositionReadOutChoosesItsFormatBeforeRounding) {
    const QLocale loc;
    const struct {
        double mm;
        const char* motif;
        double montre;
    } cas[] = {{9.999, "0.00", 10.0}, {10, "0.0", 10}, {-0.5, "0.00", -0.5}, {-12.34, "0.0", -12.3}, {0, "0.00", 0}};
    // Below 10 in absolute value there are two decimals, from 10 on one. The choice uses the raw
    // value: 9.999 takes the two-decimal format and then rounds, so it shows 10.00 and not 10.0.
    for (const auto& c : cas)
        EXPECT_EQ(TextePosition(c.mm), Nombres::Format(c.montre, QLatin1String(c.motif), loc)) << c.mm;
}

TEST(PilMan, BesideTheMainWindowWithoutCoveringIt) {
    const QRect ecran(0, 0, 1600, 1000);
    const QSize pilman(262, 520);
    const int e = ECART_FENETRES;
    const struct {
        const char* cas;
        QRect principale;
        // Empty when no place was ever saved.
        std::optional<QPoint> sauvee;
        // The main window is never narrowed below this width, even if the two windows then
        // overlap.
        int largeurMini;
        QRect principaleApres;
        QPoint pilmanApres;
    } cas[] = {
        // First start: already room on the right.
        {"room", QRect(0, 0, 800, 600), std::nullopt, 400, QRect(0, 0, 800, 600), QPoint(800 + e, 0)},
        // The default settings' main window: it moves left just enough.
        {"moves", QRect(124, 69, 1250, 904), std::nullopt, 400, QRect(1600 - 1250 - e - 262, 69, 1250, 904),
         QPoint(1600 - 262, 69)},
        // Too wide for both: it also narrows, down to its minimum.
        {"narrows", QRect(100, 10, 1500, 900), std::nullopt, 400, QRect(0, 10, 1600 - e - 262, 900),
         QPoint(1600 - 262, 10)},
        {"cannot", QRect(100, 10, 1500, 900), std::nullopt, 1450, QRect(0, 10, 1450, 900), QPoint(1600 - 262, 10)},
        // A saved place is kept when it covers nothing.
        {"apart", QRect(0, 0, 1000, 800), QPoint(1200, 300), 400, QRect(0, 0, 1000, 800), QPoint(1200, 300)},
        {"below", QRect(0, 0, 1000, 400), QPoint(300, 450), 400, QRect(0, 0, 1000, 400), QPoint(300, 450)},
        // Covering it with no room on either side (saved on a larger screen):
        // as at a first start, the main window makes room.
        {"full", QRect(0, 0, 1600, 1000), QPoint(1000, 100), 400, QRect(0, 0, 1600 - e - 262, 1000),
         QPoint(1600 - 262, 0)},
        // Covering it with room beside: moved sideways to the nearer side with room.
        {"right", QRect(80, 69, 1250, 904), QPoint(1300, 200), 400, QRect(80, 69, 1250, 904),
         QPoint(80 + 1250 + e, 200)},
        {"left", QRect(330, 0, 1250, 900), QPoint(1330, 40), 400, QRect(330, 0, 1250, 900),
         QPoint(330 - e - 262, 40)},
        {"nearer", QRect(400, 0, 800, 900), QPoint(450, 40), 400, QRect(400, 0, 800, 900),
         QPoint(400 - e - 262, 40)},
    };
    // In "right", the main window ends at 1330 and leaves 270 pixels, enough for the gap and 262,
    // while the 80 on the left are not. In "nearer", both sides have 400 free and the left is
    // closer to the saved place. Moving sideways keeps the saved height; making the main window
    // give way drops it and aligns the tops.
    for (const auto& c : cas) {
        const PlacementCote p = PlacerCote(c.principale, pilman, ecran, c.largeurMini, c.sauvee);
        EXPECT_EQ(p.principale, c.principaleApres) << c.cas;
        EXPECT_EQ(p.pilman, c.pilmanApres) << c.cas;
        // In "cannot", a minimum width of 1450 leaves 150 pixels for a window of 262, so overlap
        // is unavoidable. The window must still lie wholly on the screen, as checked for every
        // case below.
        if (QString::fromLatin1(c.cas) != QLatin1String("cannot")) {
            EXPECT_FALSE(QRect(p.pilman, pilman).intersects(p.principale)) << c.cas;
        }
        EXPECT_TRUE(ecran.contains(QRect(p.pilman, pilman))) << c.cas;
    }
}

// Both places saved on a 1600 x 1000 screen, read back on a 1024 x 768 one:
// the manual control window, kept on the screen, would lie over the main
// window; it goes beside it instead, the main window narrowed for it.
TEST(PilMan, APlaceSavedOnALargerScreen) {
    const QRect ecran(0, 0, 1024, 768 - 40);
    const QSize pilman(262, 520);
    const QRect principale(0, 0, 1000, 700);
    // The saved place starts at 762 while the main window reaches 1000, and only 24 pixels are
    // free on its right and none on its left. Narrowing it to 762 less the gap stays above the
    // minimum of 600.
    const PlacementCote p = PlacerCote(principale, pilman, ecran, 600, QPoint(1024 - 262, 100));
    EXPECT_EQ(p.principale, QRect(0, 0, 1024 - ECART_FENETRES - 262, 700));
    EXPECT_EQ(p.pilman, QPoint(1024 - 262, 0));
    EXPECT_FALSE(QRect(p.pilman, pilman).intersects(p.principale));
    EXPECT_TRUE(ecran.contains(QRect(p.pilman, pilman)));
}

TEST(PilMan, TypedValues) {
    // Surrounding spaces are ignored, and both the point and the comma serve as decimal separator
    // whatever the locale.
    EXPECT_FLOAT_EQ(*LireValeur(" 5 "), 5.0f);
    EXPECT_FLOAT_EQ(*LireValeur("2.5"), 2.5f);
    EXPECT_FLOAT_EQ(*LireValeur("2,5"), 2.5f);
    // 1e99 is a well-formed number but exceeds single precision, so it is refused like text that
    // is no number.
    for (const char* t : {"", ".", "abc", "1e99"}) EXPECT_FALSE(LireValeur(t)) << t;
}

// The card bench's table: 0.01 mm per step, highest speeds 50 mm/s.
struct TablesPilMan : ::testing::Test {
    kutest::BancCarte banc;
    // These are globals that outlive a test, so they are set again before each one. The feeds
    // expected below depend on the 50 mm/s.
    void SetUp() override {
        TableCourante = QStringLiteral("ESSAI");
        VitesseMaxX = VitesseMaxY = VitesseMaxZ = 50.0f;
    }
    // Sets the step counters and the millimetre position together so that they agree: 1 mm is 100
    // steps. The division is rounded before the conversion, as 0.01 has no exact binary form and a
    // plain cast could lose a step.
    void Placer(double x, double y, double z) {
        ClsCdeTOR8M& c = *banc.carte;
        c.posx = c.posReelX = int32_t(Nombres::Round(x / 0.01));
        c.posy = c.posReelY = int32_t(Nombres::Round(y / 0.01));
        c.posz = c.posReelZ = int32_t(Nombres::Round(z / 0.01));
        c.posReelmmX = x;
        c.posReelmmY = y;
        c.posReelmmZ = z;
    }
};

TEST_F(TablesPilMan, TableKeysAndTheirDefaults) {
    // Empties each key first, so the defaults are what is read and not values stored earlier in
    // the same section.
    for (const char* k : {"TB_SAV_15", "TB_SAV_16", "TB_SAV_17", "CB_SAV_12", "CB_SAV_13", "TB_SAV_30"})
        Module_INI::INI_EcrireSection("table_ESSAI", k, "");
    EcrireTable("TB_SAV_15", "x");
    Module_INI::INI_EcrireSection("table_ESSAI", "TB_SAV_16", "");
    LimitesTable l = LireLimites();
    EXPECT_EQ(l.X, 1.0f);  // missing or not a number: 1 mm/s
    EXPECT_EQ(l.Plan(), 1.0f);
    EXPECT_FALSE(OrientationInversee());
    EXPECT_FALSE(AvecFinsDeCourse());
    EXPECT_EQ(DelaiMoteursMs(), 30000);  // empty: the default 30 s

    // A decimal comma here and a decimal point in TB_SAV_30 below: both spellings are accepted in
    // a table.
    EcrireTable("TB_SAV_15", "12,5");
    EcrireTable("TB_SAV_16", "8");
    EcrireTable("TB_SAV_17", "3");
    EcrireTable("CB_SAV_13", "1");
    EcrireTable("CB_SAV_12", "1");
    EcrireTable("TB_SAV_30", "2.5");
    l = LireLimites();
    EXPECT_EQ(l.X, 12.5f);
    EXPECT_EQ(l.Plan(), 8.0f);
    EXPECT_EQ(l.Z, 3.0f);
    EXPECT_TRUE(OrientationInversee());
    EXPECT_TRUE(AvecFinsDeCourse());
    EXPECT_EQ(DelaiMoteursMs(), 2500);
    // The delay is stored in seconds and returned in milliseconds. 1e12 s does not fit an int once
    // multiplied by 1000, so it is held at INT_MAX; a negative delay is held at 0.
    EcrireTable("TB_SAV_30", "1e12");
    EXPECT_EQ(DelaiMoteursMs(), INT_MAX);
    EcrireTable("TB_SAV_30", "-3");
    EXPECT_EQ(DelaiMoteursMs(), 0);
}

TEST_F(TablesPilMan, AJogFromACardButtonStartsWithTwoSlowLegs) {
    Placer(1, 2, 0);
    PreparerJog(10, 0, 0, 4, true);
    ASSERT_EQ(NbDeplacements(), 4);
    // The slow legs are 0.4 mm at a twentieth of the speed and 1.6 mm at a fifth (0.2 and 0.8 mm/s
    // for 4). They come on top of the requested 10 mm, so the jog ends at 1 + 0.4 + 1.6 + 10 = 13
    // mm.
    const int32_t pas[3] = {40, 160, 1000};
    const float avance[3] = {0.2f, 0.8f, 4.0f};
    // Record 0 is the start position and carries no steps, hence the + 1.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(TableDeplacements[size_t(i + 1)].PasX, pas[i]) << i;
        EXPECT_EQ(TableDeplacements[size_t(i + 1)].PasY, 0) << i;
        EXPECT_FLOAT_EQ(TableDeplacements[size_t(i + 1)].Vitesse, avance[i]) << i;
    }
    EXPECT_FLOAT_EQ(TableDeplacements.back().X, 13.0f);

    // Diagonal, down: the legs follow the signs; Z alone for a Z jog.
    PreparerJog(-1, 1, 0, 4, true);
    // Still 4 records: each call starts the table afresh instead of adding to the previous jog.
    ASSERT_EQ(NbDeplacements(), 4);
    // Each moving axis gets the full 0.4 mm; the leg is not shared out along the diagonal.
    EXPECT_EQ(TableDeplacements[1].PasX, -40);
    EXPECT_EQ(TableDeplacements[1].PasY, 40);
    PreparerJog(0, 0, -1, 5, true);
    ASSERT_EQ(NbDeplacements(), 4);
    // Z has longer slow legs than the plane, 0.5 mm and then 2 mm, before the requested 1 mm.
    EXPECT_EQ(TableDeplacements[1].PasZ, -50);
    EXPECT_EQ(TableDeplacements[2].PasZ, -200);
    EXPECT_EQ(TableDeplacements[3].PasZ, -100);
    EXPECT_FLOAT_EQ(TableDeplacements[3].Vitesse, 5.0f);

    // From the keyboard: the move alone.
    PreparerJog(1, 1, 0, 4, false);
    ASSERT_EQ(NbDeplacements(), 2);
    EXPECT_EQ(TableDeplacements[1].PasX, 100);
    EXPECT_EQ(TableDeplacements[1].PasY, 100);
}

TEST_F(TablesPilMan, ReturnToOriginMovesOnlyTheChosenAxesOverTheClearance) {
    const struct {
        bool x, y, z;
        // Expected moves in steps, X, Y, Z. From Z = 3 with the clearance at 10, the lift is 700.
        // The last move is -700, back to 3, when Z is not chosen, and -1000, down to 0, when it
        // is.
        std::vector<std::array<int32_t, 3>> pas;
    } cas[] = {
        {true, false, false, {{0, 0, 700}, {-5000, 0, 0}, {0, 0, -700}}},
        {false, false, true, {{0, 0, 700}, {0, 0, -1000}}},
        {true, true, true, {{0, 0, 700}, {-5000, -2000, 0}, {0, 0, -1000}}},
        {false, true, false, {{0, 0, 700}, {0, -2000, 0}, {0, 0, -700}}},
    };
    for (const auto& c : cas) {
        Placer(50, 20, 3);
        PreparerRetourOrigine(c.x, c.y, c.z, 10, 4);
        std::vector<std::array<int32_t, 3>> vus;
        // Numbering starts at 1 and record 1 is the start position, so the moves begin at 2.
        for (int n = 2; n <= NbDeplacements(); ++n) {
            const Deplacement& d = TableDeplacements[size_t(n - 1)];
            // Records without steps are skipped, as the table keeps a Z move of zero length. Only
            // what the machine really does is compared.
            if (d.PasX || d.PasY || d.PasZ) vus.push_back({d.PasX, d.PasY, d.PasZ});
        }
        EXPECT_EQ(vus, c.pas) << c.x << c.y << c.z;
        EXPECT_FLOAT_EQ(TableDeplacements.back().Z, c.z ? 0.0f : 3.0f);
    }
    // From above the clearance height Z first comes down to it.
    Placer(5, 5, 15);
    PreparerRetourOrigine(true, true, false, 10, 4);
    // The clearance is an absolute height: from 15 down to 10 is -500 steps, and Z, not being
    // chosen, returns by the same 500.
    EXPECT_EQ(TableDeplacements[1].PasZ, -500);
    EXPECT_EQ(TableDeplacements.back().PasZ, 500);
    // The planar feed is the one given; Z moves are rapid.
    Placer(5, 0, 0);
    PreparerRetourOrigine(true, false, false, 10, 4);
    // Record 1 is the lift and record 2 the planar move.
    EXPECT_FLOAT_EQ(TableDeplacements[2].Vitesse, 4.0f);
    EXPECT_FLOAT_EQ(TableDeplacements[1].Vitesse, VitesseMaxZ);
}

TEST_F(TablesPilMan, PositionCarriedOverBetweenRunsStaysOutOfTheProject) {
    QTemporaryDir d;
    const QString projet = d.filePath("p.DVK");
    {
        QFile f(projet);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The project already holds one of the position keys, with a value that differs from the
        // one saved below. Reading the position from the project would give 77, and writing it
        // there would change the bytes.
        f.write("$$F_PilMan_posReelX=77\r\n");
    }
    const QByteArray avant = [&] {
        QFile f(projet);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // Both globals name the project during the save and the restore, the situation in which
    // position keys could end up in it.
    FichierCourant = projet;
    ContexteProjet = projet;
    Placer(12.345, -6.5, 1.25);
    // 12.345 mm falls between two steps. The two X counters are set one step apart, so exchanging
    // them, or recomputing them from the millimetres, would be noticed.
    banc.carte->posReelX = 1235;
    banc.carte->posx = 1234;
    EnregistrerPosition(*banc.carte);
    // A fresh object, so the values found in it can only come from what was stored.
    ClsCdeTOR8M autre;
    RestaurerPosition(autre);
    // Cleared before the checks, so that an assertion that ends the test early does not leave the
    // globals naming a file in a deleted folder.
    ContexteProjet.clear();
    FichierCourant.clear();
    // An exact comparison: the stored form must bring back the same double, not a rounded one.
    EXPECT_EQ(autre.posReelmmX, 12.345);
    EXPECT_EQ(autre.posReelmmY, -6.5);
    EXPECT_EQ(autre.posReelmmZ, 1.25);
    EXPECT_EQ(autre.posReelX, 1235);
    EXPECT_EQ(autre.posx, 1234);
    EXPECT_EQ(autre.posReelZ, 125);
    QFile f(projet);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), avant) << "the project file is not touched";

    // A settings value that is no number gives 0.
    Module_INI::INI_Ecrire("F_PilMan_posReelY", "abc");
    // Restored into the object that held -650 steps on Y, so the 0 shows that the bad value
    // overwrites the old count and does not leave it in place.
    RestaurerPosition(autre);
    EXPECT_EQ(autre.posReelY, 0);
}
