// Progress display of the main window: the step progress of a long
// computation in status-bar panels 8 (bar), 9 (step text) and 10 (a walking
// figure), and the saving box whose bar cycles while it is shown.
//
// Computations never yield to the event loop, so the timers cannot tick
// while one runs: each step repaints the display itself and moves the figure
// on when its 100 ms are up.
#include <QApplication>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <cmath>

#include "core/Decalages.h"
#include "core/EtatDocument.h"
#include "core/Utilitaires.h"
#include "main_window/F_Representation.h"
#include "main_window/Vue.h"

namespace {

// A stick figure 14 units wide and 20 high; `pas` 0 standing, 1 to 4 the
// four poses of a step.
QPixmap Silhouette(int pas, int hauteur, qreal ratio) {
    const int h = std::max(8, hauteur);
    const int l = h * 7 / 10;
    QPixmap pm(QSize(l, h) * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    g.scale(l / 14.0, h / 20.0);
    const QColor corps(40, 62, 96);
    const QColor tete(232, 120, 40);
    QPen p(corps, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    g.setPen(p);
    // Angles of the legs and arms (degrees from the vertical, forward positive).
    static const double jambes[5][2] = {{6, -6}, {24, -20}, {6, -4}, {-20, 24}, {-4, 6}};
    static const double bras[5][2] = {{10, -10}, {-22, 20}, {-6, 6}, {20, -22}, {6, -6}};
    static const double genou[5][2] = {{0, 0}, {0, 18}, {30, 0}, {18, 0}, {0, 30}};
    const QPointF hanche(7, 12), epaule(7, 6.6);
    g.drawLine(epaule - QPointF(0, 0.4), hanche);
    for (int k = 0; k < 2; ++k) {
        const double a = jambes[pas][k] * M_PI / 180.0;
        const QPointF g1 = hanche + QPointF(std::sin(a) * 3.8, std::cos(a) * 3.8);
        const double b = a - genou[pas][k] * M_PI / 180.0;
        const QPointF pied = g1 + QPointF(std::sin(b) * 3.8, std::cos(b) * 3.8);
        g.setPen(QPen(k == 0 ? corps : corps.lighter(140), 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        g.drawPolyline(QPolygonF({hanche, g1, pied}));
        const double c = bras[pas][k] * M_PI / 180.0;
        g.drawLine(epaule, epaule + QPointF(std::sin(c) * 4.6, std::cos(c) * 4.6));
    }
    g.setPen(QPen(tete.darker(140), 1.0));
    g.setBrush(tete);
    g.drawEllipse(QPointF(7, 3.4), 2.5, 2.5);
    return pm;
}

// What the computations of the drawing model show, on this window.
class AffichageFenetre : public Module1::AffichageCalcul {
public:
    explicit AffichageFenetre(F_Representation& f) : f_(f) {}
    void PointeurAttente() override {
        if (attente_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    void PointeurNormal() override {
        // Every wait is ended, however many were started.
        while (attente_ > 0) {
            --attente_;
            QApplication::restoreOverrideCursor();
        }
    }
    void DebutAvancement(int32_t n) override { f_.SB_Avancement(n); }
    void EtapeAvancement(int32_t i) override { f_.SB_AvancementPlus(i); }
    void FinAvancement() override {
        f_.SB_AvancementFin();
        if (FeuilleActive)
            if (QWidget* cadre = FeuilleActive->findChild<QWidget*>(QStringLiteral("Frame_Avancement"))) cadre->hide();
    }
    void Rafraichir() override { f_.SB_AvancementPlus(-1); }
    void TexteStatut(int panneau, const QString& texte) override { f_.TexteStatut(panneau, texte); }
    void CentrerVue(float x, float y) override {
        CentreVueX = x;
        CentreVueY = y;
    }

private:
    F_Representation& f_;
    int attente_ = 0;
};

}  // namespace

void F_Representation::DessinerImagesAvancement() {
    const qreal ratio = screen() ? screen()->devicePixelRatio() : qreal(1);
    const int h = std::max(14, fontMetrics().height());
    picStanding = Silhouette(0, h, ratio);
    for (int i = 0; i < 4; ++i) picWalking[size_t(i)] = Silhouette(i + 1, h, ratio);
    if (!affichage_) {
        affichage_ = std::make_unique<AffichageFenetre>(*this);
        Module1::DefinirAffichage(affichage_.get());
    }
}

void F_Representation::SB_Avancement(int32_t n) {
    for (int p = 8; p <= 10; ++p) Panneau(p)->show();
    Module1::InsererDansPanneau(SB1, PB_Avancement, 8);
    // No steps at all: the bar shows that something runs, without a measure.
    PB_Avancement->setRange(0, std::max(n, 0));
    PB_Avancement->setValue(0);
    PB_Avancement->show();
    Panneau(9)->setText(QStringLiteral("1/") + QString::number(n));
    QLabel* image = Panneau(10);
    image->setPixmap(picStanding);
    image->setMinimumWidth(0);
    image->setFixedWidth(int(picStanding.deviceIndependentSize().width()) + 8);
    Timer_Decalage->start();
    derniereImage_ = QDateTime::currentMSecsSinceEpoch();
    RafraichirAvancement();
}

void F_Representation::SB_AvancementPlus(int32_t i) {
    // i < 0: no new step, only the repaint a long computation asks for.
    if (i >= 0) {
        PB_Avancement->setValue(i < PB_Avancement->maximum() ? i : PB_Avancement->maximum());
        Panneau(9)->setText(QString::number(i) + QLatin1Char('/') + QString::number(PB_Avancement->maximum()));
    }
    const qint64 maintenant = QDateTime::currentMSecsSinceEpoch();
    if (Timer_Decalage->isActive() && maintenant - derniereImage_ >= Timer_Decalage->interval()) {
        Timer_Decalage_Timer();
        Timer_Decalage->start();  // the next tick counts from this frame
    }
    RafraichirAvancement();
}

void F_Representation::SB_AvancementFin() {
    PB_Avancement->hide();
    for (int p = 8; p <= 10; ++p) Panneau(p)->hide();
    Timer_Decalage->stop();
}

void F_Representation::Timer_Decalage_Timer() {
    imageAnimation_ = (imageAnimation_ + 1) % 4;
    Panneau(10)->setPixmap(picWalking[size_t(imageAnimation_)]);
    derniereImage_ = QDateTime::currentMSecsSinceEpoch();
}

void F_Representation::Timer_Avancement_Timer() {
    if (CompteurAvancement < ProgressBar_Avancement->maximum())
        ++CompteurAvancement;
    else
        CompteurAvancement = 0;
    ProgressBar_Avancement->setValue(CompteurAvancement);
}

void F_Representation::RafraichirAvancement() {
    // Paints now: no input is taken, nothing else runs.
    if (!isVisible()) return;
    SB1->repaint();
    if (Frame_Avancement->isVisible()) Frame_Avancement->repaint();
}

void F_Representation::MontrerSauvegarde(bool visible) {
    if (visible) {
        CompteurAvancement = 0;
        ProgressBar_Avancement->setValue(0);
        CentrerCadres();
        Frame_Avancement->raise();
        Frame_Avancement->show();
        RafraichirAvancement();
    } else {
        Frame_Avancement->hide();
    }
}
