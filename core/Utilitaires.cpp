/*
 * Groups the helpers for paths, numeric input, file dialogs, status-bar panels and fonts. The path
 * functions all rest on DernierSeparateur. Both dialog functions fill a DemandeFichier and pass it
 * to Demander, which calls the installed handler or, without one, Qt's dialog. In a numeric field
 * the event filter first stops pastes through Collage, then submits the typed character to
 * FiltreNumerique, whose verdict depends on the globals SeparateurDecimal and
 * CaracteresNumeriques.
 */
#include "core/Utilitaires.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRawFont>
#include <QStandardPaths>
#include <QStatusBar>
#include <QWidget>

#include "core/MessageService.h"
#include "core/ModuleINI.h"

QString SeparateurDecimal = QStringLiteral(".");
// Backspace is in the set so that a caller passing its code straight to FiltreNumerique gets it
// back unchanged.
QString CaracteresNumeriques = QStringLiteral("0123456789-.,\b");

namespace Module1 {
namespace {

// Gives -1 only when neither separator occurs, so adding 1 is always the start of the file name.
// For "C:\a/b.txt" it gives 4, and the name starts at 5.
int DernierSeparateur(const QString& chemin) {
    return std::max(chemin.lastIndexOf(QLatin1Char('/')), chemin.lastIndexOf(QLatin1Char('\\')));
}

QString Erreurs(const char* cle) { return Module_INI::Traduction(QStringLiteral("erreurs"), QLatin1String(cle)); }

// Being a local static, the handler is built on first use; the reference lets
// SetDialogueFichierHandler replace it.
DialogueFichierHandler& Handler() {
    static DialogueFichierHandler h;
    return h;
}

QString DialogueReel(const DemandeFichier& d) {
    // Qt's own dialog: its name filters match in any letter case.
    QFileDialog dlg(d.proprietaire, d.titre, d.dossier, d.filtreQt);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    if (d.enregistrer) {
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        // Qt's option is the negative one, hence the inversion.
        dlg.setOption(QFileDialog::DontConfirmOverwrite, !d.confirmerEcrasement);
        if (!d.nomPropose.isEmpty()) dlg.selectFile(d.nomPropose);
    } else {
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::AnyFile);  // the callers test whether it exists
    }
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
    return dlg.selectedFiles().first();
}

// An empty result means cancel for either source, and a name made of blanks becomes empty too.
QString Demander(const DemandeFichier& d) { return (Handler() ? Handler()(d) : DialogueReel(d)).trimmed(); }

QString Bureau() { return DossierSpecial(16); }

}  // namespace

QString Repertoire(const QString& chemin) {
    const int p = DernierSeparateur(chemin);
    return p < 0 ? QString() : chemin.left(p + 1);
}

QString NomFichier(const QString& chemin) { return chemin.mid(DernierSeparateur(chemin) + 1); }

QString Extension(const QString& chemin) {
    const QString nom = NomFichier(chemin);
    const int point = nom.lastIndexOf(QLatin1Char('.'));
    // The test is <= 0 so that ".profile" has no extension; "x.tar.gz" gives "gz" and "a." gives
    // an empty string.
    return point <= 0 ? QString() : nom.mid(point + 1);
}

QString SansExtension(const QString& chemin) {
    const int debutNom = DernierSeparateur(chemin) + 1;
    // The position is relative to the file name, so debutNom is added back. "/a.b/c.txt" has its
    // name at 5 and the dot at 1, which keeps 7 characters: "/a.b/c.". Unlike in Extension, a
    // leading dot counts.
    const int point = chemin.mid(debutNom).lastIndexOf(QLatin1Char('.'));
    return point < 0 ? QString() : chemin.left(debutNom + point + 1);
}

bool FichierExiste(const QString& chemin) {
    if (chemin.isEmpty()) return false;
    QFileInfo fi(chemin);
    return fi.exists() && !fi.isDir();
}

bool FormChargee(const QString& nom) {
    const QString n = nom.trimmed();
    // Hidden windows are in this list as well, so a window that exists but is not shown counts as
    // loaded.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == n) return true;
    return false;
}

QString DossierSpecial(int numero) {
    QStandardPaths::StandardLocation lieu;
    switch (numero) {
        case 0:
        case 16: lieu = QStandardPaths::DesktopLocation; break;
        case 5: lieu = QStandardPaths::DocumentsLocation; break;
        default: return QString();
    }
    return QStandardPaths::writableLocation(lieu);
}

int FiltreNumerique(int& codeTouche, const QString& texte) {
    if (codeTouche == '.' || codeTouche == ',') {
        // Callers must test the returned value, not codeTouche. With separator "," and text "1,2",
        // typing "." returns 0 and leaves codeTouche at "."; with text "12" both become ",".
        if (!SeparateurDecimal.isEmpty() && texte.contains(SeparateurDecimal)) return 0;
        if (!SeparateurDecimal.isEmpty()) codeTouche = SeparateurDecimal.at(0).unicode();
    }
    // The range is checked before the narrowing to 16 bits, which would otherwise turn 0x10030
    // into the digit "0".
    if (codeTouche <= 0 || codeTouche > 0xFFFF || !CaracteresNumeriques.contains(QChar(char16_t(codeTouche))))
        codeTouche = 0;
    return codeTouche;
}

namespace {

// True when the event would paste into the field; it is then eaten (the
// context menu is shown without its paste entry).
bool Collage(QObject* objet, QEvent* evenement) {
    auto* champ = qobject_cast<QLineEdit*>(objet);
    if (!champ) return false;
    switch (evenement->type()) {
        case QEvent::KeyPress: return static_cast<QKeyEvent*>(evenement)->matches(QKeySequence::Paste);
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            // The middle button pastes the X11 selection.
            return static_cast<QMouseEvent*>(evenement)->button() == Qt::MiddleButton;
        case QEvent::DragEnter:
        case QEvent::DragMove:
        // Ignoring the event tells the drag source that the field refuses the drop; returning true
        // keeps the field from handling it.
        case QEvent::Drop: evenement->ignore(); return true;
        case QEvent::ContextMenu: {
            QMenu* menu = champ->createStandardContextMenu();
            // popup returns at once, so the menu must outlive this function and deletes itself
            // when closed.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            // Qt names its entries in newer versions only; its caption, in the
            // current language, is the same everywhere.
            for (QAction* a : menu->actions())
                if (a->objectName() == QLatin1String("edit-paste") ||
                    a->text().section(QLatin1Char('\t'), 0, 0) == QLineEdit::tr("&Paste"))
                    menu->removeAction(a);
            menu->popup(static_cast<QContextMenuEvent*>(evenement)->globalPos());
            return true;
        }
        default: return false;
    }
}

class SansCollage : public QObject {
public:
    // The parent is the field, so the filter is destroyed with it.
    explicit SansCollage(QObject* parent) : QObject(parent) {}
    bool eventFilter(QObject* objet, QEvent* evenement) override { return Collage(objet, evenement); }
};

}  // namespace

bool FiltreNumeriqueClavier::eventFilter(QObject* objet, QEvent* evenement) {
    if (Collage(objet, evenement)) return true;
    if (evenement->type() != QEvent::KeyPress) return false;
    auto* e = static_cast<QKeyEvent*>(evenement);
    const QString t = e->text();
    // Character keys only: navigation, Enter, Tab, Backspace and shortcuts pass.
    if (t.size() != 1 || !t.at(0).isPrint() ||
        (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    auto* champ = qobject_cast<QLineEdit*>(objet);
    if (!champ) return false;
    int code = t.at(0).unicode();
    const int original = code;
    // The text that stays once the selection is replaced by the key.
    QString texte = champ->text();
    // With "1,5" fully selected, a typed "," is accepted, because the separator already there is
    // about to be replaced.
    if (champ->hasSelectedText()) texte.remove(champ->selectionStart(), champ->selectedText().size());
    // FiltreNumerique may change `code`. Zero eats the key, an unchanged code lets the field
    // handle the event itself, and a converted one is inserted here and the event eaten, or both
    // characters would appear.
    if (FiltreNumerique(code, texte) == 0) return true;
    if (code == original) return false;
    // insert replaces the selected text, which matches the text that was tested above.
    champ->insert(QString(QChar(char16_t(code))));
    return true;
}

void InstallerFiltreNumerique(QLineEdit* champ) {
    if (champ) champ->installEventFilter(new FiltreNumeriqueClavier(champ));
}

void InterdireCollage(QLineEdit* champ) {
    if (champ) champ->installEventFilter(new SansCollage(champ));
}

DialogueFichierHandler SetDialogueFichierHandler(DialogueFichierHandler h) {
    // The old handler is moved out before the new one is stored, so the caller can put it back
    // later.
    DialogueFichierHandler ancien = std::move(Handler());
    Handler() = std::move(h);
    return ancien;
}

QString FiltreQt(const QString& filtre) {
    const QStringList morceaux = filtre.split(QChar(0));
    QStringList paires;
    // Pieces go in pairs, and a last piece without a partner is dropped. "Data", NUL, "*.DAT;
    // *.PLT", NUL, NUL splits into four pieces: the first pair gives "Data (*.DAT *.PLT)" and the
    // empty second pair is skipped.
    for (int i = 0; i + 1 < morceaux.size(); i += 2) {
        const QString description = morceaux[i].trimmed();
        QStringList motifs;
        for (const QString& m : morceaux[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!m.trimmed().isEmpty()) motifs.append(m.trimmed());
        if (description.isEmpty() && motifs.isEmpty()) continue;
        paires.append(QStringLiteral("%1 (%2)").arg(description, motifs.join(QLatin1Char(' '))));
    }
    return paires.join(QStringLiteral(";;"));
}

QString DialogueFichier(QWidget* proprietaire, const QString& cheminInitial, const QString& filtre, bool enregistrer) {
    DemandeFichier d;
    d.enregistrer = enregistrer;
    d.proprietaire = proprietaire;
    d.titre = Erreurs(enregistrer ? "320" : "321");
    d.filtreQt = FiltreQt(filtre);
    // Trimming serves only the test for blank; a path that is not blank is passed on as received.
    if (cheminInitial.trimmed().isEmpty()) {
        d.dossier = Bureau() + QLatin1Char('/');
    } else {
        d.dossier = cheminInitial;
        if (enregistrer) d.nomPropose = cheminInitial;
    }
    d.confirmerEcrasement = enregistrer;
    return Demander(d);
}

QString DialogueEnregistrer(QWidget* proprietaire, const QString& dossierInitial, const QString& extension,
                            const QString& nomPropose) {
    DemandeFichier d;
    d.enregistrer = true;
    d.proprietaire = proprietaire;
    d.titre = Erreurs("73");
    // `extension` comes without its dot: "DAT" makes the pattern "*.DAT;", and FiltreQt drops the
    // empty pattern after the semicolon.
    d.filtreQt = FiltreQt(Erreurs("72") + QChar(0) + QStringLiteral("*.") + extension + QStringLiteral(";") + QChar(0));
    d.dossier = dossierInitial.trimmed().isEmpty() ? Bureau() + QLatin1Char('/') : dossierInitial;
    d.nomPropose = nomPropose;
    d.confirmerEcrasement = true;
    QString choisi = Demander(d);
    if (choisi.isEmpty()) {
        ku::MsgBox(Erreurs("74"), ku::MsgButtons::Ok, ku::MsgIcon::Information, Erreurs("73"));
        return QString();
    }
    // With extension "DAT", "plan" becomes "plan.DAT" while "plan.txt" is kept as chosen.
    if (Extension(choisi).isEmpty()) choisi += QLatin1Char('.') + extension;
    return choisi;
}

void InsererDansPanneau(QStatusBar* barre, QWidget* controle, int numero) {
    if (!barre || !controle) return;
    for (QWidget* panneau : barre->findChildren<QWidget*>()) {
        // A child without the property reads as 0, which is why panels are numbered from 1. The
        // control is excluded because it may already be inside the bar and cannot be placed in
        // itself.
        if (panneau->property("Panneau").toInt() != numero || panneau == controle) continue;
        auto* disposition = qobject_cast<QHBoxLayout*>(panneau->layout());
        if (!disposition && !panneau->layout()) {
            disposition = new QHBoxLayout(panneau);
            disposition->setContentsMargins(0, 0, 0, 0);
        }
        // A panel that has a layout of another kind is left untouched, and the control stays where
        // it was.
        if (!disposition) return;
        disposition->addWidget(controle);
        // addWidget gives the control a new parent, which hides it in Qt, so it has to be shown
        // again.
        controle->show();
        return;
    }
}

}  // namespace Module1

namespace Module_TTF {

bool EstTrueType(const QString& police, QWidget*) {
    if (police.trimmed().isEmpty()) return false;
    bool trouvee = false;
    // The family must be installed, because Qt silently substitutes another font for an unknown
    // name and the tests below would then describe the substitute.
    for (const QString& f : QFontDatabase::families())
        if (f.compare(police, Qt::CaseInsensitive) == 0) { trouvee = true; break; }
    if (!trouvee) return false;
    QFont font(police);
    font.setPixelSize(16);
    const QRawFont brut = QRawFont::fromFont(font);
    // TrueType outlines live in the "glyf" table.
    if (!brut.isValid() || brut.fontTable("glyf").isEmpty()) return false;
    // The desktop's generic names ("Sans Serif", "Serif", "Monospace") stand
    // for another font file: only a name that is the font's own counts. Qt
    // tells fonts of the same name apart by their foundry ("Name [Foundry]").
    QString propre = police.trimmed();
    // "Foo [Bar]" is cut to "Foo" before the comparison, since the font's own family name does not
    // carry the foundry suffix.
    if (propre.endsWith(QLatin1Char(']'))) {
        const qsizetype crochet = propre.lastIndexOf(QLatin1String(" ["));
        if (crochet > 0) propre.truncate(crochet);
    }
    return brut.familyName().compare(propre, Qt::CaseInsensitive) == 0;
}

}  // namespace Module_TTF
