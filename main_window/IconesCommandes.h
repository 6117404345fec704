#pragma once
// The toolbar's pictures, drawn by the program: one icon per command key.
#include <QIcon>
#include <QString>

namespace Module_Icones {

// Icon of a command key ("mnu_Ouvrir", "mnu_Save", ...); an empty icon for
// an unknown key.
QIcon Icone(const QString& cle);

}  // namespace Module_Icones
