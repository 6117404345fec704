// Progress display of the main window: the step progress of a long
// computation in status-bar panels 8 (bar), 9 (step text) and 10 (a walking
// figure), and the saving box whose bar cycles while it is shown.
//
// Computations never yield to the event loop, so the timers cannot tick
// while one runs: each step repaints the display itself and moves the figure
// on when its 100 ms are up. A computation that the user may stop reads the
// stop key through the event queue, every other input being dropped.
#include <QApplication>
#include <QDateTime>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "core/Decalages.h"
#include "core/EtatDocument.h"
#include "core/Utilitaires.h"
#include "main_window/F_Representation.h"
#include "main_window/Vue.h"
#include "platform/desktop/Icones.h"

namespace {

constexpr qint64 kIntervalleAffichage = 40;  // ms

// A walking figure, facing right: `pas` 0 standing, 1 to 4 the four poses of
// a step (contact, passing, the other contact, passing). Drawn on a 16 x 20
// grid scaled to `hauteur` pixels.
QPixmap Silhouette(int pas, int hauteur, qreal ratio) {
    const int h = std::max(12, hauteur);
    const int l = h * 4 / 5;
    QPixmap pm = Bureau::PixmapVierge(QSize(l, h), Qt::transparent, ratio);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    g.scale(l / 16.0, h / 20.0);
    // Degrees from the vertical, forward positive: thigh and shin of the near
    // leg, of the far leg, then the near and the far arm.
    static const double poses[5][6] = {
        {4, 4, -4, -4, 10, -10},       // standing
        {28, 22, -26, -26, -26, 26},   // contact
        {2, 0, 16, -26, -6, 8},        // passing
        {-26, -26, 28, 22, 26, -26},   // the other contact
        {16, -26, 2, 0, 8, -6},        // passing again
    };
    const double* a = poses[std::clamp(pas, 0, 4)];
    auto vers = [](QPointF p, double degres, double longueur) {
        const double r = degres * M_PI / 180.0;
        return p + QPointF(std::sin(r) * longueur, std::cos(r) * longueur);
    };
    const QColor proche(30, 60, 110), loin(120, 145, 185);
    const QPointF hanche(8, 11.2), epaule(8, 6.4);
    auto membres = [&](int k, const QColor& c) {
        g.setPen(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF genou = vers(hanche, a[2 * k], 4.2);
        g.drawPolyline(QPolygonF({hanche, genou, vers(genou, a[2 * k + 1], 4.2)}));
        g.drawLine(epaule, vers(epaule, a[4 + k], 4.6));
    };
    membres(1, loin);  // the far side first, behind the body
    g.setPen(QPen(proche, 2.4, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(epaule - QPointF(0, 0.6), hanche);
    membres(0, proche);
    g.setPen(QPen(QColor(150, 70, 10), 0.8));
    g.setBrush(QColor(240, 130, 40));
    g.drawEllipse(QPointF(8.4, 3.2), 2.6, 2.6);
    return pm;
}

// While installed on the application: drops every input event (keys,
// mouse, wheel, touch, focus moves, closing a window) and notes Escape.
class FiltreArret : public QObject {
public:
    bool echap = false;

protected:
    bool eventFilter(QObject* objet, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) echap = true;
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::NativeGesture:
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Close: return true;
        default: return QObject::eventFilter(objet, e);
        }
    }
};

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
    bool ArretDemande() override {
        // The queue is emptied of what came in, without timers (they would
        // run handlers in the middle of the work) and without the sockets.
        FiltreArret filtre;
        qApp->installEventFilter(&filtre);
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
        qApp->removeEventFilter(&filtre);
        return filtre.echap;
    }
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
    const int h = std::max(18, fontMetrics().height() + 2);
    picStanding = Silhouette(0, h, ratio);
    for (int i = 0; i < 4; ++i) picWalking[size_t(i)] = Silhouette(i + 1, h, ratio);
    // Every panel is as tall as the pictures: the bar keeps its height when
    // the step progress shows, so the canvas is not resized (nor redrawn,
    // with an undo snapshot) by every computation.
    for (int n = 1; n <= 10; ++n)
        if (QLabel* p = Panneau(n)) p->setMinimumHeight(h);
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
    Panneau(9)->setText(n > 0 ? QStringLiteral("1/") + QString::number(n) : QString());
    QLabel* image = Panneau(10);
    image->setPixmap(picStanding);
    image->setMinimumWidth(0);
    image->setFixedWidth(int(picStanding.deviceIndependentSize().width()) + 8);
    Timer_Decalage->start();
    derniereImage_ = dernierAffichage_ = QDateTime::currentMSecsSinceEpoch();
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
    // A repaint of the status bar costs about as much as offsetting a small
    // contour: the steps of a long computation are shown at most every
    // 40 ms, which the eye sees as continuous.
    if (i >= 0 && maintenant - dernierAffichage_ < kIntervalleAffichage) return;
    dernierAffichage_ = maintenant;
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
