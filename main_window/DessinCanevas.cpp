#include "main_window/DessinCanevas.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_map>
#include <vector>

#include "core/Decalages.h"
#include "core/Drawing.h"
#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/SequenceAttributes.h"
#include "core/SequenceDecalee.h"
#include "platform/Tranches.h"
#include "main_window/Canevas.h"
#include "main_window/Vue.h"

namespace Module_Vue {

namespace {

constexpr int32_t kNoir = Module1::RGB(0, 0, 0);
constexpr int32_t kBlanc = Module1::RGB(255, 255, 255);
constexpr int32_t kBleu = Module1::RGB(0, 0, 255);

// The attributes the redraw asks of every sequence, looked up once per
// redraw instead of once per sequence in the table: selected when any record
// of the code is, selection and machining flags of the code's first record.
struct Etat {
    bool selectionne = false;
    int16_t selection = 0;
    int16_t fraiser = -1;
};

class Attributs {
public:
    Attributs() {
        table_.reserve(TableSequences.size());
        for (const AttributsSequence& a : TableSequences) {
            auto [it, nouveau] = table_.try_emplace(a.Code.key());
            if (nouveau) {
                it->second.selection = a.Selection;
                it->second.fraiser = a.Fraiser;
            }
            if (a.Selection != 0) it->second.selectionne = true;
        }
    }
    const Etat& operator()(const Code2& code) const {
        const auto it = table_.find(code.key());
        return it == table_.end() ? defaut_ : it->second;
    }

private:
    std::unordered_map<uint32_t, Etat> table_;
    Etat defaut_;
};

int32_t NbPointsDessin() {
    return int32_t(std::min<int64_t>(std::max(NbPoints, 0), int64_t(TraceInitial.size())));
}

void Cadre(Canevas& c, int32_t n) {
    c.Persistant = true;
    c.Effacer();
    // A job may have left a wide pen behind: the drawing is always thin.
    c.LargeurTrait = 1;
    c.CouleurTrait = kNoir;
    c.Style = StyleTrait::TiretPointPoint;
    c.Remplissage = StyleRemplissage::Transparent;
    if (n > 0) {
        float x0 = TraceInitial[0].X, x1 = x0, y0 = TraceInitial[0].Y, y1 = y0;
        for (int32_t i = 1; i < n; ++i) {
            const PointTrace& p = TraceInitial[size_t(i)];
            x0 = std::min(x0, p.X);
            x1 = std::max(x1, p.X);
            y0 = std::min(y0, p.Y);
            y1 = std::max(y1, p.Y);
        }
        const PointTrace a = Module1::VersEcran(x0, y0, c), b = Module1::VersEcran(x1, y1, c);
        c.Rectangle(a.X, a.Y, b.X, b.Y, kNoir);
    }
    c.Style = StyleTrait::Plein;
    c.CouleurTrait = CouleurInitial;
}

// The screen points of many points, computed once per redraw (by a few
// threads on a large drawing, each writing its own part), so that the lines
// of a sequence go to the canvas straight from them in one call. Kept from
// one redraw to the next; used by the window's thread only.
std::vector<float>& Ecran(size_t points) {
    static std::vector<float> xy;
    if (xy.size() < 2 * points) xy.resize(2 * points);
    return xy;
}

// A point costs a few nanoseconds: a thread is worth its start only for
// many of them.
constexpr size_t kPointsParFil = 131072;

void VersEcranTous(const Module1::VersEcranLot& ecran, const PointTrace* points, size_t n, float* xy) {
    Tranches::ParTranches(
        n,
        [=, &ecran](size_t de, size_t a) {
            for (size_t i = de; i < a; ++i) {
                const PointTrace s = ecran(points[i]);
                xy[2 * i] = s.X;
                xy[2 * i + 1] = s.Y;
            }
            return false;
        },
        kPointsParFil);
}

// A stretch of consecutive screen points of one path, drawn with one pen,
// handed to the canvas in one call.
class Trace {
public:
    explicit Trace(Canevas& c) : c_(c) {}
    bool Vide() const { return n_ == 0; }
    // Starts at point `premier` of `xy`, or adds the next point.
    void Ajouter(const float* xy, size_t premier) {
        if (n_ == 0) debut_ = xy + 2 * premier;
        ++n_;
    }
    // The lines that end at points de .. a of `xy` (de >= 1), after those
    // already there.
    void Etendre(const float* xy, size_t de, size_t a) {
        if (n_ == 0) Ajouter(xy, de - 1);
        n_ += a + 1 - de;
    }
    void Vider(int32_t couleur) {
        if (n_ >= 2) c_.Polyligne(debut_, n_, couleur);
        n_ = 0;
    }

private:
    Canevas& c_;
    const float* debut_ = nullptr;
    size_t n_ = 0;
};

void Dessin(Canevas& c, const OptionsDessin& o, const Attributs& attr, int32_t n) {
    const Module1::VersEcranLot ecran(c);
    Code2 precedent = CODE_NONE;
    int32_t couleur = CouleurInitial;
    if (!o.marquesPoints) {
        // Each sequence's lines in one call.
        float* xy = Ecran(size_t(n)).data();
        VersEcranTous(ecran, TraceInitial.data(), size_t(n), xy);
        Trace trace(c);
        for (int32_t i = 0; i < n; ++i) {
            const PointTrace& p = TraceInitial[size_t(i)];
            if (p.CodeSequence != precedent) {
                trace.Vider(couleur);
                precedent = p.CodeSequence;
                couleur = attr(precedent).selectionne ? Couleurselectionne : CouleurInitial;
            }
            trace.Ajouter(xy, size_t(i));
        }
        trace.Vider(couleur);
        return;
    }
    PointTrace s0;
    for (int32_t i = 0; i < n; ++i) {
        const PointTrace& p = TraceInitial[size_t(i)];
        const PointTrace s = ecran(p);
        if (p.CodeSequence != precedent) {
            precedent = p.CodeSequence;
            couleur = attr(precedent).selectionne ? Couleurselectionne : CouleurInitial;
        } else {
            Module1::DessinerLigne(c, s0, s, couleur);
        }
        if (o.marquesPoints) Module1::DessinerCarre(c, s, couleur);
        s0 = s;
    }
}

bool AUsiner(const SequenceDecalee& d, const Attributs& attr) {
    return attr(d.Code).fraiser != 0 && !d.Points.empty();
}

void Decalages(Canevas& c, const OptionsDessin& o, const Attributs& attr) {
    Code2 dernier;
    if (Module_Sequence::NbFraiser(dernier) < 1 || TraceDecale.empty()) return;
    c.Style = StyleTrait::Points;
    const int32_t couleur = CouleurDecalage;
    const auto premier = std::find_if(TraceDecale.begin(), TraceDecale.end(),
                                      [&](const SequenceDecalee& d) { return AUsiner(d, attr); });
    if (premier == TraceDecale.end()) return;

    const PointTrace o0 = Module1::VersEcran(0.0f, 0.0f, c);
    const PointTrace debut = Module1::VersEcran(premier->Points.front(), c);
    Module1::DessinerLigne(c, o0, debut, couleur);
    c.Style = StyleTrait::Plein;
    Module1::DessinerFleche(c, o0, debut, couleur);
    c.Style = StyleTrait::Plein;
    c.LargeurTrait = 1;
    PointTrace s0 = o0;
    const Module1::VersEcranLot ecran(c);
    const float rayonPatte = float(LargeurEncoche / 2 * Zoom);

    // The screen points of every path drawn, one after the other.
    std::vector<size_t> debuts(TraceDecale.size() + 1, 0);
    for (size_t i = 0; i < TraceDecale.size(); ++i)
        debuts[i + 1] = debuts[i] + (AUsiner(TraceDecale[i], attr) ? TraceDecale[i].Points.size() : 0);
    float* const xyTous = Ecran(debuts.back()).data();
    // The points where the tool lifts over a tab (or marks one), found with
    // the screen points: the loop below visits only them one by one.
    const size_t total = debuts.back();
    const size_t fils = Tranches::NbFils(total, kPointsParFil);
    std::vector<std::vector<size_t>> levesParFil(fils);
    Tranches::Partager(fils, [&](size_t f) {
        const size_t de = total * f / fils, a = total * (f + 1) / fils;
        size_t i = size_t(std::upper_bound(debuts.begin(), debuts.end(), de) - debuts.begin()) - 1;
        for (size_t k = de; k < a; ++i) {
            const size_t fin = std::min(a, debuts[i + 1]);
            const PointTrace* pts = TraceDecale[i].Points.data() - debuts[i];
            for (; k < fin; ++k) {
                const PointTrace s = ecran(pts[k]);
                xyTous[2 * k] = s.X;
                xyTous[2 * k + 1] = s.Y;
                if (pts[k].CodePoint == CODE_PC || pts[k].CodePoint == CODE_PE) levesParFil[f].push_back(k);
            }
        }
    });
    std::vector<size_t> leves;
    for (const auto& l : levesParFil) leves.insert(leves.end(), l.begin(), l.end());

    Trace trace(c);
    size_t e = 0;  // the next of `leves`
    for (size_t i = 0; i < TraceDecale.size(); ++i) {
        const SequenceDecalee& d = TraceDecale[i];
        if (!AUsiner(d, attr)) continue;
        const float* xy = xyTous + 2 * debuts[i];
        c.CouleurTrait = couleur;
        const auto& pts = d.Points;
        if (pts.size() == 2 && pts[0].X == pts[1].X && pts[0].Y == pts[1].Y) {
            // A drill hole: a small circle where the tool plunges.
            c.Style = StyleTrait::Plein;
            Module1::DessinerCercle(c, Module1::VersEcran(pts[0], c), c.LargeurTexte(QStringLiteral("o")) / 2);
        }
        while (e < leves.size() && leves[e] < debuts[i]) ++e;
        if (pts.size() < 2) continue;
        auto point = [&](size_t j) {
            PointTrace s;
            s.X = xy[2 * j];
            s.Y = xy[2 * j + 1];
            s.CodePoint = pts[j].CodePoint;
            return s;
        };
        auto patte = [&](const PointTrace& s) {
            trace.Vider(c.CouleurTrait);
            c.Remplissage = StyleRemplissage::Transparent;
            c.Cercle(s.X, s.Y, rayonPatte, CouleurEncoche);
        };
        // Travel from the previous path.
        PointTrace s = point(0);
        c.Style = StyleTrait::Points;
        Module1::DessinerLigne(c, s0, s, c.CouleurTrait);
        c.Style = StyleTrait::Plein;
        if (o.marquesPoints) {
            for (size_t j = 0; j < pts.size(); ++j) {
                s = point(j);
                if (j > 0) {
                    const Code2& cp = pts[j - 1].CodePoint;
                    if (cp == CODE_PC || cp == CODE_PE) c.Style = StyleTrait::Points;  // tool raised over a tab
                    Module1::DessinerLigne(c, s0, s, c.CouleurTrait);
                    c.Style = StyleTrait::Plein;
                }
                c.Remplissage = StyleRemplissage::Plein;
                Module1::DessinerCarre(c, s, couleur);
                if (pts[j].CodePoint == CODE_PC) patte(s);
                s0 = s;
            }
            continue;
        }
        // Plain lines are gathered with the plain lines around them; the
        // line after a lifting point is dotted (the tool raised over a tab).
        const size_t fin = debuts[i] + pts.size();
        size_t j = 1;  // the end of the next line
        for (; e < leves.size() && leves[e] < fin; ++e) {
            const size_t k = leves[e] - debuts[i];
            if (k >= j) trace.Etendre(xy, j, k);
            s = point(k);
            if (pts[k].CodePoint == CODE_PC) patte(s);
            if (k + 1 < pts.size()) {
                trace.Vider(c.CouleurTrait);
                c.Style = StyleTrait::Points;
                Module1::DessinerLigne(c, s, point(k + 1), c.CouleurTrait);
                c.Style = StyleTrait::Plein;
            }
            j = k + 2;
        }
        if (j < pts.size()) trace.Etendre(xy, j, pts.size() - 1);
        s0 = point(pts.size() - 1);
        trace.Vider(c.CouleurTrait);
    }

    // Back to the origin.
    c.Style = StyleTrait::Points;
    c.CouleurTrait = couleur;
    Module1::DessinerLigne(c, s0, o0, couleur);
    c.Style = StyleTrait::Plein;
    Module1::DessinerFleche(c, s0, o0, couleur);
}

void FlechesDepart(Canevas& c, const Attributs& attr) {
    Code2 precedent = CODE_NONE;
    for (const SequenceDecalee& d : TraceDecale) {
        if (d.Code == precedent || d.Points.empty()) continue;
        precedent = d.Code;
        if (attr(d.Code).fraiser == 0 || d.Points.size() < 2) continue;
        const PointTrace& a = d.Points[0];
        const PointTrace& b = d.Points[1];
        if (a.X == b.X && a.Y == b.Y) continue;
        Module1::DessinerFleche(c, Module1::VersEcran(a, c), Module1::VersEcran(b, c), CouleurSequence);
    }
}

void Numeros(Canevas& c, const Attributs& attr, int32_t n) {
    Code2 precedent = CODE_NONE;
    int compteur = 1;
    for (int32_t i = 0; i < n; ++i) {
        const PointTrace& p = TraceInitial[size_t(i)];
        if (p.CodeSequence != precedent) {
            precedent = p.CodeSequence;
            const QString texte = Nombres::Format(compteur, QStringLiteral("####"));
            ++compteur;
            const float w = std::fabs(c.LargeurTexte(texte)), h = std::fabs(c.HauteurTexte(texte));
            const float r = std::max(h, w) / 1.6f;
            const PointTrace s = Module1::VersEcran(p, c);
            c.Remplissage = StyleRemplissage::Plein;
            c.Style = StyleTrait::Plein;
            c.CouleurRemplissage = attr(precedent).selection != 0 ? Couleurselectionne : kBlanc;
            c.Cercle(s.X, s.Y, r, CouleurSequence);
            c.CouleurTrait = CouleurSequence;
            c.TexteX = s.X - c.LargeurTexte(texte) / 2;
            c.TexteY = s.Y - c.HauteurTexte(texte) / 2;
            c.Imprimer(texte);
        }
        c.Remplissage = StyleRemplissage::Transparent;
    }
}

void Axes(Canevas& c, const OptionsDessin& o) {
    c.CouleurTrait = kNoir;
    c.Style = StyleTrait::Plein;
    const float e = (Xmax - Xmin) / 10;
    const PointTrace o0 = Module1::VersEcran(0.0f, 0.0f, c);

    const PointTrace ex = Module1::VersEcran(e, 0.0f, c);
    Module1::DessinerLigne(c, o0, ex, kNoir);
    const float w = c.LargeurZone() / 4;
    Module1::DessinerFleche(c, ex, Module1::VersEcran(o.orientation ? e - w : e + w, 0.0f, c), kNoir);
    c.TexteY -= c.HauteurTexte(QStringLiteral("X")) / 2;
    c.Imprimer(QStringLiteral("X"));

    const PointTrace ey = Module1::VersEcran(0.0f, e, c);
    Module1::DessinerLigne(c, o0, ey, kNoir);
    const float h = c.HauteurZone() / 4;
    Module1::DessinerFleche(c, ey, Module1::VersEcran(0.0f, o.orientation ? e - h : e + h, c), kNoir);
    const float hy = c.HauteurTexte(QStringLiteral("Y"));
    c.TexteY += o.orientation ? hy : -hy;
    c.TexteX -= c.LargeurTexte(QStringLiteral("Y")) / 2;
    c.Imprimer(QStringLiteral("Y"));
}

}  // namespace

void DessinerDocument(Canevas& c, const OptionsDessin& o) {
    if (TraceInitial.empty()) return;
    const int32_t n = NbPointsDessin();
    const Attributs attr;
    Cadre(c, n);
    Dessin(c, o, attr, n);
    Decalages(c, o, attr);
    if (o.sequences && !TraceDecale.empty()) FlechesDepart(c, attr);
    if (o.sequences) Numeros(c, attr, n);
    Axes(c, o);
    c.Style = StyleTrait::Plein;
    c.LargeurTrait = 1;
}

void DessinerMarqueurs(Canevas& c, std::optional<std::pair<double, double>> outil) {
    if (AfficherPositionOutil) {
        if (!outil) return;
        OutilAfficheX = float(outil->first);
        OutilAfficheY = float(outil->second);
        c.Style = StyleTrait::Plein;
        c.CouleurTrait = kNoir;
        c.Persistant = false;
        c.Rafraichir();
        const float h = std::fabs(c.LargeurTexte(QStringLiteral("0")));
        const PointTrace s = Module1::VersEcran(OutilAfficheX, OutilAfficheY, c);
        Module1::DessinerCercle(c, s, h);
        c.Ligne(s.X - 2 * h, s.Y, s.X + 2 * h, s.Y, kNoir);
        c.Ligne(s.X, s.Y - 2 * h, s.X, s.Y + 2 * h, kNoir);
    }
    // 0, 0 is no selected point (a real 0 is stored as 1E-7), also while
    // the flag is still up after the point was cleared.
    if (PointSelectionne && !(PointSelX == 0.0f && PointSelY == 0.0f)) {
        const PointTrace s = Module1::VersEcran(PointSelX, PointSelY, c);
        Module1::DessinerCarre(c, s, kBleu);
        Module1::DessinerCroix(c, s, kBleu);
    }
}

bool Redessin::Executer(Canevas& c, const OptionsDessin& o, bool avecInstantane) {
    if (occupe_ || TraceInitial.empty()) return false;
    QString erreur;
    bool echec = false;
    {
        // The flag comes down on every way out, an exception included.
        struct Garde {
            bool& f;
            ~Garde() { f = false; }
        } garde{occupe_};
        occupe_ = true;
        DessinerDocument(c, o);
        if (Legende) Legende();
        if (Marqueurs) Marqueurs();
        if (avecInstantane && Instantane) {
            bool ok = false;
            try {
                ok = Instantane(&erreur);
            } catch (const std::exception& e) {
                erreur = QString::fromLocal8Bit(e.what());
            }
            if (ok) {
                echecSignale_ = false;
            } else if (!echecSignale_) {
                echecSignale_ = true;
                echec = true;
            }
        }
    }
    if (echec) {
        const QString texte = Module_INI::Traduction(QStringLiteral("F_Representation"), QStringLiteral("annulation_echec"));
        ku::MsgBox(erreur.isEmpty() ? texte : texte + QStringLiteral("\n") + erreur, ku::MsgButtons::Ok,
                   ku::MsgIcon::Warning);
    }
    return true;
}

}  // namespace Module_Vue
