// Smoothing lives apart from the other edits: it is the one edit that calls
// the geometry library.
#include <QString>

#include "core/Drawing.h"
#include "core/DrawingIndex.h"
#include "core/MessageService.h"
#include "core/SequenceEdits.h"
#include "platform/geometry/Mekadra.h"

namespace Module_Sequence {

bool Lissage(const Code2& code) {
    const int32_t s = DebutSequence(code);
    if (s < 0) return false;
    const int32_t n = LongueurSequence(s);
    std::vector<PointTrace> travail(TraceInitial.begin() + s, TraceInitial.begin() + s + n);
    Mekadra::LissageSequence(travail);
    if (static_cast<int64_t>(travail.size()) < n) {
        ku::MsgBox(QString::fromUtf8("Problème lissage : nb de points"), ku::MsgButtons::Ok, ku::MsgIcon::Critical,
                   QStringLiteral("KU-DVK"));
        return false;
    }
    detail::RemplacerPlage(s, n, travail, code);
    PointSelX = 0.0f;
    PointSelY = 0.0f;
    return true;
}

}  // namespace Module_Sequence
