// The speed test's run and the acceleration display's figures and diagram.
#include "machine/EssaiVitesses.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "platform/geometry/PointTrace.h"
#include "core/Reglages.h"
#include "core/RunFlags.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/ModuleDecoupe.h"

namespace Module_ParamMachine {

namespace {

// Serves twice: as the translation section for T() and as the name passed to Decoupe with each
// run.
const QString kSection = QStringLiteral("F_ParamMachine");

QString T(const char* cle) { return Module_INI::Traduction(kSection, QLatin1String(cle)); }

// The diagram's scale: 450 twips per second of a 13-second move.
constexpr double kEchelle = 450.0;
constexpr double kDuree = 13.0;
constexpr double kDebut = 900.0;
// y grows downwards, so V at 3000 is drawn below 2V at 1000, and a rising ramp has a negative y
// step.
constexpr double kNiveauV = 3000.0;
constexpr double kNiveau2V = 1000.0;

// Waits until the card no longer moves. A card that was told to stop gets
// as long as it may take to confirm a stop; a card gone ends the wait (the
// card class has said so once).
void AttendreRepos(ClsCdeTOR8M& carte) {
    carte.DemandeInformation();
    QElapsedTimer chrono;
    chrono.start();
    while (carte.Step_Processed) {
        if (!carte.Patienter(false)) return;
        carte.DemandeInformation();
        // The clock starts once, on entry, and is tested after a fresh status, so a card that has
        // just come to rest is not reported late. DelaiArret is in seconds, elapsed() in
        // milliseconds.
        if (carte.Step_Processed && chrono.elapsed() > carte.DelaiArret * 1000.0) {
            ku::MsgBox(Module_INI::Traduction(QStringLiteral("ClsCdeTOR8M"), QStringLiteral("lib002")),
                       ku::MsgButtons::Ok, ku::MsgIcon::Warning);
            return;
        }
    }
}

void TimerPosition(bool actif) {
    // Does nothing when no manual control view is installed.
    if (Module_Decoupe::VuePilMan* vue = Module_Decoupe::VuePilManInstallee()) vue->TimerPosition(actif);
}

}  // namespace

// ---- Acceleration display ----

std::array<float, 10> TempsPentes() {
    std::array<float, 10> t{};
    t[1] = 0.021875f;
    // Slope 2 gives 0.04375 s and slope 9 gives 0.021875 x 256 = 5.6 s.
    for (size_t k = 2; k <= 9; ++k) t[k] = t[k - 1] * 2.0f;
    return t;
}

QString TexteAcceleration(float tempsDoublement) {
    return T("lib004") + QLatin1Char(' ') + Nombres::Format(tempsDoublement, QStringLiteral("###0.00"), QLocale()) +
           QLatin1Char(' ') + T("lib005");
}

int PenteSaisie(const QString& texte) {
    const double v = Nombres::Val(texte);
    // The range is tested before rounding, so 9.4 and 0.6 give 0 instead of becoming 9 and 1,
    // while 8.5 is accepted and becomes 8. The negated test also turns away a value that is not a
    // number.
    if (!(v >= 1.0 && v <= 9.0)) return 0;
    return int(Nombres::Round(v));
}

std::vector<TraitAcceleration> TraitsAcceleration(const std::array<float, 10>& tempsPente, float tempsDoublement) {
    std::vector<TraitAcceleration> t;
    // A polyline given as relative strokes from a point.
    auto traits = [&t](QPointF p, std::initializer_list<QPointF> pas, GenreTrait g) {
        // p is a copy that moves along, so each stroke starts where the previous one ended.
        for (const QPointF& d : pas) {
            t.push_back({QLineF(p, p + d), g});
            p += d;
        }
    };

    // The axes and their arrow heads.
    t.push_back({QLineF(300, 3500, 7800, 3500), GenreTrait::Axe});
    // The three offsets add up to zero, which closes the arrow head back at its tip.
    traits({7800, 3500}, {{-200, -60}, {0, 120}, {200, -60}}, GenreTrait::Axe);
    t.push_back({QLineF(300, 3500, 300, 30), GenreTrait::Axe});
    traits({300, 30}, {{-60, 200}, {120, 0}, {-60, -200}}, GenreTrait::Axe);

    // The level 2V and the ramps of every slope.
    const double t2 = tempsPente[2];
    t.push_back({QLineF(kDebut + kEchelle * t2, kNiveau2V, kDebut + kEchelle * (kDuree - t2), kNiveau2V),
                 GenreTrait::Pointille});
    const double fin = kDebut + kEchelle * kDuree;
    for (size_t k = 9; k >= 1; --k) {
        const double tk = tempsPente[k];
        t.push_back({QLineF(kDebut, kNiveauV, kDebut + kEchelle * tk, kNiveau2V), GenreTrait::Pointille});
        // The falling ramp mirrors the rising one: it leaves 2V tk seconds before the end and
        // meets V at x = 900 + 450 x 13 = 6750.
        t.push_back({QLineF(kDebut + kEchelle * (kDuree - tk), kNiveau2V, fin, kNiveauV), GenreTrait::Pointille});
    }

    // The chosen slope.
    const double td = tempsDoublement;
    t.push_back({QLineF(300, kNiveauV, kDebut, kNiveauV), GenreTrait::Choisi});
    // The level part lasts what the two ramps leave of the 13 s: with 5.6 s for slope 9 that is
    // 1.8 s, or 810 twips. A doubling time above 6.5 s would make it negative and draw it
    // backwards. These strokes come last so that the red covers the dotted ramp of the same slope.
    traits({kDebut, kNiveauV},
           {{kEchelle * td, kNiveau2V - kNiveauV},
            {kEchelle * (kDuree - 2 * td), 0},
            {kEchelle * td, kNiveauV - kNiveau2V},
            {600, 0}},
           GenreTrait::Choisi);
    return t;
}

// Wider than the axes: the space left of x = 300 is for the V and 2V captions, which end at the
// speed axis.
QRectF CadreAcceleration() { return QRectF(QPointF(-750, -120), QPointF(8000, 3950)); }

void DessinerAcceleration(QPainter& p, const QRectF& zone, const std::array<float, 10>& tempsPente,
                          float tempsDoublement) {
    p.save();
    p.fillRect(zone, Qt::white);
    const QRectF cadre = CadreAcceleration();
    // The smaller ratio makes both dimensions fit: a zone of 875 x 814 gives min(0.1, 0.2) = 0.1,
    // and the spare height is shared above and below.
    const double echelle = std::min(zone.width() / cadre.width(), zone.height() / cadre.height());
    if (!(echelle > 0)) {
        p.restore();
        return;
    }
    // Centred in the zone, the same scale on both axes.
    const QPointF origine(zone.center().x() - cadre.center().x() * echelle,
                          zone.center().y() - cadre.center().y() * echelle);
    auto ecran = [&](QPointF q) { return origine + q * echelle; };

    p.setRenderHint(QPainter::Antialiasing, true);
    for (const TraitAcceleration& t : TraitsAcceleration(tempsPente, tempsDoublement)) {
        // A new pen for each stroke keeps the red or the dots of one from carrying over to the
        // next. Points are scaled by ecran and not by the painter, so pen widths stay the same at
        // any scale.
        QPen stylo(Qt::black, 1.0, Qt::SolidLine, Qt::FlatCap);
        if (t.genre == GenreTrait::Pointille) stylo.setStyle(Qt::DotLine);
        if (t.genre == GenreTrait::Choisi) {
            stylo.setColor(QColor(255, 0, 0));
            stylo.setWidthF(2.0);
            stylo.setCapStyle(Qt::RoundCap);
        }
        p.setPen(stylo);
        p.drawLine(QLineF(ecran(t.ligne.p1()), ecran(t.ligne.p2())));
    }

    // The captions, in the widget's font whatever the scale.
    p.setPen(Qt::black);
    const QFontMetricsF fm(p.font());
    const double marge = 4.0;
    auto texte = [&](const QString& s, QPointF ancre, Qt::Alignment a) {
        QRectF r(QPointF(0, 0), fm.size(Qt::TextSingleLine, s));
        const QPointF e = ecran(ancre);
        // The alignment names the side of the text that touches the anchor: AlignRight puts the
        // caption to the left of the point.
        r.moveLeft(a & Qt::AlignRight ? e.x() - r.width() - marge : e.x() + marge);
        if (a & Qt::AlignVCenter) r.moveTop(e.y() - r.height() / 2);
        else if (a & Qt::AlignBottom) r.moveBottom(e.y() - marge / 2);
        else r.moveTop(e.y() + marge / 2);
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, s);
    };
    texte(T("115"), {360, 30}, Qt::AlignLeft | Qt::AlignTop);
    texte(T("117"), {300, kNiveauV}, Qt::AlignRight | Qt::AlignVCenter);
    texte(T("116"), {300, kNiveau2V}, Qt::AlignRight | Qt::AlignVCenter);
    texte(T("118"), {7800, 3560}, Qt::AlignRight | Qt::AlignTop);
    p.restore();
}

// ---- Speed test ----

float VitesseSuivante(float vitesse, double increment) {
    // Rounding at each step keeps single-precision errors from adding up over the cycles, which
    // the end speed comparison relies on.
    return float(Nombres::Round(double(vitesse) + increment, 2));
}

FinEssai ExecuterEssai(const std::function<ParametresEssai()>& lire, const std::function<void(float)>& cycle) {
    ClsCdeTOR8M* carte = CarteTOR8M.get();
    if (!carte) return FinEssai::Refusee;
    const float vitesseMatiere = Vitesse_Mat_H;
    ParametresEssai p = lire();
    float v = float(p.depart);
    DemandeArret = 0;
    FinEssai fin = FinEssai::Terminee;

    // Both ends compared in single precision, as the speed is kept, so that
    // an end speed reached by the increments is run (0.1 + 0.2 is 0.3).
    // A speed of 0 would let the motion table choose the rapid feed: the
    // test ends before it.
    for (;;) {
        // Read again each cycle, so a change to the end speed, increment, distance, axis or pauses
        // applies from the next cycle; the start speed is no longer used.
        p = lire();
        if (!(float(p.arrivee) >= v) || !(v > 0.0f) || DemandeArret) break;
        if (cycle) cycle(v);
        Vitesse_Mat_H = v;
        TimerPosition(false);

        PointTrace p0;
        p0.X = float(carte->posReelmmX);
        p0.Y = float(carte->posReelmmY);
        float d[3] = {0.0f, 0.0f, 0.0f};
        // With no axis chosen d stays zero, so the outward and return points coincide.
        if (p.axe >= 0 && p.axe <= 2) d[p.axe] = float(p.distance);
        PointTrace p1 = p0;
        p1.X += d[0];
        p1.Y += d[1];
        const auto aller = [&] {
            // Z moves are given as a signed distance, X and Y moves as two end points, hence the
            // two calls.
            if (d[2] == 0.0f) Module_Decoupe::AjoutDeplacement(p0, p1, 0, v);
            else Module_Decoupe::AjoutDeplacementZ(d[2], 0, v);
        };
        const auto retour = [&] {
            if (d[2] == 0.0f) Module_Decoupe::AjoutDeplacement(p1, p0, 0, v);
            else Module_Decoupe::AjoutDeplacementZ(-d[2], 0, v);
        };

        Module_Decoupe::InitDecoupe();
        aller();
        // Without pauses both moves go into the same table and run as one job; with pauses the
        // return gets a table of its own after the question.
        if (!p.pauses) retour();
        Module_Decoupe::FinDecoupe r = Module_Decoupe::Decoupe(v, kSection);
        AttendreRepos(*carte);
        TimerPosition(true);

        // A stop during the outward move skips the question and the return; the loop test then
        // ends the run as Terminee.
        if (r != Module_Decoupe::FinDecoupe::Refusee && p.pauses && !DemandeArret) {
            if (ku::MsgBox(T("lib008"), ku::MsgButtons::YesNo, ku::MsgIcon::Question) != ku::MsgResult::Yes) {
                fin = FinEssai::Abandonnee;
                break;
            }
            Module_Decoupe::InitDecoupe();
            retour();
            // r is replaced here, so the refusal test below covers the return run as well as the
            // outward one.
            r = Module_Decoupe::Decoupe(v, kSection);
            AttendreRepos(*carte);
        }
        if (r == Module_Decoupe::FinDecoupe::Refusee) {
            fin = FinEssai::Refusee;
            break;
        }
        // From 5 to 15 by 1 the test runs 11 cycles; the next speed, 16, fails the loop test.
        v = VitesseSuivante(v, p.increment);
    }
    // The loop is left by break alone, so this line is reached on each way out; a return inside
    // the loop would leave the test speed in place as the cutting speed.
    Vitesse_Mat_H = vitesseMatiere;
    return fin;
}

}  // namespace Module_ParamMachine
