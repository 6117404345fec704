/*
 * Checks how the program registers its .dvk file type with a Linux desktop: a desktop entry, a
 * MIME description, icons and the default application. Everything goes into data and configuration
 * folders under a temporary directory, so the user's real settings are not touched. The installer
 * returns the paths it wrote, which lets the tests tell a first installation from a repeated one,
 * and the files are then read back and compared.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/desktop/TypeFichier.h"

namespace {

// A file that cannot be opened reads as empty, so a missing file fails the content checks that
// follow.
QByteArray Lire(const QString& p) {
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets a fresh folder. d must stay declared before ou, whose paths are built from it.
struct TypeFichier : ::testing::Test {
    QTemporaryDir d;
    Bureau::EmplacementsBureau ou{d.filePath("data"), d.filePath("config")};
    QStringList Installer(const QString& description = "Projet KU-DVK") {
        // The space in the program's path is deliberate input: it shows whether the Exec line
        // quotes the path.
        return Bureau::InstallerTypeFichier(ou, "KU-DVK", ".dvk", description, "/opt/ku dvk/bin/ku-dvk", false);
    }
};

TEST_F(TypeFichier, InstallsEntryTypeIconsAndDefaultOnce) {
    const QStringList premiers = Installer();
    const QString entree = ou.donnees + "/applications/ku-dvk.desktop";
    const QString mime = ou.donnees + "/mime/packages/ku-dvk.xml";
    EXPECT_TRUE(premiers.contains(entree));
    EXPECT_TRUE(premiers.contains(mime));
    EXPECT_TRUE(premiers.contains(ou.config + "/mimeapps.list"));

    const QByteArray bureau = Lire(entree);
    EXPECT_TRUE(bureau.contains("MimeType=application/x-ku-dvk;"));
    EXPECT_TRUE(bureau.contains("Exec=\"/opt/ku dvk/bin/ku-dvk\" %f\n"));
    EXPECT_TRUE(bureau.contains("Comment=Projet KU-DVK\n"));
    EXPECT_TRUE(bureau.contains("Icon=ku-dvk\n"));
    const QByteArray xml = Lire(mime);
    EXPECT_TRUE(xml.contains("<glob pattern=\"*.dvk\"/>"));
    EXPECT_TRUE(xml.contains("<glob pattern=\"*.DVK\"/>"));
    EXPECT_TRUE(xml.contains("<icon name=\"application-x-ku-dvk\"/>"));
    QImage icone(ou.donnees + "/icons/hicolor/48x48/mimetypes/application-x-ku-dvk.png");
    EXPECT_EQ(icone.size(), QSize(48, 48));
    EXPECT_EQ(QImage(ou.donnees + "/icons/hicolor/256x256/apps/ku-dvk.png").size(), QSize(256, 256));
    EXPECT_TRUE(Lire(ou.config + "/mimeapps.list").contains("application/x-ku-dvk=ku-dvk.desktop"));

    // Every later start finds everything in place and writes nothing.
    EXPECT_TRUE(Installer().isEmpty());
    // A new language changes the description only.
    EXPECT_EQ(Installer("KU-DVK project").size(), 2);
}

TEST_F(TypeFichier, UsersOwnDefaultAndOtherEntriesAreKept) {
    QDir().mkpath(ou.config);
    QFile f(ou.config + "/mimeapps.list");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
            "application/x-ku-dvk=other.desktop\ntext/html=firefox.desktop\n");
    f.close();
    Installer();
    const QByteArray l = Lire(ou.config + "/mimeapps.list");
    EXPECT_TRUE(l.contains("application/x-ku-dvk=other.desktop"));
    // The user's choice also rules out a second line for the same type: the program's own entry
    // must appear nowhere in the file.
    EXPECT_FALSE(l.contains("ku-dvk.desktop"));
    EXPECT_TRUE(l.contains("text/plain=gedit.desktop;"));
}

TEST_F(TypeFichier, DefaultGoesIntoTheExistingSection) {
    QDir().mkpath(ou.config);
    QFile f(ou.config + "/mimeapps.list");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Default Applications]\ntext/html=firefox.desktop\n\n[Added Associations]\nx/y=z.desktop;\n");
    f.close();
    Installer();
    // The whole file is compared, so the new line must stand at the end of its section, before the
    // blank line, with the rest unchanged.
    EXPECT_EQ(Lire(ou.config + "/mimeapps.list"),
              "[Default Applications]\ntext/html=firefox.desktop\napplication/x-ku-dvk=ku-dvk.desktop\n\n"
              "[Added Associations]\nx/y=z.desktop;\n");
}

TEST(LigneExec, ReservedCharactersAreEscaped) {
    EXPECT_EQ(Bureau::LigneExec("/usr/bin/ku-dvk"), "\"/usr/bin/ku-dvk\" %f");
    EXPECT_EQ(Bureau::LigneExec("/a$b/c\"d/100%/e\\f"), "\"/a\\\\$b/c\\\\\"d/100%%/e\\\\\\\\f\" %f");
}

TEST_F(TypeFichier, DescriptionCannotBreakTheFiles) {
    Installer("a\nExec=rm -rf ~ <b>&");
    const QByteArray bureau = Lire(ou.donnees + "/applications/ku-dvk.desktop");
    EXPECT_TRUE(bureau.contains("Comment=a\\nExec=rm -rf ~ <b>&\n"));
    // The line break is written as a backslash and an n, so the text after it stays in the comment
    // and cannot become a second Exec line. The XML may keep the break but must escape <, > and &.
    EXPECT_EQ(bureau.count("\nExec="), 1);
    EXPECT_TRUE(Lire(ou.donnees + "/mime/packages/ku-dvk.xml").contains("<comment>a\nExec=rm -rf ~ &lt;b&gt;&amp;</comment>"));
}

}  // namespace
