#include "core/MessageErreur.h"

#include "core/Drawing.h"
#include "core/ModuleINI.h"
#include "platform/geometry/Mekadra.h"

namespace Mekadra {

QString MessageErreur(int32_t code, const QString& typeFichier) {
    // How many contours there are and how many there may be.
    if (code == ERR_TROP_DE_CONTOURS) return Module_Sequence::TexteCodesEpuises(ContoursRefuses());
    QString t = Module_INI::Traduction(QString::fromLatin1(SECTION_ERREURS), CleErreur(code));
    if (code == ERR_TYPE_INCONNU) t += QStringLiteral(" (") + typeFichier + QLatin1Char(')');
    return t;
}

}  // namespace Mekadra
