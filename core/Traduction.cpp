/*
 * Replaces the texts of a window with those of the current language, using keys kept in Qt dynamic
 * properties. Traduire binds a Textes to the translation file and to the section named by the
 * window's objectName, sets the title, then hands each descendant object to TraduireControle,
 * which chooses the setter from the widget's type. A key with no text is shown as it stands, and
 * the list code relies on this to find the end of a list. Langue is shared by all the routines and
 * read at each call, so it must be set before ChargerTraductionsQt and Traduire run.
 */
#include "core/Traduction.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTranslator>
#include <QTreeWidget>
#include <QWidget>

#include "core/Dossiers.h"
#include "core/ModuleINI.h"
#include "platform/ini/ProfilPrive.h"

QString Langue = QStringLiteral("fr");

namespace {

// Translations of one section, the file read once for a whole window.
class Textes {
public:
    Textes(const QString& fichier, const QString& section) : lecture_(fichier), section_(section) {}
    QString operator()(const QString& cle) const {
        if (cle.isEmpty()) return QStringLiteral("___");
        // "$$" is the default handed to the reader, so getting it back means the key is absent.
        // The caller then receives the key itself and can detect a missing text by comparing the
        // two.
        const QString t = lecture_.Lire(section_, cle, QStringLiteral("$$"));
        return t.startsWith(QLatin1String("$$")) ? cle : t;
    }

private:
    ProfilPrive::Lecture lecture_;
    QString section_;
};

const char* const kItemsAjoutes = "ku_itemsTraduits";  // [first index, count] of the items a translation added

// An absent property and an empty one both give an empty string; `presente` tells them apart.
QString Propriete(const QObject* o, const char* nom, bool* presente) {
    const QVariant v = o->property(nom);
    *presente = v.isValid();
    return v.toString();
}

// Items Tag_0 (when it has a text), Tag_1, Tag_2, ... up to the first missing one.
QStringList Items(const Textes& t, const QString& tag) {
    // With tag "L" and texts for L_1, L_2 and L_4, the result holds the first two: L_3 comes back
    // as its own key and ends the loop. A text identical to its key would end it as well.
    QStringList r;
    const QString zero = tag + QStringLiteral("_0");
    if (t(zero) != zero) r.append(t(zero));
    for (int n = 1; n < 10000; ++n) {
        const QString cle = tag + QLatin1Char('_') + QString::number(n);
        const QString texte = t(cle);
        if (texte == cle) break;
        r.append(texte);
    }
    return r;
}

// Appends the items, or replaces those that an earlier translation added.
template <typename Liste, typename Inserer, typename Retirer>
void RemplirItems(Liste* l, const QStringList& items, Inserer inserer, Retirer retirer) {
    // Read before any item is removed, since removals can move the current row.
    const int courant = l->currentRow();
    int debut = l->count();
    const QVariantList avant = l->property(kItemsAjoutes).toList();
    if (avant.size() == 2) {
        const int d = avant[0].toInt(), n = avant[1].toInt();
        // The recorded range is used only if it still fits the list. When the list has become too
        // short for it, nothing is removed and the new items go at the end.
        if (d >= 0 && n >= 0 && d + n <= l->count()) {
            // Index d is removed n times because the following items move up after each removal.
            // With two design items and a record of {2, 3}, row 2 goes three times and the new
            // texts start again at 2.
            for (int i = 0; i < n; ++i) retirer(d);
            debut = d;
        }
    }
    for (int i = 0; i < items.size(); ++i) inserer(debut + i, items[i]);
    // Recorded even when no item was added, so that the next translation inserts at the same
    // place.
    l->setProperty(kItemsAjoutes, QVariantList{debut, int(items.size())});
    l->setCurrentRow(courant < l->count() ? courant : -1);  // the selection stays as it was
}

// QComboBox spells currentRow as currentIndex.
struct ComboListe {
    // The adapter lives for one call, so properties are written to the combo itself, where the
    // next translation finds them.
    QComboBox* c;
    int currentRow() const { return c->currentIndex(); }
    void setCurrentRow(int i) { c->setCurrentIndex(i); }
    int count() const { return c->count(); }
    QVariant property(const char* n) const { return c->property(n); }
    void setProperty(const char* n, const QVariant& v) { c->setProperty(n, v); }
};

void TraduireListe(QObject* o, const Textes& t, const QString& tag) {
    const QStringList items = Items(t, tag);
    if (auto* c = qobject_cast<QComboBox*>(o)) {
        // Emptying and refilling changes the current index for a moment; with signals blocked,
        // slots connected to the combo do not take this for a choice by the user.
        const QSignalBlocker bloque(c);
        ComboListe l{c};
        RemplirItems(&l, items, [c](int i, const QString& s) { c->insertItem(i, s); },
                     [c](int i) { c->removeItem(i); });
    } else if (auto* w = qobject_cast<QListWidget*>(o)) {
        const QSignalBlocker bloque(w);
        // takeItem gives up ownership of the item, hence the delete in the second callback.
        RemplirItems(w, items, [w](int i, const QString& s) { w->insertItem(i, s); },
                     [w](int i) { delete w->takeItem(i); });
    }
}

void TraduireControle(QObject* o, const Textes& t) {
    bool aTag = false, aBulle = false;
    QString tag = Propriete(o, Module1::PROP_TAG, &aTag);
    const QString bulle = Propriete(o, Module1::PROP_TOOLTIP, &aBulle);

    // Menu entries: their design caption is their key. An entry named "mnu..."
    // without a Tag keeps its design text as key, so that the next translation
    // still finds it.
    if (auto* a = qobject_cast<QAction*>(o)) {
        if (!aTag && a->objectName().startsWith(QLatin1String("mnu")) && !a->text().isEmpty()) {
            tag = a->text();
            aTag = true;
            a->setProperty(Module1::PROP_TAG, tag);
        }
        if (aTag && tag != QLatin1String("0")) a->setText(t(tag));
        return;
    }
    // QMenu and QToolBar are widgets too, so they must be handled before the general QWidget
    // branch below.
    if (auto* m = qobject_cast<QMenu*>(o)) {
        if (!aTag && m->objectName().startsWith(QLatin1String("mnu")) && !m->title().isEmpty()) {
            tag = m->title();
            aTag = true;
            m->setProperty(Module1::PROP_TAG, tag);
        }
        if (aTag && tag != QLatin1String("0")) m->setTitle(t(tag));
        return;
    }
    if (auto* bo = qobject_cast<QToolBar*>(o)) {
        for (QAction* a : bo->actions()) {
            // A property "Open" looks up "ttOpen". The actions are taken from the bar, whichever
            // object owns them.
            const QString cle = a->property(Module1::PROP_TOOLTIP).toString();
            if (!cle.isEmpty()) a->setToolTip(t(QStringLiteral("tt") + cle));
        }
        return;
    }
    // Only the bar itself is left out; Traduire visits its child widgets separately.
    if (qobject_cast<QStatusBar*>(o)) return;

    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return;
    if (auto* arbre = qobject_cast<QTreeWidget*>(w)) {
        // Headers depend on their own property, so they are handled before the return for widgets
        // without Tag or tooltip key. Surplus keys or columns are ignored.
        const QStringList cles = w->property(Module1::PROP_COLONNES).toStringList();
        for (int i = 0; i < cles.size() && i < arbre->columnCount(); ++i) arbre->headerItem()->setText(i, t(cles[i]));
    } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
        const QStringList cles = w->property(Module1::PROP_COLONNES).toStringList();
        for (int i = 0; i < cles.size() && i < table->columnCount(); ++i) {
            // A header item that was never set is null; the table takes ownership of the one
            // created here.
            if (!table->horizontalHeaderItem(i)) table->setHorizontalHeaderItem(i, new QTableWidgetItem);
            table->horizontalHeaderItem(i)->setText(t(cles[i]));
        }
    }
    if (!aTag && !aBulle) return;
    const bool passer = tag == QLatin1String("0") && bulle == QLatin1String("0");
    if (!passer) {
        if (auto* onglets = qobject_cast<QTabWidget*>(w)) {
            // Tag "T" on a widget with two tabs reads T_0 and T_1. The return below means that a
            // tab widget's tooltip is left alone.
            if (aTag)
                for (int i = 0; i < onglets->count(); ++i)
                    onglets->setTabText(i, t(tag + QLatin1Char('_') + QString::number(i)));
            return;
        }
        if (aTag && tag != QLatin1String("0")) {
            if (qobject_cast<QComboBox*>(w) || qobject_cast<QListWidget*>(w)) TraduireListe(w, t, tag);
            else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(t(tag));
            else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(t(tag));
            else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(t(tag));
        }
        if (aBulle && bulle != QLatin1String("0")) w->setToolTip(t(bulle));
    }
    if (aBulle && bulle == QLatin1String("0")) w->setToolTip(QString());
}

}  // namespace

namespace Module1 {

namespace {

QString FichierDe(const QString& code) {
    // The code comes from the settings: only letters make a file name.
    if (code.isEmpty()) return QString();
    // isLetter also accepts accented and non-Latin letters, so the second test narrows the code to
    // ASCII. "fr" passes, while "../x" or "f1" gives an empty name.
    for (QChar c : code)
        if (!c.isLetter() || c.unicode() > 127) return QString();
    return Dossiers::Donnee(QStringLiteral("KU-DVK") + code + QStringLiteral(".trad"));
}

}  // namespace

QString FichierTraduction() {
    const QString f = FichierDe(Langue);
    return f.isEmpty() ? FichierDe(QStringLiteral("en")) : f;
}

QString LangueDisponible(const QString& code) {
    // "en" is returned without checking that its own file exists.
    return FichierDe(code).isEmpty() ? QStringLiteral("en") : code;
}

void ChargerTraductionsQt() {
    // Remembers the installed translator between calls. It is removed before another is loaded, so
    // two languages are never installed together, and switching to "en" leaves Qt with its
    // built-in texts.
    static QTranslator* courant = nullptr;
    auto* app = QCoreApplication::instance();
    if (!app) return;
    if (courant) {
        QCoreApplication::removeTranslator(courant);
        delete courant;
        courant = nullptr;
    }
    const QString code = LangueDisponible(Langue);
    if (code == QLatin1String("en")) return;  // Qt's own texts are English
    // The application is the parent, but a translator that fails to load or install is deleted at
    // once and `courant` stays null.
    auto* t = new QTranslator(app);
    // "qt_<code>" gathers the translations of every Qt module the program uses.
    if (t->load(QStringLiteral("qt_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(t))
        courant = t;
    else
        delete t;
}

void Traduire(QWidget* fenetre) {
    if (!fenetre) return;
    const QString fichier = FichierTraduction();
    const Textes t(fichier, fenetre->objectName());
    // findChildren does not return the window itself, so its title is handled here.
    const QVariant titre = fenetre->property(PROP_TAG);
    if (titre.isValid() && titre.toString() != QLatin1String("0")) fenetre->setWindowTitle(t(titre.toString()));
    for (QObject* o : fenetre->findChildren<QObject*>()) TraduireControle(o, t);
}

}  // namespace Module1

namespace Module_INI {

// Same fallback as Textes, for a single text of any section. The file is looked up at each call,
// so a change of Langue takes effect at the next message.
QString Traduction(const QString& section, const QString& cle) {
    if (cle.isEmpty()) return QStringLiteral("___");
    const QString fichier = Module1::FichierTraduction();
    if (fichier.isEmpty()) return cle;
    const QString t = ProfilPrive::Lire(fichier, section, cle, QStringLiteral("$$"));
    return t.startsWith(QLatin1String("$$")) ? cle : t;
}

}  // namespace Module_INI
