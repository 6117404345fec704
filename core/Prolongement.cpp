// Cut extension for vinyl cutting: the blade enters on a short lead-in
// stroke in the margin and runs 1 mm past its start, so that a closed
// contour is cut through all round.
#include <QStringList>
#include <cmath>

#include "core/Decalages.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/SequenceDecalee.h"

namespace Module1 {

namespace detail {

int32_t Prolonger(const Code2& code, size_t depuis) {
    size_t i = depuis;
    while (i < TraceDecale.size() && TraceDecale[i].Code != code) ++i;
    if (i == TraceDecale.size()) return 0;
    auto& pts = TraceDecale[i].Points;
    if (pts.empty()) return 0;
    const PointTrace p0 = pts.front();
    if (p0.X != pts.back().X || p0.Y != pts.back().Y) return int32_t(i + 1);

    // The direction of the first segment that has a length.
    size_t k = 1;
    while (k < pts.size() && pts[k].X == p0.X && pts[k].Y == p0.Y) ++k;
    if (k == pts.size()) return 0;
    const double dx = double(pts[k].X) - p0.X, dy = double(pts[k].Y) - p0.Y;
    const double l = std::sqrt(dx * dx + dy * dy);
    PointTrace e = p0;
    e.X = float(p0.X + dx / l);
    e.Y = float(p0.Y + dy / l);
    const double uy = double(e.Y) - p0.Y;

    PointTrace s0 = pts[0], s1 = pts.size() > 1 ? pts[1] : pts[0];
    s0.X = p0.X;
    s0.Y = -1.0f;
    s0.CodePoint = CODE_PD;
    s1.X = e.X;
    s1.Y = float(uy - 1.0);
    s1.CodePoint = CODE_PU;
    e.CodePoint = CODE_PD;
    e.CodeSequence = Code2();  // numbered with the others
    pts.insert(pts.begin(), {s0, s1});
    pts.push_back(e);
    return 0;
}

void SignalerOuverts(const std::vector<int32_t>& positions) {
    if (positions.empty()) return;
    QStringList l;
    for (int32_t p : positions) l << QString::number(p);
    const QString erreurs = QStringLiteral("erreurs");
    ku::MsgBox(Module_INI::Traduction(erreurs, QStringLiteral("110")) + QLatin1Char(' ') +
                   l.join(QStringLiteral(", ")) + Module_INI::Traduction(erreurs, QStringLiteral("111")),
               ku::MsgButtons::Ok, ku::MsgIcon::Critical, QStringLiteral("KU-DVK"));
}

}  // namespace detail

void ProlongerDecoupe(const Code2& code) {
    const int32_t ouvert = detail::Prolonger(code, 0);
    if (ouvert) {
        detail::SignalerOuverts({ouvert});
        Affichage().PointeurNormal();
    }
}

}  // namespace Module1
