// The canvas widget: persistent image and overlay, clearing and refreshing,
// measures in twips, mouse events in twips.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWheelEvent>
#include <cmath>
#include <limits>
#include <vector>

#include "core/Reglages.h"
#include "main_window/CanevasWidget.h"

namespace {

constexpr int32_t kRouge = Module1::RGB(255, 0, 0);
constexpr int32_t kBleu = Module1::RGB(0, 0, 255);

class CanevasWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.resize(200, 100);
        w.show();
        QApplication::processEvents();
        tpp = w.TwipsParPixel();
    }
    // The widget as shown (image and overlay).
    QImage Ecran() { return w.grab().toImage(); }
    // Horizontal line at pixel row y from x0 to x1 (pixels).
    void Horizontale(int y, int x0, int x1, int32_t couleur) {
        w.Ligne(x0 * tpp, y * tpp, x1 * tpp, y * tpp, couleur);
    }
    CanevasWidget w;
    float tpp = 15;
};

TEST_F(CanevasWidgetTest, MeasuresAreTwips) {
    EXPECT_FLOAT_EQ(w.LargeurZone(), 200 * tpp);
    EXPECT_FLOAT_EQ(w.HauteurZone(), 100 * tpp);
    EXPECT_GT(w.LargeurTexte("0000"), w.LargeurTexte("0"));
    EXPECT_GT(w.HauteurTexte("X"), 0);
    EXPECT_EQ(w.objectName(), "PB1");
}

TEST_F(CanevasWidgetTest, PersistentImageAndOverlay) {
    w.Persistant = true;
    Horizontale(20, 10, 190, kRouge);
    w.Persistant = false;
    Horizontale(60, 10, 190, kBleu);
    EXPECT_EQ(w.Image().pixelColor(100, 20), QColor(255, 0, 0));
    EXPECT_EQ(w.Image().pixelColor(100, 60), QColor(255, 255, 255));  // overlay is not in the image
    QImage e = Ecran();
    EXPECT_EQ(e.pixelColor(100, 20), QColor(255, 0, 0));
    EXPECT_EQ(e.pixelColor(100, 60), QColor(0, 0, 255));

    // Clearing in overlay mode erases only the overlay.
    w.Effacer();
    e = Ecran();
    EXPECT_EQ(e.pixelColor(100, 20), QColor(255, 0, 0));
    EXPECT_EQ(e.pixelColor(100, 60), QColor(255, 255, 255));
    // Refreshing erases the overlay too.
    Horizontale(60, 10, 190, kBleu);
    EXPECT_EQ(w.NbSurcouche(), 1);
    w.Rafraichir();
    EXPECT_EQ(w.NbSurcouche(), 0);
    EXPECT_EQ(Ecran().pixelColor(100, 60), QColor(255, 255, 255));
    // Clearing in persistent mode erases everything.
    Horizontale(60, 10, 190, kBleu);
    w.Persistant = true;
    w.Effacer();
    e = Ecran();
    EXPECT_EQ(e.pixelColor(100, 20), QColor(255, 255, 255));
    EXPECT_EQ(e.pixelColor(100, 60), QColor(255, 255, 255));
    EXPECT_EQ(w.NbSurcouche(), 0);
}

TEST_F(CanevasWidgetTest, ConnectedLinesFormOnePolylineAndFollowTheirPen) {
    w.Persistant = false;
    // Three connected lines of one pen: one shape.
    w.Ligne(0, 0, 300, 0, kRouge);
    w.Ligne(300, 0, 300, 300, kRouge);
    w.Ligne(300, 300, 600, 300, kRouge);
    w.Rafraichir();  // flushes nothing into the image, clears the overlay
    w.Ligne(0, 0, 300, 0, kRouge);
    w.Ligne(300, 0, 300, 300, kRouge);
    w.Ligne(300, 300, 600, 300, kRouge);
    w.Cercle(600, 600, 100, kBleu);  // ends the polyline
    EXPECT_EQ(w.NbSurcouche(), 2);
    // Another colour, a style change or a gap each start a new shape.
    w.Ligne(0, 0, 300, 0, kRouge);
    w.Ligne(300, 0, 600, 0, kBleu);
    w.Style = StyleTrait::Points;
    w.Ligne(600, 0, 900, 0, kBleu);
    w.Ligne(1000, 0, 1200, 0, kBleu);
    w.Style = StyleTrait::Plein;
    EXPECT_EQ(w.NbSurcouche(), 2 + 4);
    w.Rafraichir();
    EXPECT_EQ(w.NbSurcouche(), 0);
}

// The lines of a polyline handed over in one call paint the image exactly as
// the same lines drawn one by one: joined to a line drawn before them of the
// same pen, cut by a point that is no number, dotted, on either layer.
TEST(CanevasWidgetPolyligne, PaintsAsItsLinesOneByOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> zigzag = {150, 150, 900, 420, 1500, 160, 2100, 1300, 2400, 1290, 2405, 1295, 2900, 200};
    std::vector<float> coupee = zigzag;
    coupee[6] = nan;
    const struct {
        const char* nom;
        std::vector<float> xy;
        StyleTrait style;
        bool avant;  // a line of the same pen ends where the polyline starts
        bool persistant;
    } cas[] = {
        {"plain", zigzag, StyleTrait::Plein, false, true},
        {"after a line", zigzag, StyleTrait::Plein, true, true},
        {"a point no number", coupee, StyleTrait::Plein, true, true},
        {"dotted", zigzag, StyleTrait::Points, true, true},
        {"overlay", zigzag, StyleTrait::Plein, true, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        QImage images[2];
        for (int appel = 0; appel < 2; ++appel) {
            CanevasWidget w;
            w.resize(220, 110);
            w.show();
            QApplication::processEvents();
            w.Persistant = c.persistant;
            w.Style = c.style;
            if (c.avant) w.Ligne(20, 30, c.xy[0], c.xy[1], kRouge);
            const size_t n = c.xy.size() / 2;
            if (appel == 0) w.Polyligne(c.xy.data(), n, kRouge);
            else
                for (size_t k = 1; k < n; ++k)
                    w.Ligne(c.xy[2 * k - 2], c.xy[2 * k - 1], c.xy[2 * k], c.xy[2 * k + 1], kRouge);
            w.Cercle(600, 600, 100, kBleu);
            images[appel] = c.persistant ? w.Image() : w.grab().toImage();
        }
        EXPECT_EQ(images[0], images[1]);
    }
}

// A large redraw (drawn by a few threads, each into its own band of rows)
// paints the image exactly as the same shapes drawn one at a time: lines of
// every pen crossing from band to band, tab circles and filled ones over
// them, text between them.
TEST(CanevasWidgetPolyligne, ALargeRedrawPaintsAsItsShapesOneByOne) {
    uint32_t graine = 12345;
    auto hasard = [&graine](float max) {
        graine = graine * 1664525u + 1013904223u;
        return float(graine >> 8) / float(1u << 24) * max;
    };
    struct Forme {
        std::vector<float> xy;  // a polyline; one point: a circle
        StyleTrait style;
        int largeur;
        bool plein;
        int32_t couleur;
        QString texte;
    };
    std::vector<Forme> formes;
    const StyleTrait styles[] = {StyleTrait::Plein, StyleTrait::Points, StyleTrait::Tirets,
                                 StyleTrait::TiretPointPoint};
    size_t points = 0;
    for (int k = 0; points < 100000; ++k) {
        Forme f{{}, styles[k % 4], 1 + (k % 7 == 0 ? 2 : 0), false, Module1::RGB(k % 200, 40, 255 - k % 200), {}};
        if (k % 9 == 4) {
            f.xy = {hasard(6000), hasard(4500)};
            f.plein = k % 2 == 0;
        } else if (k % 50 == 0) {
            // Long and steep or flat across the whole image.
            f.xy = {hasard(6000), -200, hasard(6000), 4700, -100, hasard(4500), 6100, hasard(4500)};
        } else {
            const float cx = hasard(6000), cy = hasard(4500), r = 30 + hasard(400);
            for (int i = 0; i <= 180; ++i) {
                f.xy.push_back(cx + r * std::cos(i * 0.035f));
                f.xy.push_back(cy + r * std::sin(i * 0.035f) + (i % 3) * 2);
            }
        }
        if (k == 700) f.texte = QStringLiteral("Poche 12");
        points += f.xy.size() / 2;
        formes.push_back(std::move(f));
    }
    QImage images[2];
    for (int une = 0; une < 2; ++une) {
        CanevasWidget w;
        w.resize(400, 300);
        w.show();
        QApplication::processEvents();
        w.Persistant = true;
        w.Effacer();
        for (const Forme& f : formes) {
            w.Style = f.style;
            w.LargeurTrait = f.largeur;
            w.Remplissage = f.plein ? StyleRemplissage::Plein : StyleRemplissage::Transparent;
            w.CouleurRemplissage = kRouge;
            if (!f.texte.isEmpty()) {
                w.TexteX = f.xy[0];
                w.TexteY = f.xy[1];
                w.CouleurTrait = kBleu;
                w.Imprimer(f.texte);
            } else if (f.xy.size() == 2) {
                w.Cercle(f.xy[0], f.xy[1], 150, f.couleur);
            } else {
                w.Polyligne(f.xy.data(), f.xy.size() / 2, f.couleur);
            }
            if (une) w.Terminer();
        }
        images[une] = w.Image();
    }
    ASSERT_FALSE(images[0].isNull());
    EXPECT_EQ(images[0], images[1]);
}

// Counts its paints.
struct CanevasCompte : CanevasWidget {
    int peintures = 0;
    QRegion region;
    void paintEvent(QPaintEvent* e) override {
        ++peintures;
        region = e->region();
        CanevasWidget::paintEvent(e);
    }
};

TEST(CanevasWidgetPeinture, ALineAloneIsPaintedAndAMarkerOnlyWhereItIs) {
    CanevasCompte w;
    w.resize(200, 100);
    w.show();
    QApplication::processEvents();
    const float tpp = w.TwipsParPixel();
    // A job's move drawn into the image with nothing else asking for a paint.
    w.Persistant = true;
    w.Ligne(10 * tpp, 20 * tpp, 190 * tpp, 20 * tpp, kRouge);
    w.peintures = 0;
    QCoreApplication::sendPostedEvents(&w, QEvent::UpdateRequest);
    EXPECT_EQ(w.peintures, 1);
    EXPECT_TRUE(w.region.contains(QPoint(100, 20)));
    // A marker in the overlay repaints its own neighbourhood only.
    w.Persistant = false;
    w.Rafraichir();
    w.Ligne(50 * tpp, 50 * tpp, 60 * tpp, 50 * tpp, kBleu);
    w.peintures = 0;
    QCoreApplication::sendPostedEvents(&w, QEvent::UpdateRequest);
    EXPECT_EQ(w.peintures, 1);
    EXPECT_TRUE(w.region.contains(QPoint(55, 50)));
    EXPECT_FALSE(w.region.contains(QPoint(150, 90)));
}

TEST_F(CanevasWidgetTest, FilledCircleAndText) {
    w.Persistant = true;
    w.Remplissage = StyleRemplissage::Plein;
    w.CouleurRemplissage = kBleu;
    w.Cercle(50 * tpp, 50 * tpp, 20 * tpp, kRouge);
    w.Remplissage = StyleRemplissage::Transparent;
    w.Cercle(150 * tpp, 50 * tpp, 20 * tpp, kRouge);
    const QImage im = w.Image();
    EXPECT_EQ(im.pixelColor(50, 50), QColor(0, 0, 255));
    EXPECT_EQ(im.pixelColor(150, 50), QColor(255, 255, 255));
    EXPECT_EQ(im.pixelColor(170, 50).red(), 255);

    w.Effacer();
    w.CouleurTrait = Module1::RGB(0, 0, 0);
    w.TexteX = 10 * tpp;
    w.TexteY = 10 * tpp;
    w.Imprimer("8888");
    const QImage t = w.Image();
    int sombres = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (t.pixelColor(x, y).lightness() < 128) {
                ++sombres;
                EXPECT_GE(x, 9);
                EXPECT_GE(y, 9);
            }
    EXPECT_GT(sombres, 10);
}

TEST_F(CanevasWidgetTest, ImageKeptOnResize) {
    w.Persistant = true;
    Horizontale(20, 10, 190, kRouge);
    w.resize(300, 150);
    QApplication::processEvents();
    EXPECT_EQ(w.Image().width(), int(300 * w.devicePixelRatioF()));
    EXPECT_EQ(w.Image().pixelColor(100, 20), QColor(255, 0, 0));
}

TEST(CanevasWidgetCache, ARedrawBeforeItShowsIsDrawnAtItsNewSize) {
    // The start-up opens a drawing named on the command line before the
    // window shows: the layout has sized the canvas, whose resize event
    // waits for the show, and the redraw comes in between.
    QWidget fenetre;
    auto* w = new CanevasWidget(&fenetre);
    fenetre.resize(420, 320);
    w->setGeometry(0, 0, 400, 300);
    const float tpp = w->TwipsParPixel();
    w->Persistant = true;
    w->Effacer();
    w->Ligne(300 * tpp, 250 * tpp, 390 * tpp, 250 * tpp, kRouge);
    fenetre.show();
    QApplication::processEvents();
    EXPECT_EQ(w->Image().pixelColor(350, 250), QColor(255, 0, 0));
    EXPECT_EQ(w->grab().toImage().pixelColor(350, 250), QColor(255, 0, 0));
}

TEST_F(CanevasWidgetTest, MouseEventsInTwips) {
    int bouton = -1, maj = -1;
    float x = -1, y = -1;
    QObject::connect(&w, &CanevasWidget::SourisEnfoncee, [&](int b, int m, float px, float py) {
        bouton = b;
        maj = m;
        x = px;
        y = py;
    });
    int boutons = -1;
    QObject::connect(&w, &CanevasWidget::SourisDeplacee, [&](int b, int, float, float) { boutons = b; });
    int crans = 0;
    QObject::connect(&w, &CanevasWidget::Molette, [&](int c, int, float px, float) {
        crans = c;
        x = px;
    });

    QMouseEvent appui(QEvent::MouseButtonPress, QPointF(10, 20), w.mapToGlobal(QPointF(10, 20)), Qt::RightButton,
                      Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::sendEvent(&w, &appui);
    EXPECT_EQ(bouton, 2);
    EXPECT_EQ(maj, 3);
    EXPECT_FLOAT_EQ(x, 10 * tpp);
    EXPECT_FLOAT_EQ(y, 20 * tpp);

    QMouseEvent deplace(QEvent::MouseMove, QPointF(12, 20), w.mapToGlobal(QPointF(12, 20)), Qt::NoButton,
                        Qt::LeftButton | Qt::MiddleButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &deplace);
    EXPECT_EQ(boutons, 1 | 4);

    QWheelEvent molette(QPointF(30, 40), w.mapToGlobal(QPointF(30, 40)), QPoint(), QPoint(0, 120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &molette);
    EXPECT_EQ(crans, 120);
    EXPECT_FLOAT_EQ(x, 30 * tpp);
}

TEST_F(CanevasWidgetTest, TargetPointerIsDrawn) {
    const QCursor c = CanevasWidget::CurseurCible();
    EXPECT_FALSE(c.pixmap().isNull());
    EXPECT_EQ(c.hotSpot(), QPoint(16, 16));
}

}  // namespace
