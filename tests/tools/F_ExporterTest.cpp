/*
 * Tests the export window F_Exporter and the Module_Export functions beneath it, from header text
 * and file names up to files written on disk and read back. The fixture puts a small drawing and
 * one offset path in global variables and answers the save dialog through a handler that returns
 * `reponse`. A window test sets `reponse`, clicks the generate button through Exporter, then
 * checks what Exporte() returns, whether the window is still visible and which messages were
 * recorded. Globals and the handler outlive a test, so SetUp puts them in a known state and
 * TearDown removes the handler and the drawing.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/Dossiers.h"
#include "core/DrawingFixture.h"
#include "core/EtatDocument.h"
#include "core/MessageErreur.h"
#include "core/ModuleINI.h"
#include "core/Traduction.h"
#include "core/Utilitaires.h"
#include "platform/geometry/Mekadra.h"
#include "support/DisquePlein.h"
#include "support/Fichiers.h"
#include "support/Messages.h"
#include "tools/F_Exporter.h"

namespace {

using Module_Export::Fichiers;

// Builds one offset record. The record carries `code` while its points all get CodeSequence "01",
// so code that tells offset paths apart has to go by the record and not by its points.
SequenceDecalee Decalage(const char* code, std::initializer_list<std::pair<float, float>> pts) {
    SequenceDecalee s;
    s.Code = Code2(code);
    for (auto [x, y] : pts) {
        PointTrace p;
        p.X = x;
        p.Y = y;
        p.CodePoint = CODE_PD;
        p.CodeSequence = Code2("01");
        s.Points.push_back(p);
    }
    return s;
}

class F_ExporterTest : public ::testing::Test {
protected:
    // Keeps adding up through a test, so a test that counts messages clears it between rounds.
    kutest::MessageRecorder messages;
    // Deleted with its contents when the fixture is destroyed, so files exported here need no
    // clean-up of their own.
    QTemporaryDir dossier;
    QString reponse;  // what the save dialog answers
    int dialogues = 0;

    void SetUp() override {
        Langue = QStringLiteral("fr");
        // The default locale outlives a test, and the header test leaves it French. Resetting it
        // here keeps the decimal point in the sizes that other tests compare, such as X=52.00.
        QLocale::setDefault(QLocale::c());
        FichierCourant = dossier.filePath(QStringLiteral("plan.DVK"));
        // Three sequences, 0..50 x 0..30.
        kutest::Dessin({{0, 0, " A"}, {50, 0, " A"}, {50, 30, " A"}, {0, 0, " A"},
                        {10, 10, " B"}, {20, 10, " B"},
                        {5, 5, " C"}, {5, 5, " C"}});
        // One offset path reaching one unit further than the drawing on each side: 52 x 32 against
        // 50 x 30, so a header shows which of the two was measured. With a single path a DAT
        // export asks no question; the test that wants the question adds a second.
        TraceDecale = {Decalage(" A", {{-1, -1}, {51, -1}, {51, 31}, {-1, -1}})};
        // The lambda reads `reponse` when the dialog is asked for, so a test may change it right
        // up to the click.
        Module1::SetDialogueFichierHandler([this](const Module1::DemandeFichier& d) {
            ++dialogues;
            EXPECT_TRUE(d.enregistrer);
            return reponse;
        });
    }
    // The handler captures `this`, so it has to go before the fixture does. The drawing and the
    // offset paths are globals and are emptied for the next test.
    void TearDown() override {
        Module1::SetDialogueFichierHandler(nullptr);
        F_Exporter::DefinirExecution(nullptr);
        FichierCourant.clear();
        TraceDecale.clear();
        kutest::Dessin({});
    }
    QString Chemin(const char* nom) const { return dossier.filePath(QLatin1String(nom)); }
    // Looks the text up in the window's own section, so the expected messages follow the
    // translations and the language chosen in SetUp.
    static QString T(const char* cle) { return Module_INI::Traduction("F_Exporter", QLatin1String(cle)); }
    // Clicks "Générer le fichier" once with these options.
    std::unique_ptr<F_Exporter> Exporter(bool dxf, bool decale) {
        auto f = std::make_unique<F_Exporter>();
        // Shown first, because isVisible() afterwards tells a finished export from a refused one.
        f->show();
        // Index 1 is DXF in Option1 and the offset paths in Option2; index 0 is DAT and the
        // drawing. click() calls the window's handler before it returns, so the caller can check
        // the outcome at once.
        f->Option1[dxf ? 1 : 0]->setChecked(true);
        f->Option2[decale ? 1 : 0]->setChecked(true);
        f->Btn_Gener_Fichier->click();
        return f;
    }
    // Returns LireFichier's result, which the tests compare with the number of points written. The
    // four floats are there for the call and ignored.
    static int32_t Relire(const QString& chemin) {
        std::vector<PointTrace> p;
        float a, b, c, d;
        return Mekadra::LireFichier(p, chemin, a, b, c, d);
    }
    // Trimming drops the padding of a header as well as the line end. A file that cannot be opened
    // gives an empty array, which then fails the caller's comparison.
    static QByteArray PremiereLigne(const QString& chemin) {
        QFile f(chemin);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readLine().trimmed();
    }
};

TEST_F(F_ExporterTest, HeadersAndPerSequenceNames) {
    // The first four points are sequence A, which already spans the whole drawing, 50 x 30.
    std::vector<PointTrace> p(TraceInitial.begin(), TraceInitial.begin() + 4);
    const QString e = Module_Export::Entete(QStringLiteral("/x/y/plan.dat"), p);
    EXPECT_EQ(e.size(), 260);
    EXPECT_EQ(e.trimmed(), QStringLiteral("plan.dat - X=50.00 - Y=30.00"));
    // Sizes use the default locale's separator. The opposite corners p[0] (0,0) and p[2] (50,30)
    // are enough to give the same sizes. The French locale stays in force below, hence 0,00 for
    // the empty list.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    EXPECT_TRUE(Module_Export::Entete(QStringLiteral("a.dat"), {p[0], p[2]}).startsWith("a.dat - X=50,00 - Y=30,00"));
    // A name longer than the header leaves no room for the sizes.
    const QString long_ = QString(300, QLatin1Char('n')) + QStringLiteral(".dat");
    // 304 characters are cut to the header's fixed 260.
    EXPECT_EQ(Module_Export::Entete(long_, p), long_.left(260));
    EXPECT_EQ(Module_Export::Entete(QStringLiteral("vide.dat"), {}).trimmed(), QStringLiteral("vide.dat - X=0,00 - Y=0,00"));

    EXPECT_EQ(Module_Export::EnteteSequence(2), QStringLiteral("#002"));
    EXPECT_EQ(Module_Export::NomSequence(QStringLiteral("C:\\pieces\\aile.DAT"), 1), QStringLiteral("C:\\pieces\\aile001.DAT"));
    // The number takes three digits and goes before the last dot, so plan.v2 with 12 becomes
    // plan.v2012; the dot in the folder name is left alone.
    EXPECT_EQ(Module_Export::NomSequence(QStringLiteral("/a.b/plan.v2.dat"), 12), QStringLiteral("/a.b/plan.v2012.dat"));
}

// The two flags of Fichiers choose the offsets rather than the drawing, then one file per sequence
// rather than a single one. The offset records prepared here hold 4, 0 and 2 points.
TEST_F(F_ExporterTest, WhatEachExportWrites) {
    TraceDecale.push_back(SequenceDecalee{Code2(" B"), {}});  // an offset that failed
    TraceDecale.push_back(Decalage(" C", {{4, 4}, {6, 6}}));
    const QString c = QStringLiteral("/d/plan.DAT");
    // The drawing per sequence: exactly the points of each run.
    auto f = Fichiers(c, false, true, TraceInitial, NbPoints, TraceDecale);
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].chemin, QStringLiteral("/d/plan001.DAT"));
    EXPECT_EQ(f[2].chemin, QStringLiteral("/d/plan003.DAT"));
    EXPECT_EQ(f[1].entete, QStringLiteral("#002"));
    EXPECT_EQ(f[0].points.size(), 4u);
    EXPECT_EQ(f[1].points.size(), 2u);
    EXPECT_EQ(f[2].points.size(), 2u);
    EXPECT_EQ(f[2].points[0].CodeSequence, Code2(" C"));
    // The offsets per sequence: an empty record gives no file and takes no number.
    f = Fichiers(c, true, true, TraceInitial, NbPoints, TraceDecale);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[1].chemin, QStringLiteral("/d/plan002.DAT"));
    EXPECT_EQ(f[1].points[1].X, 6.f);
    // One file of every offset point; its header measures them, not the drawing.
    f = Fichiers(c, true, false, TraceInitial, NbPoints, TraceDecale);
    ASSERT_EQ(f.size(), 1u);
    // 4 + 0 + 2 points. They run from -1 to 51 and from -1 to 31, hence 52 x 32 below; the points
    // of C at 4 and 6 lie inside and change nothing.
    EXPECT_EQ(f[0].points.size(), 6u);
    EXPECT_EQ(f[0].entete.trimmed(), QStringLiteral("plan.DAT - X=52.00 - Y=32.00"));
    // Only the drawing's points count.
    f = Fichiers(c, false, false, TraceInitial, 4, TraceDecale);
    // A count of 4 stops after sequence A, although TraceInitial holds 8 points.
    EXPECT_EQ(f[0].points.size(), 4u);
    // Nothing to write: no file.
    EXPECT_TRUE(Fichiers(c, true, false, TraceInitial, NbPoints, {}).empty());
    EXPECT_TRUE(Fichiers(c, false, true, TraceInitial, 0, TraceDecale).empty());
}

TEST_F(F_ExporterTest, OneFileIsWrittenReportedAndTheWindowCloses) {
    // Points to read back: 8 for the drawing in either format, 4 for the offset path. An extension
    // in capitals is accepted too.
    struct Cas {
        bool dxf, decale;
        const char* nom;
        int32_t points;
    } cas[] = {{false, false, "a.dat", 8}, {true, false, "b.DXF", 8}, {false, true, "c.dat", 4}};
    for (const Cas& c : cas) {
        messages.clear();
        reponse = Chemin(c.nom);
        auto f = Exporter(c.dxf, c.decale);
        EXPECT_TRUE(f->Exporte()) << c.nom;
        EXPECT_FALSE(f->isVisible()) << c.nom;
        EXPECT_FALSE(f->Timer_Avancement->isActive());
        // ASSERT, since the next line reads element 0. A single message means the report alone,
        // with no question before it.
        ASSERT_EQ(messages.shown().size(), 1u) << c.nom;
        EXPECT_EQ(messages.shown()[0].text, T("lib002") + "\n" + QDir::toNativeSeparators(reponse));
        EXPECT_EQ(Relire(reponse), c.points) << c.nom;
    }
    EXPECT_TRUE(PremiereLigne(Chemin("c.dat")).startsWith("c.dat - X=52.00 - Y=32.00"));
    // The dialog proposed the current file's name with the format's extension.
    Module1::SetDialogueFichierHandler([&](const Module1::DemandeFichier& d) {
        EXPECT_EQ(d.nomPropose, dossier.filePath(QStringLiteral("plan.dxf")));
        // Compared as QDir objects, so a trailing slash makes no difference.
        EXPECT_EQ(QDir(d.dossier), QDir(dossier.path()));
        return Chemin("plan.dxf");
    });
    EXPECT_TRUE(Exporter(true, false)->Exporte());
}

TEST_F(F_ExporterTest, SeveralOffsetPathsAskForOneDatFilePerSequence) {
    // The second offset path is what brings up the question for DAT.
    TraceDecale.push_back(Decalage(" B", {{9, 9}, {21, 9}}));
    reponse = Chemin("plan.DAT");
    // DXF: one file, no question.
    reponse = Chemin("tout.dxf");
    EXPECT_TRUE(Exporter(true, true)->Exporte());
    EXPECT_EQ(messages.shown().size(), 1u);

    // DAT: the question, even for the drawing. Cancel writes nothing.
    messages.clear();
    reponse = Chemin("plan.DAT");
    messages.answer(ku::MsgResult::Cancel);
    auto f = Exporter(false, false);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, T("lib003"));
    EXPECT_EQ(messages.shown()[0].buttons, ku::MsgButtons::OkCancel);
    EXPECT_FALSE(f->Exporte());
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(QFile::exists(Chemin("plan001.DAT")));

    // OK: one file per sequence of the drawing, the report naming the first and the last.
    messages.clear();
    // The same window is clicked again, so a cancelled export can be restarted. No answer is set
    // this time: the test counts on the recorder replying OK by default.
    f->Btn_Gener_Fichier->click();
    EXPECT_TRUE(f->Exporte());
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[1].text, T("lib004") + "\n" + QDir::toNativeSeparators(Chemin("plan001.DAT")) + "\n" +
                                            T("lib005") + "\n" + QDir::toNativeSeparators(Chemin("plan003.DAT")) +
                                            "\n" + T("lib006"));
    // The files follow the drawing's three sequences of 4, 2 and 2 points, not the two offset
    // paths. The chosen name plan.DAT serves as a pattern and is not written itself.
    EXPECT_EQ(Relire(Chemin("plan001.DAT")), 4);
    EXPECT_EQ(Relire(Chemin("plan002.DAT")), 2);
    EXPECT_EQ(PremiereLigne(Chemin("plan003.DAT")), QByteArray("#003"));
    EXPECT_FALSE(QFile::exists(Chemin("plan004.DAT")));
    EXPECT_FALSE(QFile::exists(Chemin("plan.DAT")));
}

TEST_F(F_ExporterTest, RefusalsAndFailuresKeepTheWindowOpen) {
    struct Cas {
        const char* reponse;
        bool decale;
        const char* cle;  // message of this window, or of the save dialog
        ku::MsgIcon icone;
    } cas[] = {
        {"", false, nullptr, ku::MsgIcon::Information},             // dialog cancelled
        {"plan.txt", false, "lib001", ku::MsgIcon::Critical},       // not DAT or DXF
        {"absent/plan.dat", false, "lib007", ku::MsgIcon::Critical},  // folder missing: the write fails
    };
    // The failing write has to stay the last case: the checks after the loop read the message it
    // leaves.
    for (const Cas& c : cas) {
        messages.clear();
        reponse = *c.reponse ? Chemin(c.reponse) : QString();
        auto f = Exporter(false, c.decale);
        EXPECT_FALSE(f->Exporte()) << c.reponse;
        EXPECT_TRUE(f->isVisible()) << c.reponse;
        // The progress display has to be put away after a refusal too, since the window stays
        // open.
        EXPECT_FALSE(f->Timer_Avancement->isActive());
        EXPECT_FALSE(f->Frame_Avancement->isVisible());
        ASSERT_EQ(messages.shown().size(), 1u) << c.reponse;
        const ku::Message& m = messages.shown()[0];
        // A prefix is enough, because lib007 is followed by the details checked after the loop.
        if (c.cle) EXPECT_TRUE(m.text.startsWith(T(c.cle))) << c.reponse;
        else EXPECT_EQ(m.text, Module_INI::Traduction("erreurs", "74"));
        EXPECT_EQ(m.icon, c.icone) << c.reponse;
    }
    // The failure names the file, what failed and the system's reason.
    const QString texte = messages.shown()[0].text;
    EXPECT_TRUE(texte.contains(QDir::toNativeSeparators(Chemin("absent/plan.dat"))));
    EXPECT_TRUE(texte.contains(Mekadra::MessageErreur(Mekadra::ERR_ECRITURE, "DAT")));
    EXPECT_TRUE(texte.endsWith(QStringLiteral(" (Dossier introuvable)"))) << texte.toStdString();

    // Offset paths asked for when there are none.
    TraceDecale.clear();
    messages.clear();
    reponse = Chemin("rien.dat");
    auto f = Exporter(false, true);
    EXPECT_FALSE(f->Exporte());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, T("lib008"));
    EXPECT_FALSE(QFile::exists(reponse));
}

TEST_F(F_ExporterTest, ProgressCounterCycles) {
    F_Exporter f;
    EXPECT_FALSE(f.Timer_Avancement->isActive());
    EXPECT_EQ(f.Timer_Avancement->interval(), 200);
    // Starts one step below the maximum and calls the timer's handler by hand, so there is no
    // waiting. The first tick reaches the maximum and the second wraps to 0.
    CompteurAvancement = f.ProgressBar_Avancement->maximum() - 1;
    f.Timer_Avancement_Timer();
    EXPECT_EQ(CompteurAvancement, f.ProgressBar_Avancement->maximum());
    EXPECT_EQ(f.ProgressBar_Avancement->value(), CompteurAvancement);
    f.Timer_Avancement_Timer();
    EXPECT_EQ(CompteurAvancement, 0);
}

TEST_F(F_ExporterTest, AFullDiskLeavesTheOldExportAndSaysWhy) {
    kutest::DisquePlein disque;
    KU_EXIGER_DISQUE(disque);
    for (bool dxf : {false, true}) {
        for (bool existe : {false, true}) {
            reponse = disque.Chemin(dxf ? QStringLiteral("plan.dxf") : QStringLiteral("plan.dat"));
            QFile::remove(reponse);
            const QByteArray ancien(7940, 'a');
            // The old export has to be written before Remplir, while there is still room for it.
            if (existe) kutest::Poser(reponse, ancien);
            disque.Remplir();
            messages.clear();
            auto f = Exporter(dxf, false);
            kutest::DisquePlein::VerifierRefus(messages.shown(), reponse, existe ? ancien : QByteArray(), T("lib007"));
            EXPECT_TRUE(f->isVisible());
            // Space is freed before the next round, which may have to write an old export first.
            disque.Liberer();
            QFile::remove(reponse);
        }
    }
}

}  // namespace

