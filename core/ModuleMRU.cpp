/*
 * Keeps the list of recent paths, carried from call to call by the window's actions and by the
 * shared count NbFichiersMRU. MRU_Charger has to run first: it makes the actions and fills them
 * from the settings. Later changes read the actions into a ListeMRU, work on that array and write
 * it back, and MRU_Enregistrer stores the entries that are visible.
 */
#include "core/ModuleMRU.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <algorithm>

#include "core/ModuleINI.h"
#include "core/Reglages.h"
#include "core/Traduction.h"

int32_t NbFichiersMRU = 0;

namespace Module_MRU {
namespace {

QString Cle(int i) { return QStringLiteral("MRUFiles") + QString::number(i + 1); }
QString NomAction(int i) { return QStringLiteral("mnu_MRU_") + QString::number(i); }

// The count never leaves the array, whatever gMaxMRU holds.
int Plafond() { return std::clamp<int32_t>(gMaxMRU, 0, NB_ENTREES); }

QAction* Action(QWidget* fenetre, int i) { return fenetre ? fenetre->findChild<QAction*>(NomAction(i)) : nullptr; }

// A missing action or a null window leaves blank hidden entries, so indexes keep matching the
// action numbers.
ListeMRU LireActions(QWidget* fenetre) {
    ListeMRU l;
    for (int i = 0; i < NB_ENTREES; ++i)
        if (QAction* a = Action(fenetre, i)) l[i] = {a->data().toString(), a->isVisible()};
    return l;
}

void EcrireActions(QWidget* fenetre, const ListeMRU& l) {
    for (int i = 0; i < NB_ENTREES; ++i) {
        QAction* a = Action(fenetre, i);
        if (!a) continue;
        a->setData(l[i].Caption);
        // Doubled on a copy, because a menu takes a single "&" as a shortcut marker; data() keeps
        // the true path for LireActions.
        QString texte = l[i].Caption;
        a->setText(texte.replace(QLatin1Char('&'), QStringLiteral("&&")));
        a->setVisible(l[i].Visible);
    }
}

}  // namespace

void Charger(ListeMRU& l) {
    Module_INI::ContexteSuspendu hors;
    // Declared after hors and so destroyed first: the group ends while the project context is
    // still blank.
    Module_INI::LotIni lot;
    NbFichiersMRU = 0;
    // Stored entries are taken in order; a gap left by a hand edit closes up.
    for (int i = 0; i < NB_ENTREES; ++i) l[i] = EntreeMRU{};
    for (int i = 0; i < NB_ENTREES; ++i) {
        const QString v = Module_INI::INI_LireChemin(Cle(i), QString());
        if (v.isEmpty()) continue;
        // Paths past gMaxMRU are counted but hidden: with gMaxMRU 4 and six stored paths the count
        // is 6, and a save then deletes the keys of the last two.
        l[NbFichiersMRU] = {v, NbFichiersMRU < gMaxMRU};
        ++NbFichiersMRU;
    }
    if (NbFichiersMRU >= 1) Dedoublonner(l);
}

// The match is exact, letter case included, and the last one found is removed; an unknown path
// changes nothing.
void Retirer(ListeMRU& l, const QString& chemin) {
    const int n = std::clamp<int32_t>(NbFichiersMRU, 0, NB_ENTREES);
    int k = -1;
    for (int i = 0; i < n; ++i)
        if (l[i].Caption == chemin) k = i;
    if (k < 0) return;
    // Only captions move up. Visible belongs to the position, so the shown entries stay at the
    // front.
    for (int j = k; j < n - 1; ++j) l[j].Caption = l[j + 1].Caption;
    l[n - 1] = EntreeMRU{};
    NbFichiersMRU = n - 1;
}

// Removing the path first turns a repeat into a move to the top: with gMaxMRU 4, adding C to A B C
// D gives A B D, then C A B D. Adding E gives E A B C, and D slides to index 4, outside the count.
void Ajouter(ListeMRU& l, const QString& chemin) {
    Retirer(l, chemin);
    for (int i = NB_ENTREES - 1; i >= 1; --i) l[i].Caption = l[i - 1].Caption;
    l[0].Caption = chemin;
    if (NbFichiersMRU < Plafond()) ++NbFichiersMRU;
    Dedoublonner(l);
    for (int i = 0; i < NbFichiersMRU && i < NB_ENTREES; ++i) l[i].Visible = i < gMaxMRU;
}

// Closes gaps only: two counted entries with the same path both stay.
void Dedoublonner(ListeMRU& l) {
    NbFichiersMRU = std::clamp<int32_t>(NbFichiersMRU, 0, NB_ENTREES);
    // Counted entries without a path are taken out, the others move up.
    for (int i = 0; i < NbFichiersMRU;) {
        if (!l[i].Caption.isEmpty()) {
            ++i;
            continue;
        }
        // i does not advance after a removal, since the entry moved into its place may be blank
        // too.
        for (int j = i; j < NbFichiersMRU - 1; ++j) l[j].Caption = l[j + 1].Caption;
        l[NbFichiersMRU - 1] = EntreeMRU{};
        --NbFichiersMRU;
    }
}

void Enregistrer(const ListeMRU& l) {
    Module_INI::ContexteSuspendu hors;
    Module_INI::LotIni lot;
    for (int i = 0; i < NB_ENTREES; ++i) {
        if (l[i].Visible && !l[i].Caption.isEmpty())
            Module_INI::INI_EcrireChemin(Cle(i), l[i].Caption);
        else
            Module_INI::INI_Supprimer(Cle(i));
    }
}

void MRU_Charger(QWidget* fenetre) {
    if (!fenetre) return;
    QAction* precedente = Action(fenetre, 0);
    if (!precedente) {
        precedente = new QAction(fenetre);
        precedente->setObjectName(NomAction(0));
        precedente->setProperty(Module1::PROP_TAG, QStringLiteral("0"));
        precedente->setVisible(false);
    }
    QMenu* menu = nullptr;
    // Without a menu holding entry 0, menu ends null and the new actions are created outside any
    // menu.
    for (QObject* o : precedente->associatedObjects())
        if ((menu = qobject_cast<QMenu*>(o))) break;
    for (int i = 1; i < NB_ENTREES; ++i) {
        QAction* a = Action(fenetre, i);
        if (!a) {
            a = new QAction(fenetre);
            a->setObjectName(NomAction(i));
            // Its caption is a path: a translation of the window leaves it alone.
            a->setProperty(Module1::PROP_TAG, QStringLiteral("0"));
            a->setVisible(false);
            if (menu) {
                const auto actions = menu->actions();
                const int p = actions.indexOf(precedente);
                // A null position makes insertAction append, which covers precedente being last in
                // the menu or absent from it.
                menu->insertAction(p >= 0 && p + 1 < actions.size() ? actions[p + 1] : nullptr, a);
            }
        }
        precedente = a;
    }
    ListeMRU l;
    Charger(l);
    EcrireActions(fenetre, l);
}

void MRU_Ajouter(const QString& chemin, QWidget* fenetre) {
    ListeMRU l = LireActions(fenetre);
    Ajouter(l, chemin);
    EcrireActions(fenetre, l);
}

void MRU_Retirer(const QString& chemin, QWidget* fenetre) {
    ListeMRU l = LireActions(fenetre);
    Retirer(l, chemin);
    EcrireActions(fenetre, l);
}

void MRU_Dedoublonner(QWidget* fenetre) {
    ListeMRU l = LireActions(fenetre);
    Dedoublonner(l);
    EcrireActions(fenetre, l);
}

// Needs the actions made by MRU_Charger: a missing one reads as hidden, and its key is removed.
void MRU_Enregistrer(QWidget* fenetre) { Enregistrer(LireActions(fenetre)); }

}  // namespace Module_MRU
