// The G-code window's run on the card: the loaded program, row by row, sent
// as straight moves through Module_Interface::DeplacementLineaire as soon as
// each row has been read, with the M words on the card's outputs, the
// tool-change pause, and the progress in the list and the preview.
//
// Everything runs inside the run command; only the waits on the card (and
// the dwell and the tool-change pause) yield to the event loop. Each of them
// ends when the card is gone, and on a stop request (Escape), except the
// tool-change pause: the machine stands still there, and a stop asked during
// it ends the run once the user resumes, before the next row.
//
// A run ended by a stop or by the card going away leaves output 1 and the
// PWM output off and the motors on, holding the position; a run that reaches
// its last row leaves the outputs as the program left them.
#include <QAction>
#include <QCoreApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "core/Traduction.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/ModuleDecoupe.h"
#include "machine/ModuleInterface.h"
#include "machine/TableDeplacements.h"
#include "machine/VariablesCarte.h"
#include "machining/F_Gcode.h"
#include "machining/Gcode.h"
#include "machining/ModeleLignesGcode.h"
#include "platform/desktop/EconomiseurEcran.h"

namespace {

const QString kSection = QStringLiteral("F_Gcode");

QString T(const char* cle) { return Module_INI::Traduction(kSection, QLatin1String(cle)); }

}  // namespace

void F_Gcode::ConnecterExecution() {
    connect(mnu_Fraisage, &QAction::triggered, this, &F_Gcode::mnu_Fraisage_Click);
    connect(Btn_Reprise, &QPushButton::clicked, this, &F_Gcode::Btn_Reprise_Click);
    CommandesExecution(true);
}

void F_Gcode::CommandesExecution(bool actives) {
    // While a run goes on, nothing may change the program, the machine table
    // or start a second run; the view, Escape and the resume button stay.
    mnu_Fraisage->setEnabled(actives);
    mnu_Ouvrir->setEnabled(actives);
    Combo_Table->setEnabled(actives);
    for (const char* cle : {"mnu_Fraisage", "mnu_Ouvrir"})
        if (QAction* a = Bouton(QLatin1String(cle))) a->setEnabled(actives);
}

void F_Gcode::mnu_Fraisage_Click() {
    if (executionEnCours_ || DeplacementEnCours || Module_Decoupe::DecoupeEnCours()) {
        if (Bip) Bip();
        return;
    }
    executionEnCours_ = true;
    SansLectureEtat = -1;
    Module_Decoupe::VuePilMan* pilman = Module_Decoupe::VuePilManInstallee();
    if (pilman) {
        pilman->Hauteur(Module_Decoupe::HAUTEUR_PILMAN_REDUITE);
        pilman->TimerPosition(false);
    }
    CommandesExecution(false);
    Panneau(1)->setText(QStringLiteral("..."));

    auto terminer = [&] {
        if (pilman && pilman == Module_Decoupe::VuePilManInstallee()) {
            pilman->Hauteur(Module_Decoupe::HAUTEUR_PILMAN_NORMALE);
            pilman->TimerPosition(true);
        }
        CommandesExecution(true);
        executionEnCours_ = false;
        PB1_Paint();  // the whole picture of a long path, held back during the run
    };

    if (!CarteTOR8M || !CarteTOR8M->IsAvailable()) {
        ku::MsgBox(T("lib001"), ku::MsgButtons::Ok, ku::MsgIcon::Critical);
        Panneau(1)->setText(TexteRepos());
        terminer();
        return;
    }
    if (!Module_Interface::OrigineConnue()) {
        Panneau(1)->setText(TexteRepos());
        terminer();
        return;
    }
    ClsCdeTOR8M& carte = *CarteTOR8M;
    // A quit request (the desktop's session ending, say) during a
    // tool-change pause would wait for the user's resume for ever: it ends
    // the pause and the run, which switches the outputs off, and is made
    // again once the run has ended. Any other time the run ends first.
    struct FiltreQuitter : QObject {
        bool demande = false;
        bool eventFilter(QObject* objet, QEvent* e) override {
            if (e->type() == QEvent::Quit && objet == QCoreApplication::instance() && PauseGcode) {
                demande = true;
                DemandeArret = -1;
                PauseGcode = 0;
                return true;
            }
            return false;
        }
    } quitter;
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(&quitter);
    // A stop asked while the window was idle must not end this run at once.
    DemandeArret = 0;
    DeplacementEnCours = -1;
    const bool economiseur = Module1::EconomiseurActif();
    Module1::EconomiseurActiver(false);
    // The card object follows the run's moves as a motion table of its own;
    // the table of a machining job is given back at the end.
    std::vector<Deplacement> tableMachinage;
    tableMachinage.swap(TableDeplacements);
    const int32_t dernierTraiteAvant = DernierMouvementTraite;

    // ---- Card set-up ----
    bool pret = carte.TableVerif();
    if (pret) {
        Module_INI::INI_Ecrire(QStringLiteral("TableDefaut"), TableCourante);
        // TableVerif made the table's slot the default one; a table found in
        // no slot keeps that default.
        const int16_t slot = carte.TableRecherche(TableCourante);
        if (slot >= 0) carte.TableDefautEcrire(uint8_t(slot));
        const QString section = QStringLiteral("table_") + TableCourante;
        float* maxi[3] = {&VitesseMaxX, &VitesseMaxY, &VitesseMaxZ};
        for (int a = 0; a < 3; ++a) {
            // Either separator: the machine settings window writes the desktop's.
            const double v = Module_INI::INI_LireSectionValeur(section, QStringLiteral("TB_SAV_%1").arg(15 + a), 5.0);
            *maxi[a] = float(Nombres::Round(v, 3));
        }
        ligneSuivie_ = 0;
        PauseGcode = 0;
        carte.MotorOnOff(-1);
        pret = carte.TableVerif();
    }
    if (pret) {
        // The run streams its moves: no recording into the flash.
        ModeEnregistrement = 0;
        carte.EnvoiUSB();
        pas_.Initialiser();
        mouvements_.Vider();
        DernierMouvementTraite = 0;
        carte.IO1OnOff(-1);
        carte.GoBuffer();

        // ---- The program ----
        Module_Gcode::Interpreteur interpreteur;
        std::vector<QStringView> mots;
        std::vector<Module_Gcode::ActionGcode> actions;
        // The rows as they are now (the list cannot be replaced during the
        // run, and these stay valid whatever happens to it).
        const QStringList lignes = Lignes->Lignes();
        const int n = int(lignes.size());
        for (int i = 0; i < n && !DemandeArret; ++i) {
            if (!Module_Gcode::DecoupeLigne(QStringView(lignes[i]), mots)) continue;
            actions.clear();
            interpreteur.Ligne(mots, actions);
            for (const Module_Gcode::ActionGcode& a : actions) {
                if (DemandeArret) break;
                switch (a.type) {
                case Module_Gcode::ActionGcode::Type::Attente:
                    Attente(a.secondes);
                    break;
                case Module_Gcode::ActionGcode::Type::MotM:
                    switch (a.numero) {
                    case 3:
                        carte.IO1OnOff(-1);
                        carte.CommandePWM(1, 100);
                        break;
                    case 5:
                        if (AttendreFinMouvement()) {
                            carte.IO1OnOff(0);
                            carte.CommandePWM(0, 100);
                        }
                        break;
                    case 6:
                        if (AttendreFinMouvement()) {
                            Btn_Reprise->show();
                            PauseGcode = -1;
                            // Only the resume button ends the pause: a stop
                            // asked meanwhile is kept for after it. The card
                            // gone, or the program asked to quit, ends it at
                            // once.
                            while (PauseGcode && carte.Patienter(false)) {
                            }
                            PauseGcode = 0;
                            Btn_Reprise->hide();
                        }
                        break;
                    case 7: carte.IO1OnOff(-1); break;
                    case 9: carte.IO1OnOff(0); break;
                    default: break;  // 2, 30
                    }
                    break;
                case Module_Gcode::ActionGcode::Type::Deplacement: {
                    const bool longueur = float(a.arrivee.X - a.depart.X) != 0 ||
                                          float(a.arrivee.Y - a.depart.Y) != 0 ||
                                          float(a.arrivee.Z - a.depart.Z) != 0;
                    if (longueur && !(a.vitesse > 0)) {
                        // A feed move before any feed: the card cannot time it.
                        ku::MsgBox(T("lib008") + QLatin1Char(' ') + QString::number(i + 1), ku::MsgButtons::Ok,
                                   ku::MsgIcon::Warning);
                        DemandeArret = -1;
                        break;
                    }
                    float v = a.vitesse;
                    if (EnvoiSegment(a.depart, a.arrivee, v, a.numeroDeplacement, i) && i < Lignes->NombreLignes())
                        Lignes->DefinirSegment(i, QString::number(a.numeroDeplacement));
                    break;
                }
                }
            }
        }

        // ---- End of the program ----
        while (!DemandeArret && !carte.CommandeDATAend()) {
            if (!carte.Patienter(true)) break;
        }
        // The end frame's reply may come before the card started on the
        // moves it held (it starts them on that frame): it is asked again.
        bool enCours = !DemandeArret && (carte.Step_Processed || carte.IsStepProcessed());
        while (enCours && !DemandeArret) {
            SuiviSegment();
            if (!carte.Patienter(true)) break;
            enCours = carte.IsStepProcessed();
        }
        if (DemandeArret) {
            // The card is halted with its own slow-down before its buffer is
            // emptied, so that no step is lost and the position stays known.
            // Then nothing is left cutting or heating: the user asked to stop,
            // or the card went away, and no one will switch them off later.
            // The motors stay on and hold the position.
            if (carte.IsAvailable()) {
                carte.StopResume(1, carte.Calc_FDEC());
                carte.CouperSorties();
            }
        } else {
            carte.DemandeInformation();
            if (mouvements_.Nombre() > 0) Panneau(1)->setText(QString::number(mouvements_.Numero(mouvements_.Nombre())));
            Colorier(Module_Gcode::DernierSommetFait(0, int(apercu_.chemin.size()), true));
        }
        if (carte.IsAvailable()) carte.DemandeInformation();
        carte.EnvoiUSB();
    }

    TableDeplacements.swap(tableMachinage);
    DernierMouvementTraite = dernierTraiteAvant;
    mouvements_.Vider();
    Module1::EconomiseurActiver(economiseur);
    DeplacementEnCours = 0;
    Panneau(1)->setText(TexteRepos());
    if (Bip) Bip();
    terminer();
    // The program was asked to quit during a tool-change pause: the run is
    // over, the quit goes on.
    if (quitter.demande)
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

bool F_Gcode::EnvoiSegment(const Point3D& A, const Point3D& B, float& V, int32_t numero, int ligne) {
    const std::array<float, 3> mm{float(B.X - A.X), float(B.Y - A.Y), float(B.Z - A.Z)};
    if (mm[0] == 0 && mm[1] == 0 && mm[2] == 0) return true;  // nothing to send
    if (!CarteTOR8M) return false;
    ClsCdeTOR8M& carte = *CarteTOR8M;
    const std::array<int32_t, 3> pas = pas_.Calculer(mm, {carte.X_Demult, carte.Y_Demult, carte.Z_demult});
    // The card class counts every move it takes; a move it did not take
    // (a stop, the card gone) leaves the count as it was.
    const int32_t avant = NbMouvementsEnvoyes;
    Module_Interface::DeplacementLineaire(A, B, V);
    if (NbMouvementsEnvoyes == avant) return false;
    pas_.Valider();
    if (pas[0] != 0 || pas[1] != 0 || pas[2] != 0) {
        TableDeplacements.push_back(Module_Gcode::Enregistrement({B.X, B.Y, B.Z}, pas, V, carte.Nbr_Pulse));
        mouvements_.Ajouter(numero, ligne);
    }
    SuiviSegment();
    return true;
}

void F_Gcode::SuiviSegment() {
    if (!CarteTOR8M) return;
    ClsCdeTOR8M& carte = *CarteTOR8M;
    // The run does not decode the replies to its moves: the card is asked.
    carte.DemandeInformation();
    const int32_t s = carte.Num_Segment;
    const int32_t numero = mouvements_.Numero(s);
    if (numero == 0) return;
    const QString texte = QString::number(numero);
    if (Panneau(1)->text() == texte) return;
    Panneau(1)->setText(texte);
    const int ligne = mouvements_.Ligne(s);
    if (ligne >= 0 && ligne < Lignes->NombreLignes()) {
        ligneSuivie_ = ligne;
        const QModelIndex index = Lignes->index(ligne, 0);
        LV1->scrollTo(index);
        LV1->selectionModel()->setCurrentIndex(index,
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    ClsCdeTOR8M::Ceder();
    Colorier(Module_Gcode::DernierSommetFait(numero, int(apercu_.chemin.size()), false));
}

void F_Gcode::Colorier(int dernier) {
    const uint32_t bleu = Module_Gcode::CouleurFaite();
    for (int k = std::min(dernier, int(apercu_.chemin.size()) - 1); k >= 0; --k) {
        if (apercu_.chemin[size_t(k)].couleur == bleu) break;
        apercu_.chemin[size_t(k)].couleur = bleu;
    }
    PB1_Paint();
}

bool F_Gcode::AttendreFinMouvement() {
    // Every move sent is run to its end; the card then takes moves again
    // (after an end of data it refuses them until its buffer is emptied).
    // The card may hold many moves still: a stop ends the wait, and the run
    // with it, halting the card and switching the outputs off as M5 would.
    ClsCdeTOR8M& carte = *CarteTOR8M;
    while (!carte.CommandeDATAend()) {
        if (!carte.Patienter(true)) return false;
    }
    bool enCours = carte.Step_Processed || carte.IsStepProcessed();
    while (enCours) {
        SuiviSegment();
        if (!carte.Patienter(true)) return false;
        enCours = carte.IsStepProcessed();
    }
    Reamorcer();
    return true;
}

void F_Gcode::Reamorcer() {
    ClsCdeTOR8M& carte = *CarteTOR8M;
    // The position of the moves done is taken before the buffer is emptied,
    // which numbers the card's moves from 1 again.
    carte.DemandeInformation();
    if (mouvements_.Nombre() > 0) {
        const int32_t numero = mouvements_.Numero(mouvements_.Nombre());
        Panneau(1)->setText(QString::number(numero));
        Colorier(Module_Gcode::DernierSommetFait(numero + 1, int(apercu_.chemin.size()), false));
    }
    carte.EnvoiUSB();
    TableDeplacements.clear();
    DernierMouvementTraite = 0;
    mouvements_.Vider();
    pas_.Initialiser();
    carte.GoBuffer();
}

void F_Gcode::Attente(double secondes) {
    // The moves already sent go on running on the card meanwhile.
    QElapsedTimer chrono;
    chrono.start();
    const double ms = secondes * 1000.0;
    while (double(chrono.elapsed()) < ms) {
        if (!CarteTOR8M || !CarteTOR8M->Patienter(true)) return;
    }
}

void F_Gcode::Btn_Reprise_Click() {
    if (!PauseGcode) return;
    if (CarteTOR8M) {
        ClsCdeTOR8M& carte = *CarteTOR8M;
        carte.MotorOnOff(-1);
        carte.DemandeInformation();
        carte.EnvoiUSB();
        TableDeplacements.clear();
        DernierMouvementTraite = 0;
        mouvements_.Vider();
        pas_.Initialiser();
        // With a stop asked during the pause the run ends at once: the
        // spindle is not started for it.
        if (!DemandeArret) carte.IO1OnOff(-1);
    }
    PauseGcode = 0;
    Btn_Reprise->hide();
}
