/*
 * Shows a modal window that turns four typed numbers into one straight move and displays what
 * comes back from it. A click parses the boxes, works out the start speed from the settings, then
 * passes through checks for a card, a non-zero move and a free machine before handing the move to
 * EnvoyerEssai. Its callback fills the frame and time labels. Two flags tie the click handler to
 * reject: a close asked for while a move is under way is only noted, and the handler carries it
 * out at the end.
 */
#include "machine/F_Test.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

#include "core/EtatDocument.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "core/Utilitaires.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/EssaiCarte.h"
#include "tools/ExecutionModale.h"

namespace {

using Execution = ExecutionModale<F_Test>;

// Gives no value for text that does not parse, for infinities and NaN, and for magnitudes above
// 3.0e38. That bound lies just under the largest float, so the later casts to float cannot
// overflow.
std::optional<double> Nombre(const QString& texte) {
    double v = 0;
    if (!Nombres::LireNombre(texte.trimmed(), &v) || !std::isfinite(v) || std::fabs(v) > 3.0e38) return std::nullopt;
    return v;
}

// A box with its first number, written as the desktop writes numbers.
QLineEdit* Boite(QWidget* parent, const char* nom, double valeur) {
    auto* b = new QLineEdit(Nombres::Format(valeur, QStringLiteral("0.0"), QLocale()), parent);
    b->setObjectName(QString::fromLatin1(nom));
    b->setAlignment(Qt::AlignRight);
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("-00000.000")) + 12);
    Module1::InstallerFiltreNumerique(b);
    return b;
}

QLabel* Etiquette(QWidget* parent, const char* nom, const char* texte) {
    auto* l = new QLabel(QString::fromUtf8(texte), parent);
    l->setObjectName(QString::fromLatin1(nom));
    return l;
}

}  // namespace

// ============================== Logic ==============================

namespace Module_EssaiSimple {

// Each moving axis needs at least length / speed seconds, and the slowest one sets the time for
// the whole move. Example: 30, 40, 0 mm at 5 mm/s per axis gives times of 6 and 8 s, so 50 mm / 8
// s = 6.25 mm/s, with Y exactly at its 5.
double VitesseDebut(double ax, double ay, double az, double vx, double vy, double vz) {
    const double a[3] = {std::fabs(ax), std::fabs(ay), std::fabs(az)};
    const double v[3] = {vx, vy, vz};
    double longueur = 0, tempsMax = 0;
    for (int i = 0; i < 3; ++i) {
        longueur += a[i] * a[i];
        if (a[i] == 0) continue;
        // Written as a negation so that a NaN speed is refused along with zero and negative ones,
        // before it can reach the division.
        if (!(v[i] > 0)) return 0.0;
        tempsMax = std::max(tempsMax, a[i] / v[i]);
    }
    if (!(tempsMax > 0)) return 0.0;
    const double r = std::sqrt(longueur) / tempsMax;
    return std::isfinite(r) ? r : 0.0;
}

// Each pair in the table is a first byte and a byte count, so {3, 4} prints bytes 3 to 6 as eight
// digits. The last field ends at byte 32, inside the 37-byte frame. A move frame gives 64 digits
// and 10 spaces, starting with 44, the code of 'D'.
QString ChampsTrame(const std::array<uint8_t, 37>& trame) {
    if (trame[1] != 'D') return QString();
    static constexpr int champs[][2] = {{1, 1},  {2, 1},  {3, 4},  {7, 4},  {11, 4}, {15, 4},
                                        {19, 4}, {23, 4}, {27, 1}, {28, 1}, {29, 4}};
    QStringList r;
    for (const auto& c : champs) {
        QString s;
        for (int i = 0; i < c[1]; ++i) s += QStringLiteral("%1").arg(trame[size_t(c[0] + i)], 2, 16, QLatin1Char('0'));
        r << s.toUpper();
    }
    return r.join(QLatin1Char(' '));
}

}  // namespace Module_EssaiSimple

// ============================== Window ==============================

F_Test::F_Test(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Test"));
    setWindowTitle(QStringLiteral("Test"));
    setModal(true);

    auto* grille = new QGridLayout;
    TB_X = Boite(this, "TB_X", 100.0);
    TB_Y = Boite(this, "TB_Y", 0.0);
    TB_Z = Boite(this, "TB_Z", 0.0);
    TB_Vitesse = Boite(this, "TB_Vitesse", 12.0);
    TB_VDeb = Boite(this, "TB_VDeb", 12.0);
    TB_VDeb->setReadOnly(true);
    const std::pair<QLineEdit*, const char*> lignes[] = {
        {TB_X, "X mm"}, {TB_Y, "Y mm"}, {TB_Z, "Z mm"}, {TB_Vitesse, "V lin mm/s"}, {TB_VDeb, "V début / fin"}};
    int ligne = 0;
    for (const auto& [boite, texte] : lignes) {
        // The temporary name behind qPrintable lives until this statement ends, which is enough
        // because Etiquette copies it into a QString.
        grille->addWidget(Etiquette(this, qPrintable(QStringLiteral("Label_") + boite->objectName()), texte), ligne, 0);
        grille->addWidget(boite, ligne, 1);
        ++ligne;
    }
    CB_Envoi = new QPushButton(QStringLiteral("Envoyer la commande"), this);
    CB_Envoi->setObjectName(QStringLiteral("CB_Envoi"));
    CB_Envoi->setDefault(true);
    connect(CB_Envoi, &QPushButton::clicked, this, &F_Test::CB_Envoi_Click);
    grille->addWidget(CB_Envoi, ligne, 0, 1, 3);
    ++ligne;
    Lbl_Temps = Etiquette(this, "Lbl_Temps", "Temps");
    Lbl_Temps->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grille->addWidget(Lbl_Temps, ligne, 1);
    grille->addWidget(Etiquette(this, "Label_Secondes", "s"), ligne, 2);
    grille->setColumnStretch(3, 1);

    Lbl_Retour = Etiquette(this, "Lbl_Retour", "");
    Lbl_Retour->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Must come before the minimum width is set, since that width is measured with this font.
    Lbl_Retour->setFont(QFont(QStringLiteral("Monospace")));
    Lbl_Retour->setFrameShape(QFrame::Panel);
    Lbl_Retour->setFrameShadow(QFrame::Sunken);
    // Room for the eleven fields of a move frame.
    Lbl_Retour->setMinimumWidth(Lbl_Retour->fontMetrics().horizontalAdvance(QString(76, QLatin1Char('0'))));

    auto* note1 = Etiquette(this, "Label_Note1",
                            "Les valeurs sont calculées avec la table machine par défaut.");
    auto* note2 = Etiquette(this, "Label_Note2",
                            "La vitesse de début / fin vient des vitesses sans accélération de chaque axe. "
                            "Les champs de la trame (ci-dessous) peuvent être copiés dans un tableur.");
    note1->setWordWrap(true);
    note2->setWordWrap(true);

    auto* tout = new QVBoxLayout(this);
    tout->addLayout(grille);
    tout->addWidget(note1);
    tout->addWidget(note2);
    tout->addWidget(Lbl_Retour);
}

F_Test::~F_Test() = default;

void F_Test::Montrer(QWidget* parent) {
    // Widgets need a QApplication; with a plain core application, or none, the call does nothing.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    F_Test fenetre(parent);
    Execution::Executer(fenetre);
}

void F_Test::DefinirExecution(std::function<void(F_Test&)> execution) { Execution::Definir(std::move(execution)); }

void F_Test::CB_Envoi_Click() {
    // Disabling the button does not stop a direct call to this public method, so the flag also
    // refuses a second move during the first.
    if (occupe_) return;
    // Every box must hold a number; the first that does not is shown.
    QLineEdit* boites[4] = {TB_X, TB_Y, TB_Z, TB_Vitesse};
    double val[4] = {};
    // All four boxes are parsed before anything is stored or displayed, so a bad entry leaves the
    // previous results in place.
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> v = Nombre(boites[i]->text());
        if (!v) {
            QApplication::beep();
            boites[i]->setFocus();
            boites[i]->selectAll();
            return;
        }
        val[i] = *v;
    }

    // The start speed from the default table's speeds without acceleration.
    TableCourante = Module_INI::INI_Lire(QStringLiteral("TableDefaut"), QStringLiteral("KV3308"));
    const QString section = QStringLiteral("table_") + TableCourante;
    double vsa[3];
    // X, Y and Z read keys TB_SAV_12, TB_SAV_13 and TB_SAV_14, with 5.0 as the fallback.
    for (int a = 0; a < 3; ++a)
        vsa[a] = Module_INI::INI_LireSectionValeur(section, QStringLiteral("TB_SAV_%1").arg(12 + a), 5.0);
    const double debut = Module_EssaiSimple::VitesseDebut(val[0], val[1], val[2], vsa[0], vsa[1], vsa[2]);
    // Shown ahead of the card checks, so the start speed is updated even when no move can be sent.
    TB_VDeb->setText(Nombres::TexteSimple(float(debut)));

    FeuilleActive = this;
    if (!CarteTOR8M || !CarteTOR8M->IsAvailable()) {
        ku::MsgBox(QStringLiteral("L'interface n'est pas connectée !"));
        return;
    }
    // No move of no length: there is nothing to send.
    if (val[0] == 0 && val[1] == 0 && val[2] == 0) {
        Lbl_Temps->setText(Nombres::TexteSimple(0.0f));
        Lbl_Retour->clear();
        return;
    }

    // While a job runs the card and its tables are the job's.
    if (DeplacementEnCours || Module_EssaiCarte::EssaiEnCours()) {
        QApplication::beep();
        return;
    }

    occupe_ = true;
    CB_Envoi->setEnabled(false);
    // Kept after the running-job test, because it acts on the card object which that job is using.
    CarteTOR8M->TableVerif();
    Module_EssaiCarte::Essai essai;
    essai.dX = float(val[0]);
    essai.dY = float(val[1]);
    essai.dZ = float(val[2]);
    essai.vitesse = float(val[3]);
    // The callback writes to this window's labels through the captured pointer; reject keeps the
    // window open while occupe_ is set.
    essai.apresEnvoi = [this](const Module_EssaiCarte::ResultatEssai& r) {
        Lbl_Retour->setText(Module_EssaiSimple::ChampsTrame(r.trame));
        Lbl_Temps->setText(Nombres::TexteSimple(r.temps));
    };
    // The pointer is tested again after TableVerif; if it is null, nothing is sent and the button
    // and flag are still restored below.
    if (CarteTOR8M) Module_EssaiCarte::EnvoyerEssai(*CarteTOR8M, essai);
    CB_Envoi->setEnabled(true);
    occupe_ = false;
    // occupe_ has to be false by now, otherwise reject would merely note the request again and the
    // window would stay open.
    if (fermerApres_) {
        fermerApres_ = false;
        reject();
    }
}

// Qt routes both Escape and the title bar's close button here, so this one override covers either
// way of closing.
void F_Test::reject() {
    // Closing during a move halts the card; the window goes once it has.
    if (occupe_) {
        DemandeArret = -1;
        fermerApres_ = true;
        return;
    }
    QDialog::reject();
}
