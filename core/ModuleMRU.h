#pragma once
// The recent-files list at the end of the File menu. Its entries are the main
// window's actions named "mnu_MRU_0" to "mnu_MRU_8" (entry 0 the most
// recent): each holds its full path in data() (the menu text shows it with "&"
// doubled) and is visible when offered. The list is stored in the settings
// keys "MRUFiles1" to "MRUFiles9", never in a project.
//
// The logic works on a plain array (ListeMRU) so that it is tested without a
// window; the window functions read the actions, apply it and write them back.
#include <QString>
#include <array>
#include <cstdint>

class QWidget;

extern int32_t NbFichiersMRU;  // entries counted in the list, from index 0

namespace Module_MRU {

inline constexpr int NB_ENTREES = 9;

struct EntreeMRU {
    QString Caption;
    bool Visible = false;
};
using ListeMRU = std::array<EntreeMRU, NB_ENTREES>;

// Logic on the array (NbFichiersMRU is the count).
void Charger(ListeMRU& l);
void Ajouter(ListeMRU& l, const QString& chemin);
void Retirer(ListeMRU& l, const QString& chemin);
void Dedoublonner(ListeMRU& l);
void Enregistrer(const ListeMRU& l);

// The same on the window's actions. MRU_Charger creates the missing entries
// 1 to 8 after entry 0, in entry 0's menu.
void MRU_Charger(QWidget* fenetre);
void MRU_Ajouter(const QString& chemin, QWidget* fenetre);
void MRU_Retirer(const QString& chemin, QWidget* fenetre);
void MRU_Dedoublonner(QWidget* fenetre);
void MRU_Enregistrer(QWidget* fenetre);

}  // namespace Module_MRU
