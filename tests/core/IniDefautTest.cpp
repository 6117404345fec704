/*
 * Checks the settings file that CreerIniDefaut writes for a fresh install, both as raw text and
 * through the program's own readers. The system name passed in decides whether a question is put
 * to the user and, with the answer, which values COMBO_SAV_0 and OptionLPT get; a MessageRecorder
 * gives the answer and keeps what was shown. The fixture starts each test with no settings file
 * and a blank project context, because CreerIniDefaut refuses to replace a file and INI_Lire would
 * consult an open project first.
 */
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/Dossiers.h"
#include "core/ModuleINI.h"
#include "core/Reglages.h"
#include "platform/ini/Cp1252.h"
#include "platform/ini/ProfilPrive.h"
#include "support/Messages.h"

using namespace Module_INI;

namespace {

// A file that cannot be opened gives an empty string, so a missing file fails the comparison that
// follows instead of stopping the test here.
QString Contenu() {
    QFile q(Dossiers::FichierIni());
    return q.open(QIODevice::ReadOnly) ? Cp1252::Decoder(q.readAll()) : QString();
}

class IniDefautTest : public ::testing::Test {
protected:
    void SetUp() override {
        QFile::remove(Dossiers::FichierIni());
        ContexteProjet.clear();
    }
};

TEST_F(IniDefautTest, QuestionAndAnswers) {
    // Only the WinXP rows expect a question. Cancel gives COMBO_SAV_0=1 with OptionLPT=0, while OK
    // gives the same 0 and 20 that the other systems get unasked; their reponseOk has no effect.
    struct { const char* os; bool reponseOk; int questions; const char* interface; const char* lpt; } cas[] = {
        {"WinXP", false, 1, "COMBO_SAV_0=1\r\n", "OptionLPT=0\r\n"},
        {"WinXP", true, 1, "COMBO_SAV_0=0\r\n", "OptionLPT=20\r\n"},
        {"Seven", false, 0, "COMBO_SAV_0=0\r\n", "OptionLPT=20\r\n"},
        {"Vista", false, 0, "COMBO_SAV_0=0\r\n", "OptionLPT=20\r\n"},
        {"Linux", false, 0, "COMBO_SAV_0=0\r\n", "OptionLPT=20\r\n"},
    };
    for (auto& c : cas) {
        // Each row needs the file gone, or CreerIniDefaut would return false from the second row
        // on.
        QFile::remove(Dossiers::FichierIni());
        kutest::MessageRecorder messages;
        // The answer has to be set before the call, since the question is put and answered inside
        // CreerIniDefaut.
        messages.answer(c.reponseOk ? ku::MsgResult::Ok : ku::MsgResult::Cancel);
        EXPECT_TRUE(CreerIniDefaut(QString::fromLatin1(c.os)));
        // ASSERT rather than EXPECT: shown()[0] below must not be read from an empty list.
        ASSERT_EQ(int(messages.shown().size()), c.questions) << c.os;
        if (c.questions) {
            EXPECT_EQ(messages.shown()[0].buttons, ku::MsgButtons::OkCancel);
            EXPECT_EQ(messages.shown()[0].text, Traduction(QStringLiteral("erreurs"), QStringLiteral("401")) + QLatin1Char('\n') +
                                                    Traduction(QStringLiteral("erreurs"), QStringLiteral("402")));
            EXPECT_EQ(messages.shown()[0].title, QStringLiteral("KU-DVK"));
        }
        const QString t = Contenu();
        EXPECT_TRUE(t.contains(QString::fromLatin1(c.interface))) << c.os;
        EXPECT_TRUE(t.contains(QString::fromLatin1(c.lpt))) << c.os;
    }
}

TEST_F(IniDefautTest, ContentAndWhatTheProgramReadsFromIt) {
    kutest::MessageRecorder messages;
    ASSERT_TRUE(CreerIniDefaut(QStringLiteral("Seven")));
    const QString t = Contenu();
    const QString dossier = Dossiers::Programme();
    // One arg call fills all three %1 places with the program folder. The blanks around "=" in the
    // F_Representation lines are part of the expected text.
    EXPECT_TRUE(t.startsWith(QStringLiteral("[KU-DVK]\r\nTableDefaut=KU-DVK\r\nMatDefaut=Dépron 3 mm\r\nDebugTOR8M=Faux\r\n"
                                            "MRUFiles1=%1/Cercle.dxf\r\nMRUFiles2=%1/Carre.dxf\r\nMRUFiles3=%1/Octogone.dxf\r\n"
                                            "F_Representation_Left = 1860\r\nF_Representation_Top = 1035\r\n"
                                            "F_Representation_Width = 18750\r\nF_Representation_Height = 13560\r\n"
                                            "[table_KU-DVK]\r\nCOMBO_SAV_0=0\r\nCOMBO_SAV_1=2\r\n")
                                 .arg(dossier)));
    EXPECT_TRUE(t.endsWith(QStringLiteral("Combo_Table=KU-DVK\r\nOptionLPT=20\r\n\r\n")));
    EXPECT_FALSE(t.contains(QLatin1Char('\n') + QStringLiteral(" ")));
    const QString ini = Dossiers::FichierIni();
    const QString s = QStringLiteral("table_KU-DVK");
    struct { const char* cle; const char* valeur; } cles[] = {
        {"Combo_SAV_11", "5"}, {"Combo_SAV_14", "1"}, {"CB_SAV_1", "1"}, {"CB_SAV_13", "0"}, {"CB_SAV_110", "0"},
        {"TB_SAV_6", "3.6"}, {"TB_SAV_18", "1000"}, {"TB_SAV_20", "2"}, {"TB_SAV_25", "600"}, {"TB_SAV_30", "30"},
        {"Sld_SAV_0", "5"},
        // Keys the machine settings window shows, with the value it shows.
        {"CB_SAV_12", "0"}, {"CB_SAV_14", "0"}, {"CB_SAV_15", "0"}, {"CB_SAV_16", "0"}, {"CB_SAV_17", "1"},
        {"TB_SAV_31", "30"}, {"TB_SAV_32", "30"}, {"Option_SAV_0", "0"}, {"Option_SAV_1", "0"},
    };
    for (auto& c : cles)
        EXPECT_EQ(ProfilPrive::Lire(ini, s, QString::fromLatin1(c.cle), QStringLiteral("<absent>")),
                  QString::fromLatin1(c.valeur))
            << c.cle;
    // The total, 73 entries, catches a key added or lost that the lookups above do not name.
    EXPECT_EQ(ProfilPrive::Entrees(ini, s).size(), 1 + 14 + 4 + 6 + 10 + 33 + 1 + 2 + 2);

    // The table name is given without the "table_" that begins its section name.
    Module1::LireTable(QStringLiteral("KU-DVK"));
    EXPECT_EQ(PWMAuto, 0);  // a fresh install does not switch the spindle on by itself
    EXPECT_EQ(ClavierActif, -1);
    EXPECT_EQ(PasParTourX, 200);
    EXPECT_EQ(PasParTourZ, 200);
    EXPECT_EQ(VitesseMaxY, 15.0f);
    EXPECT_EQ(CourseX, 1000.0);
    EXPECT_EQ(CourseY, 500.0);
    EXPECT_EQ(INI_Lire(QStringLiteral("F_Representation_Width"), QString()), QStringLiteral("18750"));
}

TEST_F(IniDefautTest, AProgramFolderInAnyScriptGivesWholePaths) {
    const QByteArray avant = qgetenv("KU_DVK_HOME");
    QTemporaryDir dir;
    // Code page 1252 has none of these characters, and the last name also needs a surrogate pair
    // in a QString.
    for (const char* nom : {"чертежи", "σχέδια", "图纸", "😀"}) {
        // Each name leads to a different program folder, so no settings file has to be removed
        // between passes.
        const QString dossier = dir.filePath(QString::fromUtf8(nom));
        qputenv("KU_DVK_HOME", QFile::encodeName(dossier));
        kutest::MessageRecorder messages;
        ASSERT_TRUE(CreerIniDefaut(QStringLiteral("Linux"))) << nom;
        EXPECT_EQ(INI_Lire(QStringLiteral("MRUFiles1"), QString()), dossier + QStringLiteral("/Cercle.dxf")) << nom;
        EXPECT_EQ(INI_Lire(QStringLiteral("MRUFiles3"), QString()), dossier + QStringLiteral("/Octogone.dxf")) << nom;
    }
    qputenv("KU_DVK_HOME", avant);
}

TEST_F(IniDefautTest, NeverOverwritesAnExistingFile) {
    INI_Ecrire(QStringLiteral("A"), QStringLiteral("1"));
    kutest::MessageRecorder messages;
    // WinXP is the name that would bring up the question, so the empty message list shows that the
    // existing file is noticed before anything is asked.
    EXPECT_FALSE(CreerIniDefaut(QStringLiteral("WinXP")));
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(Contenu(), QStringLiteral("[KU-DVK]\r\nA=1\r\n"));
}

}  // namespace
