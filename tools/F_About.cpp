/*
 * Builds the about box in code, loads its texts, and gathers a plain-text report on the running
 * program. The constructor creates the controls with their translation keys first, then translates
 * them and adds the version, so the window is complete before it is shown. Montrer runs it through
 * the shared modal runner, which a test can replace. The system button only reads the report and
 * shows it, leaving the box open; OK closes it.
 */
#include "tools/F_About.h"

#include <QDir>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QVBoxLayout>

#include "core/Dossiers.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Version.h"
#include "core/Traduction.h"
#include "platform/desktop/Icones.h"
#include "platform/geometry/Mekadra.h"
#include "tools/ExecutionModale.h"

namespace {
const QString kSection = QStringLiteral("F_About");
using Execution = ExecutionModale<F_About>;

QString T(const char* cle) { return Module_INI::Traduction(kSection, QLatin1String(cle)); }
// An empty path becomes "-", so its line in the report still shows a value.
QString Natif(const QString& chemin) { return chemin.isEmpty() ? QStringLiteral("-") : QDir::toNativeSeparators(chemin); }
}  // namespace

namespace Module_About {

QString TexteVersion() {
    const Module1::VersionLogiciel& v = Module1::VERSION_PROGRAMME;
    return QStringLiteral("%1.%2.%3").arg(v.majeur).arg(v.mineur).arg(v.revision);
}

// Each call reads the values afresh, so the report follows the current language, folders and
// screen. Lines appear in the order of the calls to ligne.
QString InfosSysteme() {
    QStringList l;
    auto ligne = [&](const char* cle, const QString& valeur) { l << T(cle) + QStringLiteral(" : ") + valeur; };
    ligne("lib010", QStringLiteral("KU-DVK ") + TexteVersion());
    ligne("lib011", QSysInfo::prettyProductName());
    ligne("lib012", QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion());
    ligne("lib013", QSysInfo::currentCpuArchitecture());
    // qVersion gives the Qt library loaded at run time, which can differ from the one the program
    // was built with.
    ligne("lib014", QString::fromLatin1(qVersion()));
    ligne("lib015", QString::number(Mekadra::Version()));
    ligne("lib016", Langue + QStringLiteral(" (") + Natif(Module1::FichierTraduction()) + QLatin1Char(')'));
    ligne("lib017", Natif(Dossiers::Programme()));
    ligne("lib018", Natif(Dossiers::FichierIni()));
    ligne("lib019", Natif(Dossiers::Temporaire()));
    // With no screen there is no primary screen, and the line is left out. The size is in Qt's
    // device-independent pixels, so on a scaled display it can be smaller than the physical
    // resolution.
    if (const QScreen* e = QGuiApplication::primaryScreen()) {
        ligne("lib020", QStringLiteral("%1 x %2, %3 dpi")
                            .arg(e->size().width())
                            .arg(e->size().height())
                            .arg(qRound(e->logicalDotsPerInch())));
    }
    return l.join(QLatin1Char('\n'));
}

}  // namespace Module_About

F_About::F_About(QWidget* parent) : QDialog(parent) {
    CreerControles();
    Form_Load();
}

void F_About::CreerControles() {
    setObjectName(QStringLiteral("F_About"));
    setProperty(Module1::PROP_TAG, QStringLiteral("1"));
    setWindowTitle(QStringLiteral("À propos de KU-DVK"));
    setModal(true);

    // A null key leaves the translation tag unset; the numbered labels use this because their key
    // is computed just after.
    auto etiquette = [](QWidget* parent, const QString& nom, const char* cle) {
        auto* l = new QLabel(parent);
        l->setObjectName(nom);
        if (cle) l->setProperty(Module1::PROP_TAG, QLatin1String(cle));
        l->setWordWrap(true);
        return l;
    };
    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPixmap(QPixmap::fromImage(Bureau::IconeProgramme(64)));
    picIcon->setFixedSize(64, 64);

    lblTitle = etiquette(this, QStringLiteral("lblTitle"), "2");
    // The title is sized from the label's own font, so it follows the user's setting: 10 points
    // give 18.
    QFont grand = lblTitle->font();
    grand.setPointSizeF(grand.pointSizeF() * 1.8);
    grand.setBold(true);
    lblTitle->setFont(grand);
    lblVersion = etiquette(this, QStringLiteral("lblVersion"), "3");
    lblVersion->setText(QStringLiteral("Version"));
    lblDescription = etiquette(this, QStringLiteral("lblDescription"), "4");

    Frame1 = new QGroupBox(QStringLiteral("Traductions"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setProperty(Module1::PROP_TAG, QStringLiteral("12"));
    auto* credits = new QVBoxLayout(Frame1);
    // Label4 to Label8 take the keys 13 to 17; Label6, for instance, gets 13 + 6 - 4 = 15.
    for (int i = 4; i <= 8; ++i) {
        Label[size_t(i)] = etiquette(Frame1, QStringLiteral("Label%1").arg(i), nullptr);
        Label[size_t(i)]->setProperty(Module1::PROP_TAG, QString::number(13 + i - 4));
        credits->addWidget(Label[size_t(i)]);
    }
    // Label1 to Label3 take the keys 7 to 9. They belong to the window, not to Frame1, and slot 0
    // of the array stays null.
    for (int i = 1; i <= 3; ++i) {
        Label[size_t(i)] = etiquette(this, QStringLiteral("Label%1").arg(i), nullptr);
        Label[size_t(i)]->setProperty(Module1::PROP_TAG, QString::number(6 + i));
    }
    lblDisclaimer = etiquette(this, QStringLiteral("lblDisclaimer"), "6");

    for (int i = 0; i < 2; ++i) {
        auto* ligne = new QFrame(this);
        ligne->setObjectName(QStringLiteral("Line1_%1").arg(i));
        ligne->setFrameShape(QFrame::HLine);
        ligne->setFrameShadow(QFrame::Sunken);
        Line1[size_t(i)] = ligne;
    }

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setProperty(Module1::PROP_TAG, QStringLiteral("10"));
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("Infos &système..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setProperty(Module1::PROP_TAG, QStringLiteral("11"));
    // Without this the button would become the default one when focused; this way Enter still
    // presses OK.
    cmdSysInfo->setAutoDefault(false);

    auto* entete = new QVBoxLayout;
    entete->addWidget(lblTitle);
    entete->addWidget(lblVersion);
    entete->addWidget(lblDescription);
    auto* haut = new QHBoxLayout;
    haut->addWidget(picIcon, 0, Qt::AlignTop);
    haut->addSpacing(12);
    haut->addLayout(entete, 1);

    auto* boutons = new QVBoxLayout;
    boutons->addWidget(cmdOK);
    boutons->addWidget(cmdSysInfo);
    boutons->addStretch();
    auto* bas = new QHBoxLayout;
    bas->addWidget(lblDisclaimer, 1);
    bas->addSpacing(12);
    bas->addLayout(boutons);

    auto* tout = new QVBoxLayout(this);
    tout->addLayout(haut);
    tout->addWidget(Line1[0]);
    tout->addWidget(Frame1);
    for (int i = 1; i <= 3; ++i) tout->addWidget(Label[size_t(i)]);
    tout->addWidget(Line1[1]);
    tout->addLayout(bas);
    setMinimumWidth(520);

    connect(cmdOK, &QPushButton::clicked, this, &F_About::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &F_About::cmdSysInfo_Click);
}

// Translation comes first: the version number is appended to the translated word, and the title is
// then set to the program's name whatever its key gave.
void F_About::Form_Load() {
    Module1::Traduire(this);
    lblVersion->setText(lblVersion->text() + QLatin1Char(' ') + Module_About::TexteVersion());
    lblTitle->setText(QStringLiteral("KU-DVK"));
}

// The window lives on the stack, so it is destroyed as soon as the run returns; no pointer to it
// may be kept by a test function.
void F_About::Montrer(QWidget* parent) {
    F_About fenetre(parent);
    Execution::Executer(fenetre);
}

// The function is held for the whole F_About type, not for one window, and stays in force for
// later calls to Montrer until it is replaced.
void F_About::DefinirExecution(std::function<void(F_About&)> execution) {
    Execution::Definir(std::move(execution));
}

void F_About::cmdOK_Click() { accept(); }

void F_About::cmdSysInfo_Click() {
    // The program's own account of where and on what it runs; the window stays open.
    ku::MsgBox(Module_About::InfosSysteme(), ku::MsgButtons::Ok, ku::MsgIcon::Information, QStringLiteral("KU-DVK"));
}
