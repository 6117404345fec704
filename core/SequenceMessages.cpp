// Messages of the drawing model, apart from its lookups so that these stay
// free of the settings and translation modules.
#include "core/Drawing.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"

namespace Module_Sequence {

QString TexteCodesEpuises(int64_t contours) {
    return Module_INI::Traduction(QStringLiteral("erreurs"), QStringLiteral("CodesEpuises"))
        .arg(QString::number(contours), QString::number(NbCodesMax()));
}

void CodesEpuises(int64_t contours) {
    ku::MsgBox(TexteCodesEpuises(contours), ku::MsgButtons::Ok, ku::MsgIcon::Critical);
}

}  // namespace Module_Sequence
