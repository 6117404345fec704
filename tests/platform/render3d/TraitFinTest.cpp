// The thin-line rasteriser of the canvas.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <vector>

#include "platform/render3d/TraitFin.h"

namespace {

QImage Blanche(int l = 40, int h = 30) {
    QImage im(l, h, QImage::Format_RGB32);
    im.fill(Qt::white);
    return im;
}

Module_Vue::Trait Trait(QRgb c, double epaisseur = 1, const double* motif = nullptr, int n = 0) {
    Module_Vue::Trait t;
    t.couleur = c;
    t.epaisseur = epaisseur;
    t.motif = motif;
    t.nbMotif = n;
    return t;
}
Module_Vue::Trait Noir() { return Trait(qRgb(0, 0, 0)); }

// How much of the colour black a pixel carries, 0 to 1.
double Encre(const QImage& im, int x, int y) { return 1.0 - qRed(im.pixel(x, y)) / 255.0; }

TEST(TraitFinTest, LineThroughPixelCentresCoversOneRowOrColumn) {
    QImage im = Blanche();
    const QPointF h[] = {{2.5, 10.5}, {30.5, 10.5}};
    Module_Vue::PolyligneFine(im, h, 2, Noir());
    for (int x = 2; x <= 30; ++x) {
        EXPECT_DOUBLE_EQ(Encre(im, x, 10), 1.0) << x;
        EXPECT_DOUBLE_EQ(Encre(im, x, 9), 0.0);
        EXPECT_DOUBLE_EQ(Encre(im, x, 11), 0.0);
    }
    EXPECT_DOUBLE_EQ(Encre(im, 1, 10), 0.0);
    EXPECT_DOUBLE_EQ(Encre(im, 31, 10), 0.0);

    QImage v = Blanche();
    const QPointF p[] = {{5.5, 25.5}, {5.5, 3.5}};  // upwards
    Module_Vue::PolyligneFine(v, p, 2, Noir());
    for (int y = 3; y <= 25; ++y) EXPECT_DOUBLE_EQ(Encre(v, 5, y), 1.0) << y;
    EXPECT_DOUBLE_EQ(Encre(v, 4, 10) + Encre(v, 6, 10), 0.0);
}

TEST(TraitFinTest, SlopedLineSharesItsInkBetweenTwoPixels) {
    QImage im = Blanche();
    const QPointF p[] = {{0.5, 5.0}, {30.5, 15.0}};
    Module_Vue::PolyligneFine(im, p, 2, Noir());
    for (int x = 1; x < 30; ++x) {
        double somme = 0;
        for (int y = 0; y < 30; ++y) somme += Encre(im, x, y);
        EXPECT_NEAR(somme, 1.0, 0.02) << x;
    }
}

TEST(TraitFinTest, JointsAreDrawnOnceAndColourIsKept) {
    // One line, or the same line in three pieces: the same pixels.
    QImage un = Blanche(), trois = Blanche();
    const QPointF a[] = {{1.5, 3.2}, {37.5, 20.7}};
    const double t1 = 11.0 / 36, t2 = 25.0 / 36;
    const QPointF b[] = {a[0], a[0] + (a[1] - a[0]) * t1, a[0] + (a[1] - a[0]) * t2, a[1]};
    Module_Vue::PolyligneFine(un, a, 2, Trait(qRgb(200, 40, 10)));
    Module_Vue::PolyligneFine(trois, b, 4, Trait(qRgb(200, 40, 10)));
    for (int y = 0; y < un.height(); ++y)
        for (int x = 0; x < un.width(); ++x) {
            EXPECT_NEAR(qRed(un.pixel(x, y)), qRed(trois.pixel(x, y)), 2) << x << "," << y;
            EXPECT_NEAR(qGreen(un.pixel(x, y)), qGreen(trois.pixel(x, y)), 2) << x << "," << y;
        }
    // A fully covered pixel has the colour itself.
    QImage c = Blanche();
    const QPointF h[] = {{2.5, 4.5}, {9.5, 4.5}};
    Module_Vue::PolyligneFine(c, h, 2, Trait(qRgb(200, 40, 10)));
    EXPECT_EQ(c.pixel(5, 4), qRgb(200, 40, 10));
}

TEST(TraitFinTest, OutsideAndBrokenPointsAreLeftOut) {
    QImage im = Blanche();
    // Far outside, through the image, with an endpoint at infinity and a NaN.
    const QPointF p[] = {{-1e9, 10.5}, {1e9, 10.5}, {INFINITY, 3}, {NAN, 4}, {5.5, 5.5}, {5.5, 5.5}};
    Module_Vue::PolyligneFine(im, p, 6, Noir());
    for (int x = 0; x < im.width(); ++x) EXPECT_DOUBLE_EQ(Encre(im, x, 10), 1.0) << x;
    int encre = 0;
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x) encre += Encre(im, x, y) > 0;
    EXPECT_EQ(encre, im.width());
}

TEST(TraitFinTest, WiderLinesAndScale) {
    // Two device pixels wide through a pixel edge: two full rows.
    QImage im = Blanche();
    const QPointF h[] = {{1.0, 5.0}, {15.0, 5.0}};  // scaled by 2: y = 10, an edge
    Module_Vue::Trait t = Noir();
    t.echelle = 2;
    t.epaisseur = 2;
    Module_Vue::PolyligneFine(im, h, 2, t);
    for (int x = 3; x < 29; ++x) {
        EXPECT_DOUBLE_EQ(Encre(im, x, 9), 1.0) << x;
        EXPECT_DOUBLE_EQ(Encre(im, x, 10), 1.0) << x;
        EXPECT_DOUBLE_EQ(Encre(im, x, 8) + Encre(im, x, 11), 0.0) << x;
    }
    // Three wide off the centre: the ink across still adds up to three.
    QImage d = Blanche();
    const QPointF p[] = {{0.5, 4.3}, {35.5, 20.1}};
    Module_Vue::PolyligneFine(d, p, 2, Trait(qRgb(0, 0, 0), 3));
    for (int x = 2; x < 34; ++x) {
        double somme = 0;
        for (int y = 0; y < 30; ++y) somme += Encre(d, x, y);
        EXPECT_NEAR(somme, 3.0, 0.03) << x;
    }
}

TEST(TraitFinTest, DashesRunOnAcrossSegments) {
    // Dots: one pixel on, two off, along a polyline of two pieces.
    const double points[] = {1, 2};
    QImage im = Blanche();
    const QPointF h[] = {{0.5, 10.5}, {10.5, 10.5}, {30.5, 10.5}};
    Module_Vue::PolyligneFine(im, h, 3, Trait(qRgb(0, 0, 0), 1, points, 2));
    for (int x = 0; x <= 30; ++x) EXPECT_DOUBLE_EQ(Encre(im, x, 10), x % 3 == 0 ? 1.0 : 0.0) << x;
    // Cut at the image's edge, the pattern keeps its place.
    QImage c = Blanche();
    const QPointF g[] = {{-29.5, 10.5}, {30.5, 10.5}};
    Module_Vue::PolyligneFine(c, g, 2, Trait(qRgb(0, 0, 0), 1, points, 2));
    for (int x = 0; x <= 30; ++x) EXPECT_DOUBLE_EQ(Encre(c, x, 10), x % 3 == 0 ? 1.0 : 0.0) << x;
}

}  // namespace
