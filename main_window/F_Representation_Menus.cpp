// Menu bar and toolbar of the main window. Menu entries are actions named as
// designed ("mnu_Ouvrir", ...) whose design caption is their translation key;
// toolbar buttons are actions named "TB1_" + key with the key in their "Key"
// property and their tooltip key (without "tt") in "ToolTipText".
//
// Every entry starts in its design state: the commands that need a drawing
// (save, save as, export, start points, vinyl, clean-up) are off until an open
// switches them on; all the others are on from the start. The files that bring
// the commands connect them in BrancherCommandes().
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QUrl>

#include "core/Decalages.h"
#include "core/Dossiers.h"
#include "core/EtatDocument.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Reglages.h"
#include "core/Traduction.h"
#include "machine/F_ParamMachine.h"
#include "machining/F_Fraisage.h"
#include "machining/F_Gcode.h"
#include "main_window/CanevasWidget.h"
#include "main_window/F_Representation.h"
#include "main_window/IconesCommandes.h"
#include "main_window/Vue.h"
#include "tools/F_About.h"
#include "tools/F_BD.h"
#include "tools/F_Exporter.h"
#include "tools/F_Nettoyage.h"
#include "tools/F_ParamAppli.h"
#include "tools/F_Texte.h"
#include "tools/F_Todo.h"
#include "tools/F_Vinyl.h"

namespace {
const QString kSection = QStringLiteral("F_Representation");
const char* kCle = "Key";
}  // namespace

QAction* F_Representation::AjouterEntree(QMenu* menu, const QString& nom, const QString& cle, bool actif) {
    auto* a = new QAction(cle, this);
    a->setObjectName(nom);
    a->setProperty(Module1::PROP_TAG, cle);
    a->setEnabled(actif);
    if (menu) menu->addAction(a);
    return a;
}

QAction* F_Representation::AjouterBouton(const QString& cle, const QString& bulle, bool deuxEtats) {
    auto* a = new QAction(Module_Icones::Icone(cle), QString(), this);
    a->setObjectName(QStringLiteral("TB1_") + cle);
    a->setProperty(kCle, cle);
    a->setProperty(Module1::PROP_TOOLTIP, bulle);
    a->setCheckable(deuxEtats);
    TB1->addAction(a);
    connect(a, &QAction::triggered, this, [this, cle] { TB1_ButtonClick(cle); });
    return a;
}

void F_Representation::CreerMenus() {
    QMenuBar* barre = menuBar();
    auto menu = [&](const char* nom, const char* cle) {
        auto* m = new QMenu(QString::fromLatin1(cle), this);
        m->setObjectName(QString::fromLatin1(nom));
        m->setProperty(Module1::PROP_TAG, QString::fromLatin1(cle));
        barre->addMenu(m);
        return m;
    };

    mnu_Fichier = menu("mnu_Fichier", "1000");
    AjouterEntree(mnu_Fichier, QStringLiteral("mnu_Ouvrir"), QStringLiteral("1001"))->setShortcut(QKeySequence::Open);
    AjouterEntree(mnu_Fichier, QStringLiteral("mnu_Texte"), QStringLiteral("1001_1"));
    AjouterEntree(mnu_Fichier, QStringLiteral("mnu_Gcode"), QStringLiteral("1002"));
    AjouterEntree(mnu_Fichier, QStringLiteral("mnu_Save"), QStringLiteral("1003"), false)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    AjouterEntree(mnu_Fichier, QStringLiteral("mnu_SaveAs"), QStringLiteral("1004"), false);
    AjouterEntree(mnu_Fichier, QStringLiteral("mnu_Exporter"), QStringLiteral("1005"), false);
    AjouterEntree(mnu_Fichier, QStringLiteral("mnu_BD"), QStringLiteral("1006"));
    mnu_Fichier->addSeparator()->setObjectName(QStringLiteral("mnu_sep1"));
    // The recent files go here; entry 0 exists from the start, hidden.
    QAction* mru = AjouterEntree(mnu_Fichier, QStringLiteral("mnu_MRU_0"), QString());
    mru->setProperty(Module1::PROP_TAG, QStringLiteral("0"));
    mru->setVisible(false);
    mnu_Fichier->addSeparator()->setObjectName(QStringLiteral("mnu_sep2"));
    QAction* quitter = AjouterEntree(mnu_Fichier, QStringLiteral("mnu_Quitter"), QStringLiteral("1012"));
    quitter->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quitter->setMenuRole(QAction::QuitRole);

    mnu_Outils = menu("mnu_Outils", "1020");
    AjouterEntree(mnu_Outils, QStringLiteral("mnu_Optimisation"), QStringLiteral("1028"), false);
    AjouterEntree(mnu_Outils, QStringLiteral("mnu_Vinyl"), QStringLiteral("1029"), false)->setCheckable(true);
    AjouterEntree(mnu_Outils, QStringLiteral("mnu_Nettoyage"), QStringLiteral("1029_2"), false);
    // Undo is reached through the toolbar; its menu entry stays hidden.
    AjouterEntree(mnu_Outils, QStringLiteral("mnu_Undo"), QStringLiteral("1029_3"), false)->setVisible(false);

    mnu_Zoom = menu("mnu_Zoom", "1030");
    AjouterEntree(mnu_Zoom, QStringLiteral("mnu_ZoomMoins"), QStringLiteral("1031"));
    AjouterEntree(mnu_Zoom, QStringLiteral("mnu_ZoomPlus"), QStringLiteral("1032"));
    AjouterEntree(mnu_Zoom, QStringLiteral("mnu_Zoom1"), QStringLiteral("1033"));

    // Machining is a command of the menu bar itself.
    QAction* fraisage = AjouterEntree(nullptr, QStringLiteral("mnu_Fraisage"), QStringLiteral("1040"));
    barre->addAction(fraisage);

    mnu_Parametre = menu("mnu_Parametre", "1050");
    AjouterEntree(mnu_Parametre, QStringLiteral("mnu_ParamAppli"), QStringLiteral("1052"));
    AjouterEntree(mnu_Parametre, QStringLiteral("mnu_TOR8M"), QStringLiteral("1053"));
    AjouterEntree(mnu_Parametre, QStringLiteral("mnu_Defaut"), QStringLiteral("1054"));

    mnu_Aide = menu("mnu_Aide", "1060");
    AjouterEntree(mnu_Aide, QStringLiteral("mnu_About"), QStringLiteral("1061"));
    AjouterEntree(mnu_Aide, QStringLiteral("mnu_Todo"), QStringLiteral("1062"));
    AjouterEntree(mnu_Aide, QStringLiteral("mnu_Help"), QStringLiteral("1063"))->setShortcut(QKeySequence::HelpContents);

    BrancherCommandes();
}

void F_Representation::BrancherCommandes() {
    connect(Menu(QStringLiteral("mnu_Quitter")), &QAction::triggered, this, &F_Representation::mnu_Quitter_Click);
    connect(Menu(QStringLiteral("mnu_Defaut")), &QAction::triggered, this, &F_Representation::mnu_Defaut_Click);
    connect(Menu(QStringLiteral("mnu_Help")), &QAction::triggered, this, &F_Representation::mnu_Help_Click);
    BrancherFichier();

    // The tool dialogs. Each connected command is marked "Branchee": the open
    // switches the ones that need a drawing back on.
    auto outil = [this](const char* nom, auto commande) {
        QAction* a = Menu(QLatin1String(nom));
        if (!a) return;
        connect(a, &QAction::triggered, this, commande);
        a->setProperty("Branchee", true);
    };
    outil("mnu_Nettoyage", [this] { Module_Nettoyage::Commande(*this); });
    outil("mnu_About", [this] { F_About::Montrer(this); });
    outil("mnu_Todo", [this] { F_Todo::Montrer(this); });
    outil("mnu_ParamAppli", [this] { F_ParamAppli::Montrer(this); });
    outil("mnu_Gcode", [this] { F_Gcode::Montrer(this); });
    outil("mnu_Exporter", [this] { F_Exporter::Montrer(this); });
    // The machining window stays beside this one, without owner.
    outil("mnu_Fraisage", [] { F_Fraisage::Montrer(); });
    outil("mnu_BD", [this] { F_BD::Montrer(this); });
    outil("mnu_Texte", [this] { Module_Texte::Commande(*this); });
    outil("mnu_Vinyl", [this] { Module_Vinyl::Commande(*this); });
    // The machine settings may change the orientation and the travel: the
    // window is laid out and redrawn after them.
    outil("mnu_TOR8M", [this] { if (F_ParamMachine::Montrer(this)) Form_Resize(); });
}

void F_Representation::CreerBarreOutils() {
    TB1 = new QToolBar(this);
    TB1->setObjectName(QStringLiteral("TB1"));
    TB1->setMovable(false);
    TB1->setFloatable(false);
    TB1->setIconSize(QSize(24, 24));
    TB1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    addToolBar(Qt::TopToolBarArea, TB1);

    AjouterBouton(QStringLiteral("mnu_Ouvrir"), QStringLiteral("2001"));
    AjouterBouton(QStringLiteral("mnu_Save"), QStringLiteral("2004"));
    AjouterBouton(QStringLiteral("mnu_Exporter"), QStringLiteral("2005"));
    TB1->addSeparator();
    AjouterBouton(QStringLiteral("mnu_BD"), QStringLiteral("2007"));
    // The material presets sit in the toolbar where the design had a
    // placeholder button of key "CB_BD".
    CB_BD = new QComboBox(TB1);
    CB_BD->setObjectName(QStringLiteral("CB_BD"));
    CB_BD->setProperty(Module1::PROP_TOOLTIP, QStringLiteral("tt50"));
    // As wide as a preset name of ten characters, so that the whole bar,
    // the zoom list included, fits a window that leaves room for the manual
    // control window on a 1024 x 768 screen; the list shows the names whole.
    CB_BD->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CB_BD->setMinimumContentsLength(10);
    CB_BD->view()->setTextElideMode(Qt::ElideNone);
    CB_BD->view()->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    TB1->addWidget(CB_BD)->setProperty(kCle, QStringLiteral("CB_BD"));
    AjouterBouton(QStringLiteral("mnu_Optimisation"), QStringLiteral("2017"));
    AjouterBouton(QStringLiteral("mnu_Fraisage"), QStringLiteral("2013"));
    AjouterBouton(QStringLiteral("mnu_TOR8M"), QStringLiteral("2023"));
    TB1->addSeparator();
    AjouterBouton(QStringLiteral("mnu_ZoomMoins"), QStringLiteral("2025"));
    AjouterBouton(QStringLiteral("mnu_ZoomPlus"), QStringLiteral("2026"));
    AjouterBouton(QStringLiteral("mnu_Zoom1"), QStringLiteral("2027"));
    AjouterBouton(QStringLiteral("mnu_ZoomSelection"), QStringLiteral("2028"), true);
    AjouterBouton(QStringLiteral("mnu_Sequence"), QStringLiteral("2012"), true);
    AjouterBouton(QStringLiteral("mnu_NumPoint"), QStringLiteral("2016"), true);
    TB1->addSeparator();
    AjouterBouton(QStringLiteral("mnu_Nettoyage"), QStringLiteral("2024"));
    AjouterBouton(QStringLiteral("mnu_Lever"), QStringLiteral("2021"), true);
    AjouterBouton(QStringLiteral("mnu_Undo"), QStringLiteral("2029"));

    // The zoom step list rests at the right end of the bar.
    auto* ressort = new QWidget(TB1);
    ressort->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    TB1->addWidget(ressort);
    Combo_Zoom = new QComboBox(TB1);
    Combo_Zoom->setObjectName(QStringLiteral("Combo_Zoom"));
    Combo_Zoom->setProperty(Module1::PROP_TOOLTIP, QStringLiteral("Combo_Zoom"));
    // One sign wide, and its arrow.
    Combo_Zoom->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Combo_Zoom->setMinimumContentsLength(1);
    TB1->addWidget(Combo_Zoom)->setProperty(kCle, QStringLiteral("Combo_Zoom"));

    // The buttons that work on a drawing wait for the open; the others run
    // a menu command and are on with it.
    for (const char* cle : {"mnu_Save", "mnu_Exporter", "mnu_Optimisation", "mnu_ZoomMoins", "mnu_ZoomPlus",
                            "mnu_Zoom1", "mnu_ZoomSelection", "mnu_Sequence", "mnu_NumPoint", "mnu_Nettoyage",
                            "mnu_Lever", "mnu_Undo"})
        Bouton(QString::fromLatin1(cle))->setEnabled(false);
    for (const char* cle : {"mnu_Ouvrir", "mnu_BD", "mnu_Fraisage", "mnu_TOR8M"})
        Bouton(QLatin1String(cle))->setEnabled(Menu(QLatin1String(cle))->isEnabled());
}

QAction* F_Representation::Menu(const QString& nom) const {
    if (nom.isEmpty()) return nullptr;
    return findChild<QAction*>(nom, Qt::FindDirectChildrenOnly);
}

QAction* F_Representation::Bouton(const QString& cle) const {
    if (!TB1 || cle.isEmpty()) return nullptr;
    for (QAction* a : TB1->actions())
        if (a->property(kCle).toString() == cle) return a;
    return nullptr;
}

void F_Representation::ActiverCommande(const QString& nom, bool actif) {
    if (QAction* a = Menu(nom)) a->setEnabled(actif);
    if (QAction* b = Bouton(nom)) b->setEnabled(actif);
}

bool F_Representation::BoutonEnfonce(const QString& cle) const {
    const QAction* b = Bouton(cle);
    return b && b->isCheckable() && b->isChecked();
}

void F_Representation::EnfoncerBouton(const QString& cle, bool enfonce) {
    if (QAction* b = Bouton(cle); b && b->isCheckable()) b->setChecked(enfonce);
}

void F_Representation::TB1_ButtonClick(const QString& cle) {
    static const QStringList commandes = {
        QStringLiteral("mnu_Ouvrir"),   QStringLiteral("mnu_Save"),         QStringLiteral("mnu_SaveAs"),
        QStringLiteral("mnu_Exporter"), QStringLiteral("mnu_BD"),           QStringLiteral("mnu_Fraisage"),
        QStringLiteral("mnu_Undo"),     QStringLiteral("mnu_Optimisation"), QStringLiteral("mnu_Vinyl"),
        QStringLiteral("mnu_Nettoyage"), QStringLiteral("mnu_TOR8M")};
    if (commandes.contains(cle)) {
        // The menu command of the same name, whether or not its menu entry
        // is shown (Undo has none in sight).
        if (QAction* m = Menu(cle)) m->trigger();
        return;
    }
    if (cle == QLatin1String("mnu_NumPoint") || cle == QLatin1String("mnu_Sequence")) {
        Dessin();
    } else if (cle == QLatin1String("mnu_ZoomMoins") || cle == QLatin1String("mnu_ZoomPlus")) {
        Zoom = Module_Vue::ZoomBorne(double(Zoom) * (cle == QLatin1String("mnu_ZoomPlus") ? 1.1 : 0.9), Zoom);
        Dessin();
    } else if (cle == QLatin1String("mnu_Zoom1")) {
        // Unlike the menu entry, the button also brings the drawing back to
        // the middle of the canvas.
        Zoom = Module_Vue::ZoomBorne(MemoCoeffInit, Zoom);
        CentreVueX = (Xmin + Xmax) / 2.0f;
        CentreVueY = (Ymin + Ymax) / 2.0f;
        Form_Resize();
    } else if (cle == QLatin1String("mnu_Lever")) {
        mnu_Lever_Click();
    } else if (cle == QLatin1String("mnu_ZoomSelection")) {
        mnu_ZoomSelection_Click();
    }
}

void F_Representation::mnu_Lever_Click() {
    const bool enfonce = BoutonEnfonce(QStringLiteral("mnu_Lever"));
    if (enfonce) {
        EnfoncerBouton(QStringLiteral("mnu_ZoomSelection"), false);
        if (LargeurEncoche == 0) {
            ku::MsgBox(Module_INI::Traduction(kSection, QStringLiteral("lib312")));
            Option1_Click(1);
            TB_LargeurEncoche->setFocus();
        }
        PB1->setToolTip(Module_INI::Traduction(kSection, QStringLiteral("lib311")));
        PB1->setCursor(CanevasWidget::CurseurCible());
    } else {
        PB1->setToolTip(QString());
        PB1->unsetCursor();
    }
}

void F_Representation::mnu_ZoomSelection_Click() {
    // The canvas keeps its pointer and tooltip: only the tab button sets them.
    if (BoutonEnfonce(QStringLiteral("mnu_ZoomSelection"))) EnfoncerBouton(QStringLiteral("mnu_Lever"), false);
}

void F_Representation::mnu_Quitter_Click() { close(); }

void F_Representation::mnu_Defaut_Click() {
    DefautsALaSortie = -1;
    close();
}

void F_Representation::mnu_Help_Click() {
    const QString manuel = Dossiers::Programme() + QStringLiteral("/KU-DVK V4.pdf");
    QString erreur;
    if (!QFileInfo(manuel).isFile())
        erreur = Module_INI::Traduction(kSection, QStringLiteral("aide_absente"));
    else if (!QFileInfo(manuel).isReadable())
        erreur = Module_INI::Traduction(kSection, QStringLiteral("aide_refusee"));
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(manuel)))
        erreur = Module_INI::Traduction(kSection, QStringLiteral("aide_sans_association"));
    if (!erreur.isEmpty())
        ku::MsgBox(erreur + QStringLiteral(" !"), ku::MsgButtons::Ok, ku::MsgIcon::Critical);
}
