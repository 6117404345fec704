#pragma once
// The text shown for an error number of the geometry library, from the
// translation files.
#include <QString>
#include <cstdint>

namespace Mekadra {

// The translation of the error's key in the library's section, followed for
// ERR_TYPE_INCONNU by " (" typeFichier ")", and for ERR_COMMANDE_INCONNUE by
// the command the last read could not draw, the same way.
QString MessageErreur(int32_t code, const QString& typeFichier);

}  // namespace Mekadra
