/*
 * Gathers the points to export into a list of files held in memory, then writes that list and
 * reports the outcome. The button's handler drives it: it asks for a path, checks the extension,
 * settles on one file or one per sequence, has Fichiers build the paths, headers and point lists,
 * and passes them to Ecrire. The functions of Module_Export work on their arguments, while the
 * window supplies the shared drawing, its offset paths and the current file name. The controls
 * must exist before Form_Load, which translates them and centres the saving box.
 */
#include "tools/F_Exporter.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Drawing.h"
#include "core/EtatDocument.h"
#include "core/MessageErreur.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Traduction.h"
#include "core/Utilitaires.h"
#include "platform/geometry/Mekadra.h"
#include "tools/CadreAvancement.h"
#include "tools/ExecutionModale.h"

namespace {

const QString kSection = QStringLiteral("F_Exporter");
using Execution = ExecutionModale<F_Exporter>;

QString T(const char* cle) { return Module_INI::Traduction(kSection, QLatin1String(cle)); }

void Message(const QString& texte, ku::MsgIcon icone = ku::MsgIcon::None) {
    ku::MsgBox(texte, ku::MsgButtons::Ok, icone, QStringLiteral("KU-DVK"));
}

}  // namespace

namespace Module_Export {

// The size is the span between the extreme points, not the distance from the origin: X running
// from 10 to 110 gives 100.00. Without points both sizes stay 0.
QString Entete(const QString& chemin, const std::vector<PointTrace>& points) {
    float largeur = 0, hauteur = 0;
    if (!points.empty()) {
        // The bounds start from the first point; starting from 0 would stretch a drawing that lies
        // wholly on one side of the origin.
        float x0 = points[0].X, x1 = x0, y0 = points[0].Y, y1 = y0;
        for (size_t i = 1; i < points.size(); ++i) {
            const PointTrace& p = points[i];
            if (p.X < x0) x0 = p.X;
            if (p.X > x1) x1 = p.X;
            if (p.Y < y0) y0 = p.Y;
            if (p.Y > y1) y1 = p.Y;
        }
        largeur = x1 - x0;
        hauteur = y1 - y0;
    }
    const QString motif = QStringLiteral("0.00");
    const QString texte = Module1::NomFichier(chemin) + QStringLiteral(" - X=") +
                          Nombres::Format(largeur, motif, QLocale()) + QStringLiteral(" - Y=") +
                          Nombres::Format(hauteur, motif, QLocale());
    // The last argument cuts as well as pads, and the sizes come last, so they go first: a name of
    // 255 characters plus the five of " - X=" already fills the 260.
    return texte.leftJustified(LONGUEUR_ENTETE, QLatin1Char(' '), true);
}

QString EnteteSequence(int numero) { return QLatin1Char('#') + Nombres::Format(numero, QStringLiteral("000")); }

QString NomSequence(const QString& chemin, int numero) {
    QString base = Module1::SansExtension(chemin);
    // No base means no extension was found: the number is added to the whole path without a dot,
    // so "aile" becomes "aile001".
    if (base.isEmpty()) return chemin + Nombres::Format(numero, QStringLiteral("000"));
    base.chop(1);  // the dot before the extension gives way to the number
    return base + Nombres::Format(numero, QStringLiteral("000")) + QLatin1Char('.') + Module1::Extension(chemin);
}

// Each entry owns a copy of its points, so the result no longer depends on the drawing or the
// offset records once it is built.
std::vector<Fichier> Fichiers(const QString& chemin, bool decale, bool parSequence,
                              const std::vector<PointTrace>& dessin, int32_t nbPoints,
                              const std::vector<SequenceDecalee>& decalages) {
    std::vector<Fichier> fichiers;
    // The count and the vector are separate values: a negative count gives 0 and one above the
    // vector's size is cut to it, which keeps the iterators below in range.
    const size_t n = size_t(std::clamp<int64_t>(nbPoints, 0, int64_t(dessin.size())));
    auto ajouter = [&](std::vector<PointTrace> points) {
        if (points.empty()) return;  // nothing to write, and no number used
        Fichier f;
        if (parSequence) {
            // The number comes from the files already kept, so empty records leave no gap: three
            // records with an empty second one give 001 and 002.
            const int numero = int(fichiers.size()) + 1;
            f.chemin = NomSequence(chemin, numero);
            f.entete = EnteteSequence(numero);
        } else {
            f.chemin = chemin;
            f.entete = Entete(chemin, points);
        }
        f.points = std::move(points);
        fichiers.push_back(std::move(f));
    };
    if (!parSequence) {
        std::vector<PointTrace> tous;
        if (decale) {
            size_t total = 0;
            for (const SequenceDecalee& s : decalages) total += s.Points.size();
            tous.reserve(total);
            for (const SequenceDecalee& s : decalages) tous.insert(tous.end(), s.Points.begin(), s.Points.end());
        } else {
            tous.assign(dessin.begin(), dessin.begin() + ptrdiff_t(n));
        }
        ajouter(std::move(tous));
    } else if (decale) {
        for (const SequenceDecalee& s : decalages) ajouter(s.Points);
    } else {
        size_t debut = 0;
        // The loop goes one step past the last point to close the last run; testing i < n first
        // keeps that step from reading outside. Codes 1, 1, 2 give the points [0, 2) at i = 2 and
        // [2, 3) at i = 3. Only neighbours are compared, so codes 1, 2, 1 give three files.
        for (size_t i = 1; i <= n; ++i) {
            if (i < n && dessin[i].CodeSequence == dessin[debut].CodeSequence) continue;
            ajouter(std::vector<PointTrace>(dessin.begin() + ptrdiff_t(debut), dessin.begin() + ptrdiff_t(i)));
            debut = i;
        }
    }
    return fichiers;
}

// On failure, ecrits is also the index of the file that failed, which the caller uses to name it.
// Files written before it are left in place.
Resultat Ecrire(const std::vector<Fichier>& fichiers) {
    Resultat r;
    for (const Fichier& f : fichiers) {
        const int32_t code = Mekadra::EcrireFichier(f.points, f.chemin, f.entete, &r.raison);
        if (code < 0) {
            r.erreur = code;
            break;
        }
        ++r.ecrits;
    }
    return r;
}

}  // namespace Module_Export

F_Exporter::F_Exporter(QWidget* parent) : QDialog(parent) {
    CreerControles();
    Form_Load();
}

void F_Exporter::CreerControles() {
    setObjectName(QStringLiteral("F_Exporter"));
    setProperty(Module1::PROP_TAG, QStringLiteral("1"));
    setWindowTitle(QStringLiteral("Exportation"));
    setModal(true);

    auto cadre = [this](const char* nom, const char* cle, const char* texte) {
        auto* g = new QGroupBox(QString::fromUtf8(texte), this);
        g->setObjectName(QLatin1String(nom));
        g->setProperty(Module1::PROP_TAG, QLatin1String(cle));
        return g;
    };
    auto option = [](QGroupBox* g, const QString& nom, const char* cle, const char* texte) {
        // The box is the parent of its options, and Qt makes radio buttons of one parent
        // exclusive: format and trace are therefore chosen independently.
        auto* o = new QRadioButton(QString::fromUtf8(texte), g);
        o->setObjectName(nom);
        o->setProperty(Module1::PROP_TAG, QLatin1String(cle));
        g->layout()->addWidget(o);
        return o;
    };
    Frame_Format = cadre("Frame_Format", "10", "Format");
    // The layout must come before the options, because the lambda adds each button to g->layout(),
    // which is null until then.
    new QVBoxLayout(Frame_Format);
    Option1[0] = option(Frame_Format, QStringLiteral("Option1_0"), "11", "DAT (fichier de coordonnées)");
    Option1[1] = option(Frame_Format, QStringLiteral("Option1_1"), "12", "DXF (Fichier d'échange AutoCad)");
    Option1[0]->setChecked(true);
    Frame_Decal = cadre("Frame_Decal", "16", "Tracé");
    new QVBoxLayout(Frame_Decal);
    Option2[0] = option(Frame_Decal, QStringLiteral("Option2_0"), "17", "Origine");
    Option2[1] = option(Frame_Decal, QStringLiteral("Option2_1"), "18", "Décalé");
    Option2[0]->setChecked(true);

    Btn_Gener_Fichier = new QPushButton(QStringLiteral("Générer le fichier"), this);
    Btn_Gener_Fichier->setObjectName(QStringLiteral("Btn_Gener_Fichier"));
    Btn_Gener_Fichier->setProperty(Module1::PROP_TAG, QStringLiteral("14"));
    Btn_Gener_Fichier->setDefault(true);

    // The saving box sits over the middle of the window while the files are written.
    const CadreAvancement avancement = CreerCadreAvancement(this, QStringLiteral("15"), 10);
    // The box is not added to the layouts below: it floats over them, and CentrerAvancement gives
    // it its size and place.
    Frame_Avancement = avancement.cadre;
    ProgressBar_Avancement = avancement.barre;

    Timer_Avancement = new QTimer(this);
    Timer_Avancement->setObjectName(QStringLiteral("Timer_Avancement"));
    Timer_Avancement->setInterval(200);

    auto* options = new QHBoxLayout;
    options->addWidget(Frame_Format);
    options->addWidget(Frame_Decal);
    auto* bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(Btn_Gener_Fichier);
    auto* tout = new QVBoxLayout(this);
    tout->addLayout(options);
    tout->addLayout(bas);
    setMinimumWidth(460);

    connect(Btn_Gener_Fichier, &QPushButton::clicked, this, &F_Exporter::Btn_Gener_Fichier_Click);
    connect(Timer_Avancement, &QTimer::timeout, this, &F_Exporter::Timer_Avancement_Timer);
}

void F_Exporter::Form_Load() {
    // Translation comes first because the box's height is taken from its size hint, which can
    // depend on the texts.
    Module1::Traduire(this);
    CentrerAvancement();
}

void F_Exporter::CentrerAvancement() {
    // Two thirds of the window's width, but at least 240: a window 460 wide gives a box of 306
    // with its left edge at 77.
    Frame_Avancement->resize(std::max(240, width() * 2 / 3), Frame_Avancement->sizeHint().height());
    Frame_Avancement->move((width() - Frame_Avancement->width()) / 2, (height() - Frame_Avancement->height()) / 2);
}

void F_Exporter::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    CentrerAvancement();
}

// The window is a local object and is destroyed on return, so a function set through
// DefinirExecution must not keep the reference it receives.
void F_Exporter::Montrer(QWidget* parent) {
    F_Exporter fenetre(parent);
    Execution::Executer(fenetre);
}

void F_Exporter::DefinirExecution(std::function<void(F_Exporter&)> execution) {
    Execution::Definir(std::move(execution));
}

// The bar climbs to its maximum and starts again at 0. It shows activity, not the share of files
// written.
void F_Exporter::Timer_Avancement_Timer() {
    if (CompteurAvancement < ProgressBar_Avancement->maximum()) ++CompteurAvancement;
    else CompteurAvancement = 0;
    ProgressBar_Avancement->setValue(CompteurAvancement);
}

void F_Exporter::Avancement(bool actif) {
    if (actif) {
        CentrerAvancement();
        // The box overlaps its sibling widgets, so it has to be raised above them to be seen.
        Frame_Avancement->raise();
        Frame_Avancement->show();
        Timer_Avancement->start();
        // The writes do not yield: the box is painted before they start.
        if (isVisible()) Frame_Avancement->repaint();
    } else {
        Timer_Avancement->stop();
        Frame_Avancement->hide();
    }
}

void F_Exporter::Btn_Gener_Fichier_Click() {
    const QString extension = Option1[1]->isChecked() ? QStringLiteral("dxf") : QStringLiteral("dat");
    // SansExtension keeps the final dot, so adding the extension completes the name: "aile." and
    // "dxf" give "aile.dxf". A current file without an extension gets its dot on the next line,
    // and a blank one leads to no proposed name.
    QString propose = Module1::SansExtension(FichierCourant);
    if (propose.isEmpty() && !FichierCourant.trimmed().isEmpty()) propose = FichierCourant + QLatin1Char('.');
    chemin_ = Module1::DialogueEnregistrer(this, Module1::Repertoire(FichierCourant), extension,
                                           propose.isEmpty() ? QString() : propose + extension);
    if (chemin_.isEmpty()) return;  // the dialog has said so itself

    // From here on the extension of the chosen path decides, not the format option, which served
    // only for the proposal. Typing ".dat" with DXF ticked therefore goes on as DAT.
    const QString type = Module1::Extension(chemin_).toUpper();
    if (type != QLatin1String("DXF") && type != QLatin1String("DAT")) {
        Message(T("lib001"), ku::MsgIcon::Critical);
        return;
    }

    bool parSequence = false;
    // The question depends on the number of offset records, even when the drawing itself is
    // exported. A DXF, or fewer than two records, goes into a single file.
    if (TraceDecale.size() >= 2 && type == QLatin1String("DAT")) {
        if (ku::MsgBox(T("lib003"), ku::MsgButtons::OkCancel, ku::MsgIcon::None, QStringLiteral("KU-DVK")) !=
            ku::MsgResult::Ok)
            return;
        parSequence = true;
    }

    const bool decale = Option2[1]->isChecked();
    const std::vector<Module_Export::Fichier> fichiers =
        Module_Export::Fichiers(chemin_, decale, parSequence, TraceInitial, NbPoints, TraceDecale);
    // Leaving here also guarantees that front() and back() exist for the final report.
    if (fichiers.empty()) {
        Message(T(decale ? "lib008" : "lib009"), ku::MsgIcon::Warning);
        return;
    }

    Avancement(true);
    const Module_Export::Resultat r = Module_Export::Ecrire(fichiers);
    if (r.erreur != 0) {
        // The report never claims a file that was not written.
        const Module_Export::Fichier& echec = fichiers[size_t(r.ecrits)];
        QString texte = T("lib007") + QLatin1Char('\n') + QDir::toNativeSeparators(echec.chemin) + QLatin1Char('\n') +
                        Mekadra::MessageErreur(r.erreur, type);
        if (r.raison != 0) texte += QStringLiteral(" (") + Module1::RaisonEcriture(r.raison) + QLatin1Char(')');
        if (r.ecrits > 0)
            texte += QLatin1Char('\n') + T("lib010") + QLatin1Char(' ') + QString::number(r.ecrits);
        Message(texte, ku::MsgIcon::Critical);
        // The box is hidden after the message on both ways out, so it stays visible behind the
        // report.
        Avancement(false);
        return;
    }
    if (parSequence) {
        Message(T("lib004") + QLatin1Char('\n') + QDir::toNativeSeparators(fichiers.front().chemin) + QLatin1Char('\n') +
                T("lib005") + QLatin1Char('\n') + QDir::toNativeSeparators(fichiers.back().chemin) + QLatin1Char('\n') +
                T("lib006"));
    } else {
        Message(T("lib002") + QLatin1Char('\n') + QDir::toNativeSeparators(chemin_));
    }
    Avancement(false);
    // Set only after every file has been written, and before accept() ends the dialog, so the
    // caller can rely on it afterwards.
    exporte_ = true;
    accept();
}
