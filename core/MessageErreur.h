#pragma once
// The texts shown for errors that the platform layer gives as numbers: an
// error number of the geometry library, and the system's reason why a file
// could not be written.
#include <QString>
#include <cstdint>

#include "platform/fichiers/Ecriture.h"

namespace Mekadra {

// The translation of the error's key in the library's section, followed for
// ERR_TYPE_INCONNU by " (" typeFichier ")", and for ERR_COMMANDE_INCONNUE by
// the command the last read could not draw, the same way.
QString MessageErreur(int32_t code, const QString& typeFichier);

}  // namespace Mekadra

namespace Module1 {

// The system's reason for a failed write (an errno value) in the user's
// language: "Plus de place sur le disque", "Accès refusé"...; a number the
// program has no words for is shown as such.
QString RaisonEcriture(int code);

// `texte`, then on a line of its own the file and the reason:
// "<texte>\n<path> : <reason>".
QString MessageEcriture(const QString& texte, const Fichiers::Echec& echec);

}  // namespace Module1
