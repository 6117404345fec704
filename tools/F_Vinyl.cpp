#include "tools/F_Vinyl.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/Decalages.h"
#include "core/EtatDocument.h"
#include "core/ModuleINI.h"
#include "core/RunFlags.h"
#include "core/Traduction.h"
#include "main_window/F_Representation.h"
#include "platform/desktop/Icones.h"
#include "tools/ExecutionModale.h"
#include "tools/VinylOutil.h"

namespace {

const QString kSection = QStringLiteral("F_Vinyl");
using Execution = ExecutionModale<F_Vinyl>;

// Screen direction of each arrow (Y downwards), by Module_Vinyl::Direction.
constexpr int kFleche[8][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}};
// Place of each arrow box around the picture of the drawing (row, column).
constexpr int kPlace[8][2] = {{0, 0}, {0, 2}, {2, 2}, {2, 0}, {0, 1}, {1, 2}, {2, 1}, {1, 0}};

QPixmap ImageFleche(int direction, const QColor& couleur) {
    const int cote = 28;
    QPixmap pm = Bureau::PixmapVierge(QSize(cote, cote), Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(cote / 2.0, cote / 2.0);
    p.rotate(std::atan2(double(kFleche[direction][1]), double(kFleche[direction][0])) * 180.0 / M_PI);
    // An arrow along +X: shaft and head.
    QPainterPath fleche;
    fleche.moveTo(-10, -2.5);
    fleche.lineTo(2, -2.5);
    fleche.lineTo(2, -7);
    fleche.lineTo(11, 0);
    fleche.lineTo(2, 7);
    fleche.lineTo(2, 2.5);
    fleche.lineTo(-10, 2.5);
    fleche.closeSubpath();
    p.fillPath(fleche, couleur);
    return pm;
}

// The cut extension: an offset path (a rounded square) whose cut starts with
// a short stroke in the margin below it and runs on past its start.
QPixmap ImageProlongement(const QPalette& pal) {
    const QSize taille(120, 84);
    QPixmap pm = Bureau::PixmapVierge(taille, Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(160, 160, 160), 1, Qt::DashLine));
    p.drawLine(6, 66, 114, 66);  // the edge of the vinyl's margin
    p.setPen(QPen(pal.color(QPalette::WindowText), 1.5));
    p.drawRoundedRect(QRectF(30, 10, 60, 44), 6, 6);
    p.setPen(QPen(QColor(220, 0, 0), 2.5));
    p.drawLine(QPointF(18, 72), QPointF(44, 72));  // lead-in stroke in the margin
    p.drawLine(QPointF(44, 72), QPointF(44, 54));
    p.drawLine(QPointF(44, 54), QPointF(58, 54));  // overrun past the start
    p.setBrush(QColor(220, 0, 0));
    p.drawEllipse(QPointF(44, 54), 2.5, 2.5);
    return pm;
}

// A drawing of a few closed contours, each starting at its dot.
QPixmap ImageDessin(const QPalette& pal) {
    const QSize taille(84, 60);
    QPixmap pm = Bureau::PixmapVierge(taille, Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(160, 160, 160), 1));
    p.drawRect(QRectF(0.5, 0.5, taille.width() - 1, taille.height() - 1));
    p.setPen(QPen(pal.color(QPalette::WindowText), 1.5));
    p.drawEllipse(QRectF(10, 10, 26, 26));
    p.drawRect(QRectF(44, 12, 28, 18));
    QPolygonF triangle;
    triangle << QPointF(30, 52) << QPointF(54, 52) << QPointF(42, 38);
    p.drawPolygon(triangle);
    return pm;
}

}  // namespace

namespace Module_Vinyl {

void Commande(F_Representation& f) {
    if (DeplacementEnCours) {
        QApplication::beep();
        return;
    }
    F_Vinyl::Montrer(&f);
    Modifie = -1;
    if (QAction* a = f.Menu(QStringLiteral("mnu_Vinyl")); a && a->isCheckable()) a->setChecked(ProlongementDecoupe != 0);
}

}  // namespace Module_Vinyl

F_Vinyl::F_Vinyl(F_Representation* principal, QWidget* parent)
    : QDialog(parent ? parent : principal), principal_(principal) {
    CreerControles();
    Form_Load();
}

void F_Vinyl::CreerControles() {
    setObjectName(QStringLiteral("F_Vinyl"));
    setProperty(Module1::PROP_TAG, QStringLiteral("1"));
    setWindowTitle(QStringLiteral("Outil optimisation vinyl"));
    setModal(true);

    auto* groupe = new QButtonGroup(this);
    auto option = [this, groupe](int i, const char* cle, const char* texte) {
        auto* o = new QRadioButton(QString::fromUtf8(texte), this);
        o->setObjectName(QStringLiteral("Option1_%1").arg(i));
        o->setProperty(Module1::PROP_TAG, QLatin1String(cle));
        groupe->addButton(o, i);
        connect(o, &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
        return o;
    };
    Option1[0] = option(0, "2", "Segments de positionnement dans la marge");
    Option1[1] = option(1, "3", "Choix du coin par lequel on débute et on termine chaque découpe :");

    CB_Prolongement = new QCheckBox(QStringLiteral("Prolongement de la découpe"), this);
    CB_Prolongement->setObjectName(QStringLiteral("CB_Prolongement"));
    CB_Prolongement->setProperty(Module1::PROP_TAG, QStringLiteral("4"));
    // Every change of the box, by the user or by an option, sets the flag.
    connect(CB_Prolongement, &QCheckBox::toggled, this, [this] { CB_Prolongement_Click(); });
    // Ticked or unticked by hand, the offset paths follow at once, so that
    // what is shown (and cut) matches the box.
    connect(CB_Prolongement, &QCheckBox::clicked, this, [this] { RecalculerTout(); });

    const QColor couleurFleche(0, 90, 200);
    for (int i = 0; i < Module_Vinyl::NB_DIRECTIONS; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("CB_Fleche_%1").arg(i));
        b->setCheckable(true);
        b->setIcon(QIcon(ImageFleche(i, couleurFleche)));
        b->setIconSize(QSize(28, 28));
        b->setFixedSize(40, 40);
        b->setProperty(Module1::PROP_TOOLTIP, QStringLiteral("tt_Fleche_%1").arg(i));
        b->setEnabled(false);
        b->installEventFilter(this);
        // The mouse is taken by the event filter; the keyboard still clicks.
        connect(b, &QToolButton::clicked, this, [this, i] { CB_Fleche_MouseUp(i); });
        CB_Fleche[size_t(i)] = b;
    }

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(ImageProlongement(palette()));
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(ImageDessin(palette()));
    Image2->setAlignment(Qt::AlignCenter);
    for (int i = 0; i < 2; ++i) {
        auto* l = new QFrame(this);
        l->setObjectName(QStringLiteral("Line1_%1").arg(i));
        l->setFrameShape(QFrame::HLine);
        l->setFrameShadow(QFrame::Sunken);
        Line1[size_t(i)] = l;
    }

    auto* haut = new QHBoxLayout;
    auto* gaucheHaut = new QVBoxLayout;
    gaucheHaut->addWidget(Option1[0]);
    auto* retrait = new QHBoxLayout;
    retrait->addSpacing(24);
    retrait->addWidget(CB_Prolongement);
    retrait->addStretch();
    gaucheHaut->addLayout(retrait);
    gaucheHaut->addStretch();
    haut->addLayout(gaucheHaut, 1);
    haut->addWidget(Image1, 0, Qt::AlignTop);

    auto* grille = new QGridLayout;
    grille->setSpacing(4);
    for (int i = 0; i < Module_Vinyl::NB_DIRECTIONS; ++i)
        grille->addWidget(CB_Fleche[size_t(i)], kPlace[i][0], kPlace[i][1], Qt::AlignCenter);
    grille->addWidget(Image2, 1, 1, Qt::AlignCenter);
    auto* fleches = new QHBoxLayout;
    fleches->addStretch();
    fleches->addLayout(grille);
    fleches->addStretch();

    auto* tout = new QVBoxLayout(this);
    tout->addLayout(haut);
    tout->addWidget(Line1[0]);
    tout->addWidget(Option1[1]);
    tout->addLayout(fleches);
    tout->addWidget(Line1[1]);
    tout->setSizeConstraint(QLayout::SetFixedSize);
}

void F_Vinyl::Form_Load() {
    Module1::Traduire(this);
    // Neither option chosen, the arrows off and unticked, the box unticked
    // whatever the flag holds: the window does not read the flag back.
    for (QToolButton* b : CB_Fleche) {
        b->setChecked(false);
        b->setEnabled(false);
    }
    const QSignalBlocker bloque(CB_Prolongement);
    CB_Prolongement->setChecked(false);
}

void F_Vinyl::Montrer(F_Representation* principal) {
    F_Vinyl fenetre(principal);
    Execution::Executer(fenetre);
}

void F_Vinyl::DefinirExecution(std::function<void(F_Vinyl&)> execution) {
    Execution::Definir(std::move(execution));
}

void F_Vinyl::Option1_Click(int index) {
    if (index < 0 || index > 1) return;
    if (!Option1[size_t(index)]->isChecked()) Option1[size_t(index)]->setChecked(true);
    for (QToolButton* b : CB_Fleche) b->setEnabled(index == 1);
    // The box's handler sets the flag, also when the box already showed the
    // state: a flag left on from an earlier opening is cleared by the corner
    // choice.
    CB_Prolongement->setChecked(Option1[0]->isChecked());
    CB_Prolongement_Click();
    RecalculerTout();
}

void F_Vinyl::CB_Prolongement_Click() { ProlongementDecoupe = CB_Prolongement->isChecked() ? -1 : 0; }

void F_Vinyl::RecalculerTout() {
    Module1::CalculDecalages();
    if (!principal_) return;
    principal_->Remplissage_Trace_Decale();
    principal_->Form_Resize();
}

void F_Vinyl::Statut(const QString& texte) {
    if (principal_) principal_->TexteStatut(1, texte);
}

void F_Vinyl::CB_Fleche_MouseUp(int index) {
    if (index < 0 || index >= Module_Vinyl::NB_DIRECTIONS) return;
    for (int i = 0; i < Module_Vinyl::NB_DIRECTIONS; ++i) CB_Fleche[size_t(i)]->setChecked(i == index);

    const std::vector<Code2> changees = Module_Vinyl::ChoisirDeparts(index);
    if (!changees.empty()) {
        Statut(Module_INI::Traduction(kSection, QStringLiteral("lib001")));
        // The offset paths of the turned sequences, renumbered once.
        Module1::CalculDecalage(changees);
    }
    Statut(Module_INI::Traduction(kSection, QStringLiteral("lib002")));
    if (principal_) {
        // The point lists show the new order, so that a point picked there
        // is the point shown.
        if (!changees.empty()) {
            principal_->Remplissage_Trace_Initial();
            principal_->Remplissage_Trace_Decale();
        }
        principal_->Form_Resize();
    }
    Statut(QString());
}

bool F_Vinyl::eventFilter(QObject* objet, QEvent* e) {
    for (int i = 0; i < Module_Vinyl::NB_DIRECTIONS; ++i) {
        QToolButton* b = CB_Fleche[size_t(i)];
        if (objet != b) continue;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The box does not tick itself: the handler ticks it.
            return true;
        case QEvent::MouseButtonRelease:
            if (b->isEnabled() && b->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint()))
                CB_Fleche_MouseUp(i);
            return true;
        default:
            return false;
        }
    }
    return QDialog::eventFilter(objet, e);
}
