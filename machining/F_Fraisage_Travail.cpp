// The machining window's jobs: the run button (start, stop, resume), the
// abandon of a stopped job, the cutting speeds and the window's keys.
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cmath>

#include "core/Decalages.h"
#include "core/Drawing.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "core/SequenceDecalee.h"
#include "core/Utilitaires.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/ModuleInterface.h"
#include "machine/TableDeplacements.h"
#include "machine/VariablesCarte.h"
#include "machining/CommandesFraisage.h"
#include "machining/F_Fraisage.h"
#include "main_window/F_Representation.h"
#include "platform/desktop/EconomiseurEcran.h"

namespace {

QString T(const char* cle) { return Module_INI::Traduction(QStringLiteral("F_Fraisage"), QLatin1String(cle)); }

bool CarteDisponible() { return CarteTOR8M && CarteTOR8M->IsAvailable(); }

// The title of the depth messages: the program's file name without its extension.
QString NomProgramme() { return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(); }

// Stylesheets of the run button: red while a job runs, bright green when it resumes one.
const QString kRouge = QStringLiteral("QPushButton { background-color: rgb(255, 0, 0); color: black; }");
const QString kVert = QStringLiteral("QPushButton { background-color: rgb(0, 255, 0); color: black; }");

class PointeurAttente {
public:
    PointeurAttente() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~PointeurAttente() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// ============================== Planner ==============================

void F_Fraisage::Tableau_Decoupe() { Module_Fraisage::Tableau_Decoupe(); }

void F_Fraisage::Vitesse_Decoupe_H(double& LimiteSans, double& LimiteAvec) {
    Module_Fraisage::Vitesse_Decoupe_H(LimiteSans, LimiteAvec, &Vitesses);
}

bool F_Fraisage::EstimationPossible() const {
    // The runner reads the motion table between its yields: it is rebuilt
    // only once no job (of any window) plays it, and once a stopped job of
    // this window has kept its remainder.
    return !DeplacementEnCours && !travail_ && !Module_Decoupe::DecoupeEnCours();
}

void F_Fraisage::Calcul_Temps() {
    if (!EstimationPossible()) return;
    TB_TempsRestant->setText(Module_Fraisage::Calcul_Temps());
    TB_TempsRestant->setStyleSheet(QString());
    TB_TempsRestant->show();
}

void F_Fraisage::TempsRestantPerime() { TB_TempsRestant->setStyleSheet(QStringLiteral("color: rgb(200, 200, 200);")); }

double F_Fraisage::NombreBoite(const QLineEdit* boite, bool* lu) {
    double v = 0.0;
    const bool ok = boite && Nombres::LireNombre(boite->text(), &v) && std::isfinite(v);
    if (lu) *lu = ok;
    return ok ? v : 0.0;
}

void F_Fraisage::CliquerBouton() { Btn_Fraiser_Serie->click(); }

// ============================== Run button ==============================

void F_Fraisage::Btn_Fraiser_Serie_Click() {
    // A stop gets through at once: nothing is reread or checked, and the
    // card is not asked anything between the runner's moves.
    if (etat_ == Etat::EnCours) {
        Arreter();
        return;
    }
    if (!ControlesCommuns()) return;
    if (etat_ == Etat::Repos) Demarrer();
    else Reprendre();
}

bool F_Fraisage::ControlesCommuns() {
    // 1-2.
    if (Module1::TableauVide(TraceDecale)) return false;
    if (etat_ == Etat::Interrompu &&
        (ResteDeplacements.empty() || (CarteTOR8M && CarteTOR8M->Step_Processed)))
        return false;
    // Another window's job plays the motion table (or this window's stopped
    // job has not finished stopping): it must not be rebuilt now.
    if (travail_ || Module_Decoupe::DecoupeEnCours()) {
        ku::MsgBox(T("lib074"), ku::MsgButtons::Ok, ku::MsgIcon::Warning, QStringLiteral("KU-DVK"));
        return false;
    }

    // 3.
    TableCourante = Module_INI::INI_Lire(QStringLiteral("TableDefaut"), QStringLiteral("KV3308"));
    Module1::LireTable(TableCourante);
    if (CarteDisponible()) CarteTOR8M->TableVerif();

    // 4-5.
    if (ProfPasse == 0) {
        ku::MsgBox(Module_INI::Traduction(QStringLiteral("erreurs"), QStringLiteral("95")), ku::MsgButtons::Ok,
                   ku::MsgIcon::Critical, QStringLiteral("KU-DVK"));
        return false;
    }
    if (!CarteDisponible()) {
        ku::MsgBox(T("91"), ku::MsgButtons::Ok, ku::MsgIcon::None, QStringLiteral("KU-DVK"));
        return false;
    }
    if (!Module_Interface::OrigineConnue()) return false;

    // Cutting speeds the card cannot run are refused here rather than by
    // the card class in the middle of the job.
    bool lu = false, luV = false;
    const double v = NombreBoite(TB_Vit_Mat_H, &lu);
    const double vV = NombreBoite(TB_Vit_Mat_V, &luV);
    if (!lu || !luV || !(v > 0) || !(vV > 0)) {
        ku::MsgBox(T("lib041") + QStringLiteral("\r\n") + T("lib041_1"), ku::MsgButtons::Ok, ku::MsgIcon::Critical,
                   QStringLiteral("KU-DVK"));
        return false;
    }

    // 6.
    if (F_Representation* r = F_Representation::Instance()) r->mnu_Zoom1_Click();
    Vitesse_Mat_H = float(v);
    parDefaut_ = true;
    return true;
}

void F_Fraisage::Demarrer() {
    // 1.
    if (ProfFraisage > 0) {
        ku::MsgBox(T("lib011_2"), ku::MsgButtons::Ok, ku::MsgIcon::Critical, NomProgramme());
        return;
    }
    if (ProfPasse > 0) {
        ku::MsgBox(T("lib011_3"), ku::MsgButtons::Ok, ku::MsgIcon::Critical, NomProgramme());
        return;
    }
    // Sequences whose offset path failed are not cut: the user says whether
    // to go on without them.
    if (!Module1::ConfirmerDecalagesEnEchec()) return;

    // 2-3.
    ModeEnregistrement = uint8_t(Option_Mode[1]->isChecked() ? 1 : Option_Mode[2]->isChecked() ? 2 : 0);
    TrameEnregistree.assign(1, 0);
    Tableau_Decoupe();
    Vitesse_Decoupe_H(VitesseH_SansAccel, VitesseH_AvecAccel);
    ArretAvecReprise = 0;

    // 4.
    const double s = NombreBoite(TB_Vit_Mat_H);
    const Module_Fraisage::QuestionVitesse q = Module_Fraisage::ControleVitesse(s, VitesseH_SansAccel, VitesseH_AvecAccel);
    const QString question = Module_Fraisage::TexteQuestionVitesse(q, VitesseH_SansAccel, VitesseH_AvecAccel);
    if (q == Module_Fraisage::QuestionVitesse::AuDelaDuMaximum) {
        if (ku::MsgBox(question, ku::MsgButtons::OkCancel, ku::MsgIcon::Critical, QStringLiteral("KU-DVK")) !=
            ku::MsgResult::Ok)
            return;
        TB_Vit_Mat_H->setText(Module_Fraisage::TexteLimite(VitesseH_AvecAccel));
    } else if (q == Module_Fraisage::QuestionVitesse::SansRampe) {
        if (ku::MsgBox(question, ku::MsgButtons::OkCancel, ku::MsgIcon::Question, QStringLiteral("KU-DVK")) !=
            ku::MsgResult::Ok)
            return;
    }

    // 5.
    ArretAvecReprise = -1;
    DemandeArret = 0;
    BoutonRouge();
    Btn_Abandon->setEnabled(true);
    if (F_Representation* r = F_Representation::Instance()) r->Form_Resize();

    // 6. No screen saver during the job.
    EconomiseurEtaitActif = Module1::EconomiseurActif() ? -1 : 0;
    if (EconomiseurEtaitActif) Module1::EconomiseurActiver(false);

    // 7. Every planned feed is already held to the axes' maxima: the run
    // sends them as planned unless the box changes during the job.
    Executer(float(NombreBoite(TB_Vit_Mat_H)));
}

void F_Fraisage::Arreter() {
    DemandeArret = -1;
    ModeEnregistrement = 0;
    if (EconomiseurEtaitActif) Module1::EconomiseurActiver(true);
    Module_Interface::PWM_Off();
    DeplacementEnCours = 0;
}

void F_Fraisage::Reprendre() {
    // 1. The spindle or heater only when the machine table has the job
    // switch it (the runner does the same).
    DeplacementEnCours = -1;
    if (PWMAuto == 1) Module_Interface::PWM_On();
    BoutonRouge();
    Btn_Abandon->hide();
    DemandeArret = 0;

    // 2-6.
    Module_Fraisage::TableReprise();

    // 7. Planned at the current speed: later changes of the box scale it.
    Executer(Vitesse_Mat_H);
}

void F_Fraisage::Executer(float V) {
    const Etat avant = etat_;
    travail_ = true;
    Btn_Gener_GCODE->setEnabled(false);
    const Module_Decoupe::FinDecoupe fin = Module_Decoupe::Decoupe(V, QStringLiteral("F_Fraisage"));
    travail_ = false;
    Btn_Gener_GCODE->setEnabled(true);

    if (fin == Module_Decoupe::FinDecoupe::Refusee) {
        // Not started: the button goes back to what it offered.
        if (!Module_Decoupe::DecoupeEnCours()) DeplacementEnCours = 0;
        if (avant == Etat::Repos) {
            BoutonRepos(T("70"));
            Fond(Module_Decoupe::COULEUR_VERT_REPOS);
        } else {
            BoutonInterrompu(T("lib003"), T("lib004"));
            AbandonVisible(true);
        }
    }
    // The screen saver comes back after the job.
    if (EconomiseurEtaitActif) {
        Module1::EconomiseurActiver(true);
        EconomiseurEtaitActif = 0;
    }
}

void F_Fraisage::BoutonRouge() {
    etat_ = Etat::EnCours;
    Btn_Fraiser_Serie->setStyleSheet(kRouge);
    Btn_Fraiser_Serie->setText(T("lib001"));
    Btn_Fraiser_Serie->setToolTip(T("lib002"));
}

// ============================== Abandon ==============================

void F_Fraisage::Btn_Abandon_Click() {
    ProgressBar1->hide();
    TB_TempsRestant->hide();
    Btn_Abandon->setEnabled(false);
    Btn_Abandon->hide();
    Fond(Module_Decoupe::COULEUR_VERT_REPOS);
    BoutonRepos(T("70"));
    // The abandoned job's segment would read as the job still under way.
    Statut(QString());
    if (F_Representation* r = F_Representation::Instance()) r->Form_Resize();
}

// ============================== Speeds ==============================

void F_Fraisage::CB_VitMat_Click(int Index) {
    bool lu = false;
    double v = NombreBoite(TB_Vit_Mat_H, &lu);
    if (!lu) v = Vitesse_Mat_H;
    const QString section = QStringLiteral("table_") + TableCourante;
    Vitesses.VitesseAvecAccelX = Module_INI::INI_LireSectionValeur(section, QStringLiteral("TB_SAV_15"), 5.0);
    Vitesses.VitesseAvecAccelY = Module_INI::INI_LireSectionValeur(section, QStringLiteral("TB_SAV_16"), 5.0);
    v = Module_Fraisage::VitessePas(v, Index, Vitesses.VitesseAvecAccelX, Vitesses.VitesseAvecAccelY);
    TB_Vit_Mat_H->setText(Nombres::Format(v, QStringLiteral("0.0"), QLocale()));
    if (!EstimationPossible()) {
        TempsRestantPerime();
        return;
    }
    const PointeurAttente attente;
    if (CarteDisponible()) {
        CarteTOR8M->TableVerif();
        Calcul_Temps();
    }
}

void F_Fraisage::TB_Vit_Mat_H_Change() {
    bool lu = false;
    const double v = NombreBoite(TB_Vit_Mat_H, &lu);
    if (lu) Vitesse_Mat_H = float(v);
}

void F_Fraisage::TB_Vit_Mat_V_Change() {
    bool lu = false;
    const double v = NombreBoite(TB_Vit_Mat_V, &lu);
    if (lu) Vitesse_Mat_V = float(v);
}

void F_Fraisage::TB_Vit_Mat_H_KeyPress(int& KeyAscii) {
    if (KeyAscii == 13) {
        TB_Vit_Mat_H_Validate();
        KeyAscii = 0;
        return;
    }
    QString texte = TB_Vit_Mat_H->text();
    if (TB_Vit_Mat_H->hasSelectedText()) texte.remove(TB_Vit_Mat_H->selectionStart(), TB_Vit_Mat_H->selectedText().size());
    KeyAscii = Module1::FiltreNumerique(KeyAscii, texte);
}

void F_Fraisage::TB_Vit_Mat_V_KeyPress(int& KeyAscii) {
    if (KeyAscii == 13) {
        TB_Vit_Mat_V_Validate();
        KeyAscii = 0;
        return;
    }
    QString texte = TB_Vit_Mat_V->text();
    if (TB_Vit_Mat_V->hasSelectedText()) texte.remove(TB_Vit_Mat_V->selectionStart(), TB_Vit_Mat_V->selectedText().size());
    KeyAscii = Module1::FiltreNumerique(KeyAscii, texte);
}

void F_Fraisage::TB_Vit_Mat_H_Validate() {
    if (!EstimationPossible()) {
        TempsRestantPerime();
        return;
    }
    if (!CarteDisponible()) return;
    const PointeurAttente attente;
    Calcul_Temps();
}

void F_Fraisage::TB_Vit_Mat_V_Validate() {
    if (NombreBoite(TB_Vit_Mat_V) == 0) return;
    if (!EstimationPossible()) {
        TempsRestantPerime();
        return;
    }
    if (!CarteDisponible()) return;
    const PointeurAttente attente;
    CarteTOR8M->TableVerif();
    Calcul_Temps();
}

// ============================== Keys and animation ==============================

void F_Fraisage::Form_KeyPress(int& KeyAscii) {
    if (KeyAscii == 13) return;
    KeyAscii = Module1::FiltreNumerique(KeyAscii, QString());
    if (KeyAscii != 0) return;
    // A key no number holds stops the job, without a resume.
    ArretAvecReprise = 0;
    DemandeArret = -1;
    Calcul_Temps();  // only when no job plays the table
}

void F_Fraisage::Timer_Pic_Timer() {
    ImageAnimation = int16_t((ImageAnimation + 1) & 3);
    picStanding->hide();
    for (int k = 0; k < 4; ++k) picWalking[size_t(k)]->setVisible(k == ImageAnimation);
}
