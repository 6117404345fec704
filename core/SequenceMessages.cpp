// Messages of the drawing model, apart from its lookups so that these stay
// free of the settings and translation modules.
#include "core/Drawing.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"

namespace Module_Sequence {

void CodesEpuises() {
    ku::MsgBox(Module_INI::Traduction(QStringLiteral("erreurs"), QStringLiteral("CodesEpuises")), ku::MsgButtons::Ok,
               ku::MsgIcon::Critical);
}

}  // namespace Module_Sequence
