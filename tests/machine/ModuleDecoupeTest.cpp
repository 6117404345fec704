// The motion table: millimetres to steps without drift, the feed of each
// move, and the run-time estimate.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/Numbers.h"
#include "machine/ModuleDecoupe.h"
#include "support/BancCarte.h"

using namespace Module_Decoupe;

namespace {

PointTrace P(float x, float y) {
    PointTrace p;
    p.X = x;
    p.Y = y;
    return p;
}

// A card object without a card behind it: only its position and step sizes.
struct CarteSeule {
    explicit CarteSeule(double mmParPas = 0.0125) {
        TOR8MCom::DefinirTransport(nullptr);
        CarteTOR8M = std::make_unique<ClsCdeTOR8M>();
        CarteTOR8M->X_Demult = CarteTOR8M->Y_Demult = CarteTOR8M->Z_demult = mmParPas;
        VitesseMaxX = VitesseMaxY = VitesseMaxZ = 50.0f;
        Vitesse_Mat_H = 4.0f;
        Vitesse_Mat_V = 2.0f;
        TableDeplacements.clear();
    }
    ~CarteSeule() {
        CarteTOR8M.reset();
        TableDeplacements.clear();
    }
};

int64_t Somme(int axe) {
    int64_t s = 0;
    for (const Deplacement& d : TableDeplacements) s += axe == 0 ? d.PasX : axe == 1 ? d.PasY : d.PasZ;
    return s;
}

}  // namespace

TEST(TableDeplacements, StartsAtTheCardPositionWithoutSteps) {
    CarteSeule c;
    CarteTOR8M->posReelmmX = 12.5;
    CarteTOR8M->posReelmmY = -3.25;
    CarteTOR8M->posReelmmZ = 7.0;
    TableDeplacements.resize(5);
    CumulX = 3;
    PasEmisY = 9;
    InitDecoupe();
    ASSERT_EQ(NbDeplacements(), 1);
    const Deplacement& d = TableDeplacements[0];
    EXPECT_EQ(d.X, 12.5f);
    EXPECT_EQ(d.Y, -3.25f);
    EXPECT_EQ(d.Z, 7.0f);
    EXPECT_EQ(d.PasX | d.PasY | d.PasZ | d.NbImpulsions, 0);
    EXPECT_EQ(d.Vitesse, 0.0f);
    EXPECT_EQ(CumulX, 0.0);
    EXPECT_EQ(PasEmisY, 0);
}

TEST(TableDeplacements, StepsComeFromTheRunningTotal) {
    CarteSeule c;
    InitDecoupe();
    AjoutDeplacement(P(0, 0), P(10, 0), 0, 0);
    ASSERT_EQ(NbDeplacements(), 2);
    EXPECT_EQ(TableDeplacements[1].PasX, 800);
    EXPECT_EQ(TableDeplacements[1].PasY, 0);
    EXPECT_EQ(TableDeplacements[1].PasZ, 0);

    // Ten moves of 0.001 mm: 0.8 step in all, issued once, on the move where
    // the total first rounds up (0.007 mm = 0.56 step).
    InitDecoupe();
    for (int i = 0; i < 10; ++i) DeplacementRelatif(0.001f, 0, 0, 0);
    ASSERT_EQ(NbDeplacements(), 11);
    for (int n = 2; n <= 11; ++n) EXPECT_EQ(EnregistrementDeplacement(n)->PasX, n == 8 ? 1 : 0) << n;
    EXPECT_EQ(PasEmisX, 1);

    // Back and forth: opposite counts, the total comes back.
    InitDecoupe();
    DeplacementRelatif(0.3f, -0.7f, 0, 0);
    const int32_t avantX = PasEmisX, avantY = PasEmisY;
    DeplacementRelatif(1.23456f, 2.0001f, 0, 0);
    DeplacementRelatif(-1.23456f, -2.0001f, 0, 0);
    EXPECT_EQ(TableDeplacements[2].PasX, -TableDeplacements[3].PasX);
    EXPECT_EQ(TableDeplacements[2].PasY, -TableDeplacements[3].PasY);
    EXPECT_EQ(PasEmisX, avantX);
    EXPECT_EQ(PasEmisY, avantY);
}

TEST(TableDeplacements, EmptyPlanarMoveIsDroppedAndZeroZMoveKept) {
    CarteSeule c;
    InitDecoupe();
    AjoutDeplacement(P(4, 5), P(4, 5), -1, 0);
    EXPECT_EQ(NbDeplacements(), 1);
    AjoutDeplacementZ(0, 0, 0);
    ASSERT_EQ(NbDeplacements(), 2);
    EXPECT_EQ(TableDeplacements[1].PasX | TableDeplacements[1].PasY | TableDeplacements[1].PasZ, 0);
    EXPECT_EQ(TableDeplacements[1].Vitesse, 50.0f) << "a rapid Z move runs at the Z maximum";

    AjoutDeplacementZ(-2.5f, -1, 0);
    EXPECT_EQ(TableDeplacements[2].Z, -2.5f);
    EXPECT_EQ(TableDeplacements[2].PasZ, -200);
    EXPECT_EQ(TableDeplacements[2].Vitesse, 2.0f) << "a cutting Z move at the vertical speed";
    // A planar move keeps the Z of the record before it.
    AjoutDeplacement(P(0, 0), P(1, 1), -1, 0);
    EXPECT_EQ(TableDeplacements[3].Z, -2.5f);
    EXPECT_EQ(TableDeplacements[3].PasZ, 0);
    AjoutDeplacementZ(1.0f, 0, 7.5f);
    EXPECT_EQ(TableDeplacements[4].Vitesse, 7.5f);
    EXPECT_EQ(TableDeplacements[4].X, 1.0f);
    EXPECT_EQ(TableDeplacements[4].Y, 1.0f);
}

TEST(TableDeplacements, FeedsAreHeldToTheAxisMaxima) {
    CarteSeule c;
    VitesseMaxX = VitesseMaxY = 15.0f;
    struct Cas {
        PointTrace a, b;
        int16_t travail;
        float vitesse, attendue;
    } cas[] = {
        {P(0, 0), P(30, 40), 0, 0, 18.75f},     // rapid: the Y component is exactly 15 mm/s
        {P(0, 0), P(30, 40), -1, 0, 4.0f},      // cutting speed below both maxima
        {P(0, 0), P(-30, 0), -1, 0, 4.0f},
        {P(0, 0), P(0, 10), 0, 20.0f, 15.0f},   // given feed, one axis
        {P(5, 5), P(8, 9), 0, 10.0f, 10.0f},    // given feed within the limits
        {P(0, 0), P(0, -10), -1, 12.0f, 12.0f},
    };
    for (const Cas& k : cas) {
        InitDecoupe();
        AjoutDeplacement(k.a, k.b, k.travail, k.vitesse);
        ASSERT_EQ(NbDeplacements(), 2);
        EXPECT_FLOAT_EQ(TableDeplacements[1].Vitesse, k.attendue) << k.b.X << " " << k.b.Y;
    }
    InitDecoupe();
    AjoutDeplacement(P(0, 0), P(30, 40), 0, 0);
    EXPECT_FLOAT_EQ(TableDeplacements[1].Vitesse * 40.0f / 50.0f, 15.0f);
}

TEST(TableDeplacements, LongJobOfSmallMovesNeverDrifts) {
    // Points at every scale, from a few thousandths of a millimetre to a
    // metre, away from the start: the steps issued after each move are the rounded distance from
    // the start, exactly, however many moves came before.
    CarteSeule c(0.0125);
    CarteTOR8M->posReelmmX = 700.0;
    CarteTOR8M->posReelmmY = 300.0;
    InitDecoupe();
    std::mt19937 alea(7);
    std::uniform_real_distribution<double> petit(-0.001, 0.001), loin(0.0, 1000.0), choix(0.0, 1.0);
    PointTrace a = P(700, 300);
    for (int i = 0; i < 100000; ++i) {
        PointTrace b = a;
        if (choix(alea) < 0.999) {
            b.X = float(a.X + petit(alea));
            b.Y = float(a.Y + petit(alea));
        } else {
            b.X = float(loin(alea));
            b.Y = float(loin(alea) / 1000.0);
        }
        AjoutDeplacement(a, b, -1, 0);
        a = b;
        ASSERT_EQ(PasEmisX, int32_t(Nombres::Round((double(b.X) - 700.0) / 0.0125))) << i;
        ASSERT_EQ(PasEmisY, int32_t(Nombres::Round((double(b.Y) - 300.0) / 0.0125))) << i;
    }
    EXPECT_EQ(Somme(0), PasEmisX);
    EXPECT_EQ(Somme(1), PasEmisY);
}

TEST(TableDeplacements, AbsoluteHeightsLandExactlyWhereTheyWereLeft) {
    // Relative single-precision lifts and drops of a tab do not cancel:
    // -3.3 + 0.7 - 0.7 is not -3.3 in single precision. Heights asked as
    // such are exact, and their steps still come from the running total.
    CarteSeule c(0.01);
    CarteTOR8M->posReelmmZ = 0.3;
    InitDecoupe();
    AjoutDeplacementZAbsolu(2.0, 0, 0);
    AjoutDeplacementZAbsolu(0.0, 0, 0);
    AjoutDeplacement(P(0, 0), P(5, 0), -1, 0);
    for (double z : {-1.0, -2.0, -3.0, -3.3}) {
        AjoutDeplacementZAbsolu(z, -1, 0);
        AjoutDeplacementZAbsolu(z + 0.7, -1, 0);
        AjoutDeplacementZAbsolu(z, -1, 0);
        EXPECT_EQ(TableDeplacements.back().Z, float(z));
    }
    AjoutDeplacementZAbsolu(0.0, -1, 0);
    EXPECT_EQ(TableDeplacements.back().Z, 0.0f);
    EXPECT_EQ(TableDeplacements[1].PasZ, 170) << "from the card's height";
    EXPECT_EQ(Somme(2), -30) << "back at the surface, 0.3 mm below the start";
    // What each record is, as the appends were told.
    const std::vector<bool> travail{false, false, false, true, true, true, true};
    EXPECT_EQ(std::vector<bool>(TravailDeplacements.begin(), TravailDeplacements.begin() + 7), travail);
    EXPECT_EQ(TravailDeplacements.size(), TableDeplacements.size());
}

TEST(TableDeplacements, NoStepSizeGivesNoStepsRatherThanADivisionByZero) {
    CarteSeule c(0.0);
    InitDecoupe();
    AjoutDeplacement(P(0, 0), P(10, 10), -1, 0);
    AjoutDeplacementZ(-3, -1, 0);
    ASSERT_EQ(NbDeplacements(), 3);
    EXPECT_EQ(Somme(0) | Somme(1) | Somme(2), 0);
    EXPECT_EQ(TableDeplacements[2].Z, -3.0f);

    // Without a card object the table still starts at 0.
    CarteTOR8M.reset();
    InitDecoupe();
    DeplacementRelatif(1, 2, 0, 0);
    ASSERT_EQ(NbDeplacements(), 2);
    EXPECT_EQ(TableDeplacements[1].X, 1.0f);
    EXPECT_EQ(TableDeplacements[1].PasX, 0);
    EXPECT_EQ(DureeDecoupe(), 0.0);
}

TEST(DureeDecoupe, WithoutACardIsZeroAndSendsNothing) {
    CarteSeule c;
    InitDecoupe();
    AjoutDeplacement(P(0, 0), P(10, 0), -1, 0);
    EXPECT_EQ(DureeDecoupe(), 0.0);
    EXPECT_FLOAT_EQ(TableDeplacements[1].Vitesse, 4.0f);
}

TEST(DureeDecoupe, AddsTheCardClassTimesAndLowersTheFeeds) {
    kutest::BancCarte b;
    InitDecoupe();
    EXPECT_EQ(DureeDecoupe(), 0.0) << "an empty table";

    PointTrace a = P(0, 0), bb = P(10, 0);
    AjoutDeplacement(a, bb, 0, 20.0f);              // 10 mm at 20 mm/s with ramp: 0.58958 s
    AjoutDeplacement(bb, P(10.1f, -0.1f), 0, 5.0f);  // no ramp: 0.028284 s
    AjoutDeplacementZ(-6, 0, 8.0f);                 // no ramp: 0.75 s
    EXPECT_NEAR(DureeDecoupe(), 0.58958 + 0.028284 + 0.75, 1e-5);

    // A Z move keeps the feed it was given; the estimate lowers it to the
    // axis maximum, as the card class will when it is sent.
    AjoutDeplacementZ(-60, 0, 80.0f);
    EXPECT_FLOAT_EQ(TableDeplacements[4].Vitesse, 80.0f);
    EXPECT_GT(DureeDecoupe(), 0.58958 + 0.028284 + 0.75 + 60.0 / 50.0);
    EXPECT_FLOAT_EQ(TableDeplacements[4].Vitesse, 50.0f);
    EXPECT_EQ(b.sim->Compter('D'), 0) << "an estimate sends no move";
    EXPECT_FALSE(b.sim->EnExecution());
}

TEST(TexteDuree, HoursMinutesSeconds) {
    struct Cas {
        double s;
        const char* texte;
    } cas[] = {{3725, "1:02:05"}, {3605, "1:00:05"}, {3600, "1:00:00"}, {125, "02:05"}, {65, "01:05"},
               {59, "59"},        {5, "05"},         {0, "00"},         {2.5, "02"},    {3.5, "04"},
               {-12, "00"},       {36000 + 61, "10:01:01"}};
    for (const Cas& k : cas) EXPECT_EQ(TexteDuree(k.s), QString::fromLatin1(k.texte)) << k.s;
}
