#pragma once
// Opens every window of the program in the current language and lists what
// it would show untranslated: a key missing from a .trad file shows up as the
// raw key ("tt4", "lib002", "&Ouvrir..." in English...), an empty one as "___".
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

#include "core/Annulation.h"
#include "core/Dossiers.h"
#include "core/DrawingFixture.h"
#include "core/EtatDocument.h"
#include "core/ModuleINI.h"
#include "core/Traduction.h"
#include "machine/F_ChangtTable.h"
#include "machine/F_ParamMachine.h"
#include "machine/F_PasPerdus.h"
#include "machine/F_PilMan.h"
#include "machine/FabriqueCarte.h"
#include "machining/F_Fraisage.h"
#include "machining/F_Gcode.h"
#include "main_window/F_Representation.h"
#include "support/Messages.h"
#include "tools/F_About.h"
#include "tools/F_Todo.h"
#include "tools/F_BD.h"
#include "tools/F_Dimension.h"
#include "tools/F_Exporter.h"
#include "tools/F_Nettoyage.h"
#include "tools/F_ParamAppli.h"
#include "tools/F_Texte.h"
#include "tools/F_Vinyl.h"

namespace kutest {

// Walks one translated window and lists what it would show untranslated.
class Controle {
public:
    QStringList manques;
    QStringList vides;  // windows where no key at all was found: the walk missed them

    void Fenetre(QWidget* w) {
        section_ = w->objectName();
        cles_ = 0;
        QSet<QObject*> vus;
        QList<QObject*> objets{w};
        for (QObject* o : w->findChildren<QObject*>()) objets.append(o);
        // Actions and menus need not be children of the window.
        for (int i = 0; i < objets.size(); ++i) {
            QObject* o = objets[i];
            if (vus.contains(o)) continue;
            vus.insert(o);
            if (auto* x = qobject_cast<QWidget*>(o))
                for (QAction* a : x->actions()) objets.append(a);
            if (auto* a = qobject_cast<QAction*>(o))
                if (a->menu()) objets.append(a->menu());
        }
        for (QObject* o : vus) Objet(o, o == w);
        if (cles_ == 0) vides.append(section_);
        if (qEnvironmentVariableIsSet("KU_TRAD_DETAIL")) qInfo("%s: %d keys", qPrintable(section_), cles_);
    }

private:
    QString section_;
    int cles_ = 0;

    void Manque(const QObject* o, const QString& cle, const char* role) {
        const QString m = QStringLiteral("[%1] %2=  (%3 %4)").arg(section_, cle, QLatin1String(role), o->objectName());
        if (!manques.contains(m)) manques.append(m);
    }
    bool Present(const QString& cle) {
        ++cles_;
        return Module_INI::Traduction(section_, cle) != cle;
    }
    void Cle(const QObject* o, const QString& cle, const char* role) {
        if (!Present(cle)) Manque(o, cle, role);
    }
    // A text shown to the user: never the empty-key mark nor something shaped like a key.
    void Visible(const QObject* o, const QString& texte, const char* role) {
        static const QRegularExpression forme(
            QStringLiteral("^(lib\\d+\\w*|tt\\w*\\d\\w*|LV\\d+_\\d+|mnu_\\w+|Tag\\w*)$"));
        if (texte.contains(QLatin1String("___")) || forme.match(texte).hasMatch())
            manques.append(QStringLiteral("[%1] shown \"%2\"  (%3 %4)").arg(section_, texte, QLatin1String(role),
                                                                          o->objectName()));
    }

    void Objet(QObject* o, bool fenetre) {
        const QVariant vTag = o->property(Module1::PROP_TAG);
        const QVariant vBulle = o->property(Module1::PROP_TOOLTIP);
        const QString tag = vTag.toString(), bulle = vBulle.toString();
        const bool aTag = vTag.isValid() && tag != QLatin1String("0");
        const bool aBulle = vBulle.isValid() && bulle != QLatin1String("0");

        if (auto* a = qobject_cast<QAction*>(o)) {
            if (aTag) Cle(o, tag, "menu entry");
            bool barre = false;
            for (QObject* p : a->associatedObjects()) barre = barre || qobject_cast<QToolBar*>(p);
            if (aBulle && barre) Cle(o, QStringLiteral("tt") + bulle, "toolbar tooltip");
            if (!a->isSeparator()) {
                Visible(o, a->text(), "menu entry");
                if (barre) Visible(o, a->toolTip(), "toolbar tooltip");
            }
            return;
        }
        if (auto* m = qobject_cast<QMenu*>(o)) {
            if (aTag) Cle(o, tag, "menu");
            Visible(o, m->title(), "menu");
            return;
        }
        auto* w = qobject_cast<QWidget*>(o);
        if (!w) return;

        if (fenetre) {
            if (aTag) Cle(o, tag, "window title");
            Visible(o, w->windowTitle(), "window title");
        } else if (auto* onglets = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; aTag && i < onglets->count(); ++i)
                Cle(o, tag + QLatin1Char('_') + QString::number(i), "tab");
            for (int i = 0; i < onglets->count(); ++i) Visible(o, onglets->tabText(i), "tab");
        } else if (qobject_cast<QComboBox*>(w) || qobject_cast<QListWidget*>(w)) {
            if (aTag && !Present(tag + QStringLiteral("_0")) && !Present(tag + QStringLiteral("_1")))
                Manque(o, tag + QStringLiteral("_1"), "list item");
        } else if (aTag) {
            Cle(o, tag, "caption");
        }
        if (aBulle) Cle(o, bulle, "tooltip");
        for (const QString& c : w->property(Module1::PROP_COLONNES).toStringList()) Cle(o, c, "column header");

        Visible(o, w->toolTip(), "tooltip");
        if (auto* l = qobject_cast<QLabel*>(w)) Visible(o, l->text(), "caption");
        if (auto* b = qobject_cast<QAbstractButton*>(w)) Visible(o, b->text(), "caption");
        if (auto* g = qobject_cast<QGroupBox*>(w)) Visible(o, g->title(), "caption");
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i) Visible(o, c->itemText(i), "list item");
        if (auto* l = qobject_cast<QListWidget*>(w))
            for (int i = 0; i < l->count(); ++i) Visible(o, l->item(i)->text(), "list item");
        if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model())
            for (int i = 0; i < v->model()->columnCount(); ++i)
                Visible(o, v->model()->headerData(i, Qt::Horizontal).toString(), "column header");
    }
};

// Most windows load (and translate) themselves on creation; translating once
// more covers those that wait to be shown.
inline void VerifierFenetre(Controle& c, QWidget* w) {
    Module1::Traduire(w);
    c.Fenetre(w);
}

// A window that needs nothing from its caller, made, checked and closed.
template <class F>
void VerifierNeuve(Controle& c) {
    F f;
    VerifierFenetre(c, &f);
}

// Every window, in the language Langue holds; the main window closes at the
// end, answering No to its question.
inline void VerifierToutesLesFenetres(Controle& c, MessageRecorder& messages) {
    QPointer<F_Representation> principal = new F_Representation;
    principal->LigneDeCommande.clear();
    principal->Form_Load();
    VerifierFenetre(c, principal);
    {
        F_Texte t(principal.data());
        VerifierFenetre(c, &t);
    }
    {
        F_Vinyl v(principal.data());
        VerifierFenetre(c, &v);
    }
    {
        F_ChangtTable f;
        f.Form_Load();
        VerifierFenetre(c, &f);
    }
    {
        F_ParamMachine reglages;
        VerifierFenetre(c, &reglages);
        F_PasPerdus p(reglages);
        VerifierFenetre(c, &p);
    }
    for (auto verifier : {VerifierNeuve<F_PilMan>, VerifierNeuve<F_Fraisage>, VerifierNeuve<F_Gcode>,
                          VerifierNeuve<F_Dimension>, VerifierNeuve<F_Nettoyage>, VerifierNeuve<F_About>,
                          VerifierNeuve<F_Todo>, VerifierNeuve<F_ParamAppli>, VerifierNeuve<F_Exporter>,
                          VerifierNeuve<F_BD>})
        verifier(c);

    messages.answer(ku::MsgResult::No);
    principal->close();
    delete principal.data();
}

// A private program folder and a blank drawing for a walk over every window;
// the language and Qt's own texts go back to French after it.
class FenetresEnLangue : public ::testing::Test {
protected:
    QTemporaryDir home;
    MessageRecorder messages;

    void SetUp() override {
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("TMPDIR", QFile::encodeName(home.path()));
        QFile::remove(Dossiers::FichierIni());
        ContexteProjet.clear();
        FichierCourant.clear();
        Modifie = 0;
        Dessin({});
        Module_Annulation::Purger();
    }
    void TearDown() override {
        Langue = QStringLiteral("fr");
        Module1::ChargerTraductionsQt();
        Module_Carte::LibererCarte();
        Module_Annulation::Purger();
        ContexteProjet.clear();
        FichierCourant.clear();
    }
};

}  // namespace kutest
