#include "core/MessageErreur.h"

#include "core/ModuleINI.h"
#include "platform/geometry/Mekadra.h"

namespace Mekadra {

QString MessageErreur(int32_t code, const QString& typeFichier) {
    QString t = Module_INI::Traduction(QString::fromLatin1(SECTION_ERREURS), CleErreur(code));
    if (code == ERR_TYPE_INCONNU) t += QStringLiteral(" (") + typeFichier + QLatin1Char(')');
    if (code == ERR_COMMANDE_INCONNUE) t += QStringLiteral(" (") + DetailErreur() + QLatin1Char(')');
    return t;
}

}  // namespace Mekadra
