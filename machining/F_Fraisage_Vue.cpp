// What the job runner shows in the machining window.
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "core/ModuleINI.h"
#include "machining/F_Fraisage.h"

void F_Fraisage::Fond(int32_t couleur) {
    fond_ = couleur;
    update();
}

void F_Fraisage::TempsRestant(const QString& texte) { TB_TempsRestant->setText(texte); }

void F_Fraisage::TempsRestantVisible(bool visible) { TB_TempsRestant->setVisible(visible); }

void F_Fraisage::PlageProgression(double maximum) {
    // Whole seconds; a bar of no length would turn into a busy indicator.
    const double m = std::isfinite(maximum) ? std::ceil(maximum) : 1.0;
    // Held between 1 and the largest int, the conversion cannot overflow: 12.3 seconds gives a
    // maximum of 13, while 0, a negative or an infinite length gives 1.
    ProgressBar1->setRange(0, int(std::clamp(m, 1.0, 2147483647.0)));
}

void F_Fraisage::ValeurProgression(double valeur) {
    // NaN would pass through std::clamp unchanged and has no int value, so the bar keeps what it
    // shows.
    if (!std::isfinite(valeur)) return;
    // PlageProgression has to come first, because the value is held to the bar's current maximum.
    // Fractions are cut off: with a maximum of 13, 12.9 shows as 12 and 20 as 13.
    ProgressBar1->setValue(int(std::clamp(valeur, 0.0, double(ProgressBar1->maximum()))));
}

void F_Fraisage::ProgressionVisible(bool visible) { ProgressBar1->setVisible(visible); }

void F_Fraisage::Statut(const QString& texte) { SB->showMessage(texte); }

void F_Fraisage::BoutonActif(bool actif) { Btn_Fraiser_Serie->setEnabled(actif); }

void F_Fraisage::BoutonInterrompu(const QString& legende, const QString& bulle) {
    etat_ = Etat::Interrompu;
    // The green look stays until BoutonRepos clears the style sheet.
    Btn_Fraiser_Serie->setStyleSheet(QStringLiteral("QPushButton { background-color: rgb(0, 255, 0); color: black; }"));
    Btn_Fraiser_Serie->setText(legende);
    Btn_Fraiser_Serie->setToolTip(bulle);
}

void F_Fraisage::BoutonRepos(const QString& legende) {
    // The button's usual look stands for the idle colour; its tooltip tells
    // again what a click does now.
    etat_ = Etat::Repos;
    parDefaut_ = false;
    Btn_Fraiser_Serie->setStyleSheet(QString());
    Btn_Fraiser_Serie->setText(legende);
    Btn_Fraiser_Serie->setToolTip(Module_INI::Traduction(QStringLiteral("F_Fraisage"), QStringLiteral("tt70")));
}

void F_Fraisage::AbandonVisible(bool visible) { Btn_Abandon->setVisible(visible); }

void F_Fraisage::Animation(bool marche) {
    if (marche) {
        Timer_Pic->start();
        return;
    }
    // The timer stops first so that no further tick follows the change of pictures. Any walking
    // picture may be the visible one at that moment, so they are all hidden.
    Timer_Pic->stop();
    for (QLabel* l : picWalking) l->hide();
    picStanding->show();
}
