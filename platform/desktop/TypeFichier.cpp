/*
 * Builds the desktop entry, the MIME description and the icons in memory, and writes each one only
 * if the file on disk differs. InstallerTypeFichier() leads: it derives all names from the
 * application name, so that the entry, the type and the icon files refer to one another, and
 * collects the paths really written. That list then decides whether the desktop's cache tools are
 * started. The default program is set last, in a list shared with other programs, where an
 * existing choice wins.
 */
#include "platform/desktop/TypeFichier.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "platform/desktop/Icones.h"
#include "platform/fichiers/Ecriture.h"

namespace Bureau {
namespace {

// The ampersand goes first: replaced later, it would also change the ones that the other
// replacements bring in, and "<" would end as "&amp;lt;".
QString Xml(QString s) {
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    s.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return s;
}

// A desktop-entry string value on one line.
QString Valeur(QString s) {
    // Backslashes first, or those added by the next three replacements would be doubled too.
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    s.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    s.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return s;
}

QString NomBase(const QString& application) { return application.toLower(); }

// Writes `contenu` at `chemin` unless it already holds exactly that.
bool EcrireSiChange(const QString& chemin, const QByteArray& contenu) {
    // False means either unchanged or not written, so a failed write is not reported as a written
    // path. A file that cannot be read counts as different.
    QFile existant(chemin);
    if (existant.open(QIODevice::ReadOnly) && existant.readAll() == contenu) return false;
    existant.close();
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    return Fichiers::Ecrire(chemin, contenu);
}

QByteArray Png(const QImage& img) {
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// Adds "type=entree.desktop" to [Default Applications] of mimeapps.list unless
// the user already chose a program for the type.
bool DefinirParDefaut(const QString& fichier, const QString& type, const QString& entree) {
    // A list that exists but cannot be read is left alone: going on with an empty text would
    // replace all the user's associations by ours.
    QFile f(fichier);
    QByteArray texte;
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) return false;
        texte = f.readAll();
        f.close();
    }
    // A final newline leaves an empty last element. It is dropped here, and the newline is put
    // back when the lines are joined.
    QList<QByteArray> lignes = texte.split('\n');
    if (!lignes.isEmpty() && lignes.last().isEmpty()) lignes.removeLast();
    const QByteArray cle = type.toUtf8();
    // `section` is the index of the header, -1 until found; `fin` is the index just past the
    // section's last line, either the next header or the end of the file.
    int section = -1, fin = lignes.size();
    for (int i = 0; i < lignes.size(); ++i) {
        const QByteArray l = lignes[i].trimmed();
        if (l.startsWith('[')) {
            if (section >= 0) {
                fin = i;
                break;
            }
            if (l == "[Default Applications]") section = i;
        } else if (section >= 0) {
            const int eg = l.indexOf('=');
            if (eg > 0 && l.left(eg).trimmed() == cle) return false;  // the user's choice stays
        }
    }
    const QByteArray ligne = cle + '=' + entree.toUtf8();
    // No such section yet: it is added at the end, after a blank line unless the file is empty or
    // already ends with one.
    if (section < 0) {
        if (!lignes.isEmpty() && !lignes.last().trimmed().isEmpty()) lignes.append(QByteArray());
        lignes.append("[Default Applications]");
        lignes.append(ligne);
    } else {
        // Steps back over the blank lines that close the section, so the new line joins its
        // entries. With the header at 0, one entry at 1, a blank at 2 and the next header at 3,
        // `fin` is 3 and the line goes in at 2.
        int pos = fin;
        while (pos > section + 1 && lignes[pos - 1].trimmed().isEmpty()) --pos;
        lignes.insert(pos, ligne);
    }
    return EcrireSiChange(fichier, lignes.join('\n') + '\n');
}

}  // namespace

// A variable that is set but empty is treated like one that is not set.
EmplacementsBureau EmplacementsBureau::DeLEnvironnement() {
    EmplacementsBureau e;
    e.donnees = qEnvironmentVariable("XDG_DATA_HOME");
    if (e.donnees.isEmpty()) e.donnees = QDir::homePath() + QStringLiteral("/.local/share");
    e.config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (e.config.isEmpty()) e.config = QDir::homePath() + QStringLiteral("/.config");
    return e;
}

QString TypeMime(const QString& application) { return QStringLiteral("application/x-") + NomBase(application); }

QString LigneExec(const QString& executable) {
    // Quoted argument rules of the desktop-entry Exec key: inside double
    // quotes, " ` $ and \ take a backslash; % is doubled everywhere. The
    // whole key is then a string value, whose own escapes double the
    // backslashes once more.
    QString q;
    // A folder named a$b becomes a\$b here and a\\$b after Valeur(); a single backslash ends as
    // four. The %f added at the end stays single, as it is the field code the desktop replaces by
    // the file's path.
    for (QChar c : executable) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            q += QLatin1Char('\\');
        if (c == QLatin1Char('%')) q += QLatin1Char('%');
        q += c;
    }
    return Valeur(QLatin1Char('"') + q + QStringLiteral("\" %f"));
}

// For KU-DVK, `base` is "ku-dvk", the type "application/x-ku-dvk" and its icon
// "application-x-ku-dvk", the slash being impossible in a file name. The extension may come with
// or without its dot.
QStringList InstallerTypeFichier(const EmplacementsBureau& ou, const QString& application, const QString& extension,
                                 const QString& description, const QString& executable, bool rafraichir) {
    const QString base = NomBase(application);
    const QString type = TypeMime(application);
    const QString iconeType = QString(type).replace(QLatin1Char('/'), QLatin1Char('-'));
    QString ext = extension;
    if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
    QStringList ecrits;
    auto ecrire = [&](const QString& chemin, const QByteArray& contenu) {
        if (EcrireSiChange(chemin, contenu)) ecrits << chemin;
    };

    const QString entree = base + QStringLiteral(".desktop");
    // The five values go in through a single arg() call. Chained calls would search the text
    // already inserted, where a % in a path or a description could be taken for a place marker.
    const QString bureau = QStringLiteral(
                               "[Desktop Entry]\n"
                               "Type=Application\n"
                               "Version=1.0\n"
                               "Name=%1\n"
                               "Comment=%2\n"
                               "Exec=%3\n"
                               "Icon=%4\n"
                               "Terminal=false\n"
                               "MimeType=%5;\n"
                               "Categories=Graphics;Engineering;\n")
                               .arg(Valeur(application), Valeur(description), LigneExec(executable), base, type);
    ecrire(ou.donnees + QStringLiteral("/applications/") + entree, bureau.toUtf8());

    // Both the lower-case and the upper-case form of the extension are listed as patterns.
    const QString mime = QStringLiteral(
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                             "  <mime-type type=\"%1\">\n"
                             "    <comment>%2</comment>\n"
                             "    <icon name=\"%3\"/>\n"
                             "    <glob pattern=\"*.%4\"/>\n"
                             "    <glob pattern=\"*.%5\"/>\n"
                             "  </mime-type>\n"
                             "</mime-info>\n")
                             .arg(Xml(type), Xml(description), Xml(iconeType), Xml(ext.toLower()), Xml(ext.toUpper()));
    const QString paquet = ou.donnees + QStringLiteral("/mime/packages/") + base + QStringLiteral(".xml");
    ecrire(paquet, mime.toUtf8());
    // Read before the icons are added, but only the MIME package counts: it alone calls for
    // rebuilding the MIME database.
    const bool mimeChange = ecrits.contains(paquet);

    // The pictures are drawn and encoded on every call, as the comparison with the disk needs
    // their bytes.
    for (int s : {32, 48, 128, 256}) {
        const QString dossier = ou.donnees + QStringLiteral("/icons/hicolor/%1x%1/").arg(s);
        ecrire(dossier + QStringLiteral("apps/") + base + QStringLiteral(".png"), Png(IconeProgramme(s)));
        ecrire(dossier + QStringLiteral("mimetypes/") + iconeType + QStringLiteral(".png"), Png(IconeDocument(s)));
    }

    // Once our line is in the list, later calls find the key and change nothing, so a program the
    // user picks afterwards is kept.
    const QString liste = ou.config + QStringLiteral("/mimeapps.list");
    if (DefinirParDefaut(liste, type, entree)) ecrits << liste;

    if (rafraichir && !ecrits.isEmpty()) {
        // The caches are the desktop's; refreshing them must not hold up start-up.
        const QString majMime = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
        // The tool is given the mime folder, parent of the packages folder written above. A tool
        // that is not installed is skipped.
        if (mimeChange && !majMime.isEmpty())
            QProcess::startDetached(majMime, {ou.donnees + QStringLiteral("/mime")});
        const QString majBureau = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
        if (!majBureau.isEmpty()) QProcess::startDetached(majBureau, {ou.donnees + QStringLiteral("/applications")});
    }
    return ecrits;
}

}  // namespace Bureau

namespace Module1 {

void AssocierExtension(const QString& application, const QString& extension, const QString& description,
                       const QString& icone) {
    // On this desktop the icon is drawn by the program and installed under
    // the type's own icon name; `icone` only names it on other systems.
    (void)icone;
    // The path of the running executable goes into the Exec line, so a program that was moved
    // rewrites its entry the next time this runs.
    Bureau::InstallerTypeFichier(Bureau::EmplacementsBureau::DeLEnvironnement(), application, extension, description,
                                 QCoreApplication::applicationFilePath(), true);
}

}  // namespace Module1
