#include "main_window/CommandesFichier.h"

#include <QFileInfo>
#include <cmath>
#include <unordered_map>

#include "core/Annulation.h"
#include "core/Decalages.h"
#include "core/Drawing.h"
#include "core/EtatDocument.h"
#include "core/MessageErreur.h"
#include "core/MessageService.h"
#include "core/MessageErreur.h"
#include "core/ModuleINI.h"
#include "core/ModuleMRU.h"
#include "core/Projet.h"
#include "core/Reglages.h"
#include "core/SequenceAttributes.h"
#include "core/SequenceDecalee.h"
#include "core/Utilitaires.h"
#include "main_window/Vue.h"
#include "platform/geometry/Mekadra.h"

QString TypeFichier;

namespace Module_Fichier {

namespace {

const QString kSection = QStringLiteral("F_Representation");
const QString kTitre = QStringLiteral("KU-DVK");
const QString kExtensionProjet = QStringLiteral("DVK");
// Travels of this computation only (the resize dialog has its own defaults).
constexpr double kCourseX = 1000.0;
constexpr double kCourseY = 600.0;
// Below this many points an import gets its start points optimised.
constexpr int32_t kOptimisationMax = 5000;

QString Nul() { return QString(QChar(0)); }

void ErreurLecture(int32_t code, const QString& type) {
    ku::MsgBox(Mekadra::MessageErreur(code, type), ku::MsgButtons::Ok, ku::MsgIcon::Critical, kTitre);
}

// One record per run of equal codes, in point order, as an import makes them;
// a leading run coded "-1" gets none.
std::vector<AttributsSequence> AttributsImport(const std::vector<PointTrace>& points) {
    std::vector<AttributsSequence> table;
    Code2 memo = CODE_NONE;
    for (const PointTrace& p : points) {
        if (p.CodeSequence == memo) continue;
        memo = p.CodeSequence;
        table.push_back(Module_Sequence::NouvelleSequence(memo, ProfFraisage));
    }
    if (table.empty()) table.push_back(AttributsSequence{});  // the single blank record
    return table;
}

void Encombrement(const std::vector<PointTrace>& p, float& x0, float& x1, float& y0, float& y1) {
    if (p.empty()) return;
    x0 = x1 = p[0].X;
    y0 = y1 = p[0].Y;
    for (const PointTrace& q : p) {
        if (q.X < x0) x0 = q.X;
        if (q.X > x1) x1 = q.X;
        if (q.Y < y0) y0 = q.Y;
        if (q.Y > y1) y1 = q.Y;
    }
}

QString Legende(const QString& chemin) { return QStringLiteral("KU-DVK <-> ") + Module1::NomFichier(chemin); }

// The name the save dialog proposes: the document's name with the project's
// extension.
QString NomPropose(const QString& chemin) {
    if (chemin.trimmed().isEmpty()) return QString();
    const QString sans = Module1::SansExtension(chemin);
    return (sans.isEmpty() ? chemin + QLatin1Char('.') : sans) + kExtensionProjet;
}

QString DemanderNom(Hote& h) {
    const QString filtre = QStringLiteral("Fichiers projet DVK") + Nul() + QStringLiteral("*.DVK") + Nul();
    return Module1::DialogueFichier(h.Fenetre(), NomPropose(FichierCourant), filtre, true);
}

// Writes the document as a project at that path; the document takes the
// path only once it is written.
bool EcrireProjet(Hote& h, const QString& chemin) {
    FeuilleActive = h.Fenetre();
    const QString contexte = ContexteProjet;
    ContexteProjet = chemin;
    CompteurAvancement = 0;
    h.MontrerSauvegarde(true);
    QString erreur;
    const bool ok = Module1::EnregistrerProjet(chemin, true, &erreur);
    h.MontrerSauvegarde(false);
    if (!ok) {
        ContexteProjet = contexte;
        ku::MsgBox(erreur, ku::MsgButtons::Ok, ku::MsgIcon::Critical, kTitre);
        return false;
    }
    // The file now holds every setting of the project.
    Module_INI::OublierProjets();
    FichierCourant = chemin;
    TypeFichier = kExtensionProjet;
    const QString legende = Legende(chemin);
    h.Titre(legende, legende + QLatin1Char(' '));
    Module_MRU::MRU_Ajouter(chemin, h.Fenetre());
    Modifie = 0;
    return true;
}

// A changed drawing is saved first when the user wants; false: do not go on.
bool EnregistrerAvant(Hote& h) {
    if (Modifie == 0 || NbPoints <= 0) return true;
    switch (ku::MsgBox(Module_INI::Traduction(kSection, QStringLiteral("lib004")), ku::MsgButtons::YesNoCancel,
                       ku::MsgIcon::Question, kTitre)) {
        case ku::MsgResult::Yes: return Enregistrer(h);
        case ku::MsgResult::No: return true;
        default: return false;
    }
}

bool Lire(Hote& h, const QString& chemin, const Lecteur& lire) {
    // 2. Nothing that needs a drawing runs while the file is read.
    h.CommandesDessin(false);

    // 3. Remembered, even when it fails to load; never as a setting of the
    // project that is still open.
    Module_INI::INI_EcrireChemin(QStringLiteral("Fichier"), chemin);
    Module_MRU::MRU_Ajouter(chemin, h.Fenetre());

    // 4-5. Read into a drawing of its own.
    const QString type = Module1::Extension(chemin).toUpper();
    const bool projet = type == kExtensionProjet;
    Projet::Contenu contenu;
    std::vector<PointTrace> points;
    std::vector<AttributsSequence> attributs;
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    int32_t nb = 0;
    if (projet) {
        if (!Projet::Lire(chemin, contenu)) {
            h.RestaurerCommandes();
            return false;
        }
    } else {
        points.resize(1);
        nb = lire ? lire(points, chemin, x0, x1, y0, y1) : int32_t(Mekadra::ERR_TYPE_INCONNU);
        // 7. Fewer than two points is the library's error -109.
        if (nb >= 0 && nb < 2) nb = Mekadra::ERR_PEU_DE_POINTS;
        if (nb < 0 || size_t(nb) > points.size()) {
            ErreurLecture(nb < 0 ? nb : int32_t(Mekadra::ERR_CORROMPU), type);
            h.RestaurerCommandes();
            return false;
        }
        points.resize(size_t(nb));
        if (!Module_Sequence::SeparerCodesRepetes(points, nullptr)) {
            Module_Sequence::CodesEpuises(Module_Sequence::NbContours(points));
            h.RestaurerCommandes();
            return false;
        }
        attributs = AttributsImport(points);
        // 8.1-8.3 Extents, then the resize dialog; its Cancel abandons the import.
        Encombrement(points, x0, x1, y0, y1);
        int32_t reste = nb;
        if (!h.Redimensionner(points, reste, x0, x1, y0, y1) || reste == 0) {
            h.RestaurerCommandes();
            return false;
        }
    }

    // The file is read: it becomes the document.
    Module_Annulation::Purger();
    Module_INI::OublierProjets();
    TypeFichier = type;
    FichierCourant = chemin;
    ContexteProjet.clear();
    ProlongementDecoupe = 0;
    SequenceCourante = CODE_NONE;
    TraceDecale.clear();
    QString materiau = QStringLiteral("-1");
    if (projet) {
        materiau = Projet::Appliquer(std::move(contenu), chemin);
        ContexteProjet = chemin;
    } else {
        TraceInitial = std::move(points);
        NbPoints = nb;
        TableSequences = std::move(attributs);
        Xmin = x0, Xmax = x1, Ymin = y0, Ymax = y1;
        Module_Sequence::TraceModifiee();
    }

    // 6. The settings groups: the project's lines, or the settings file.
    Module1::LireMateriau();
    Module1::LireCouleurs();
    Module1::LireOptions();
    Module1::LireOutil();
    if (projet) h.AfficherParametres(materiau);

    // 8.4-8.5 Clean-up of an import, scaled to the machine.
    if (!projet) {
        Module1::CalculEncombrement(false);
        Module1::PasMini();
        const QString table = QStringLiteral("table_") + TableCourante;
        const double cx = Module_INI::INI_LireSectionValeur(table, QStringLiteral("TB_SAV_18"), kCourseX);
        const double cy = Module_INI::INI_LireSectionValeur(table, QStringLiteral("TB_SAV_19"), kCourseY);
        // The drawing's diagonal as it was read, before the resize dialog.
        float tolerance = ToleranceNettoyage(ResolutionNettoyage, x0, x1, y0, y1, cx, cy);
        if (tolerance > 0) Module1::NettoyerPoints(tolerance);
        Module1::CalculEncombrement(false);
    }

    // 9-10.
    h.AfficherSequences();
    if (!projet && NbPoints < kOptimisationMax) h.OptimiserDepart();

    // 11. An import is moved 5 mm away from the origin.
    if (!projet) {
        for (PointTrace& p : TraceInitial) {
            p.X += 5.0f;
            p.Y += 5.0f;
        }
        Module_Sequence::TraceModifiee();
    }

    // 12-16.
    Module1::CalculDecalages();
    Module1::CalculEncombrement(true);
    SequenceCourante = TraceInitial.empty() ? CODE_NONE : TraceInitial.front().CodeSequence;
    h.ActualiserPanneau();
    h.AjusterZoom();
    h.CommandesDessin(true);
    h.RemplirArbres();
    h.Titre(Legende(chemin), Module1::NomFichier(chemin) + QLatin1Char(' '));
    h.MontrerOutils();
    Module1::CalculEncombrement(true);
    AfficherPositionOutil = true;
    PointSelX = 0;
    PointSelY = 0;
    h.Dessin();
    Module1::CalculEncombrement(false);
    Modifie = 0;
    return true;
}

}  // namespace

Lecteur LecteurBibliotheque() {
    return [](std::vector<PointTrace>& points, const QString& chemin, float& x0, float& x1, float& y0, float& y1) {
        return Mekadra::LireFichier(points, chemin, x0, x1, y0, y1);
    };
}

bool Ouvrir(Hote& h, const Lecteur& lire) {
    if (OuvrirSansDialogue) return Lire(h, FichierCourant, lire);
    if (!EnregistrerAvant(h)) return false;
    QString initial;
    {
        Module_INI::ContexteSuspendu hors;
        initial = Module_INI::INI_LireChemin(QStringLiteral("Fichier"), QString());
    }
    const QString filtre = Module_INI::Traduction(kSection, QStringLiteral("lib007")) + Nul() +
                           QStringLiteral("*.DAT; *.PLT; *.PRN; *.HPGL; *.DVK; *.DXF; *.DRD; *.DRL; *.EPS") + Nul();
    const QString chemin = Module1::DialogueFichier(h.Fenetre(), initial, filtre, false);
    // Cancel, a missing, hidden or empty file: nothing happens.
    if (chemin.isEmpty()) return false;
    const QFileInfo fi(chemin);
    if (!fi.isFile() || fi.isHidden() || fi.size() == 0) return false;
    return Lire(h, chemin, lire);
}

bool OuvrirFichier(Hote& h, const QString& chemin, const Lecteur& lire) {
    if (chemin.isEmpty()) return false;
    if (!EnregistrerAvant(h)) return false;
    return Lire(h, chemin, lire);
}

bool Enregistrer(Hote& h) {
    QString chemin = FichierCourant;
    if (Module1::Extension(chemin).toUpper() != kExtensionProjet) {
        // Taken as typed: no extension is added here.
        chemin = DemanderNom(h);
        if (chemin.isEmpty()) return false;
    }
    return EcrireProjet(h, chemin);
}

bool EnregistrerSous(Hote& h) {
    QString chemin = DemanderNom(h);
    if (chemin.isEmpty()) return false;
    if (chemin.right(4).toUpper() != QLatin1String(".DVK")) chemin += QStringLiteral(".DVK");
    return EcrireProjet(h, chemin);
}

bool FichierRecent(Hote& h, const QString& chemin, const Lecteur& lire) {
    if (Module1::FichierExiste(chemin)) return OuvrirFichier(h, chemin, lire);
    Module_MRU::MRU_Retirer(chemin, h.Fenetre());
    ku::MsgBox(Module_INI::Traduction(kSection, QStringLiteral("lib340")), ku::MsgButtons::Ok, ku::MsgIcon::None,
               kTitre);
    return false;
}

bool Annuler(Hote& h) {
    // A snapshot that could not be written leaves the drawing in none: as
    // after any failed snapshot, undo waits for the next one written.
    if (!Module_Annulation::AttendreEcriture()) {
        h.ActiverAnnuler(false);
        return false;
    }
    const int n = Module_Annulation::NumeroMax();
    const int precedent = Module_Annulation::Precedent(n);
    if (precedent == 0) {
        // Nothing earlier to go back to.
        h.ActiverAnnuler(false);
        return false;
    }
    h.MontrerAnnuler(false);
    QString materiau;
    // The sequences the undo gives back unchanged keep their offset paths.
    const Module1::DecalagesConnus connus;
    const bool ok = Module_Annulation::Recharger(precedent, &materiau);
    if (ok) {
        h.AfficherParametres(materiau);
        // Undoing a delete that moved the drawing takes its offsets again too.
        connus.Reprendre(Module1::PrendreAvantDeplacement().get());
        h.RemplirArbres();
        Module1::CalculEncombrement(true);
        // The side panel shows the reloaded drawing, not what was undone.
        h.ActualiserPanneau();
        PointSelX = 0;
        PointSelY = 0;
        AfficherPositionOutil = true;
        // The one reloaded is the newest again; the state drawn is that
        // snapshot, so the redraw writes none (any it did write would go).
        Module_Annulation::SupprimerApres(precedent);
        h.Redessiner();
        Module_Annulation::SupprimerApres(precedent);
    }
    if (Module_Annulation::Numeros().size() < 2) h.ActiverAnnuler(false);
    h.MontrerAnnuler(true);
    return ok;
}

bool EcrireInstantane(Hote& h, QString* erreur) {
    const int n = Module_Annulation::EcrireEtape(erreur);
    // Without the newest step an undo would not go back where the user
    // expects: it waits for the next step that is written.
    h.ActiverAnnuler(n > 1);
    return n != 0;
}

float ZoomAjuste(float xmin, float xmax, float ymin, float ymax, float w, float h, float marge) {
    float zoom;
    if (xmax == xmin && ymax == ymin) zoom = 1.0f;
    else if (xmax == xmin) zoom = (h - 2 * marge) / (ymax - ymin);
    else if (ymax == ymin) zoom = (w - 2 * marge) / (xmax - xmin);
    else {
        const float zx = (w - 2 * marge) / (xmax - xmin);
        const float zy = (h - 2 * marge) / (ymax - ymin);
        zoom = zx < zy ? zx : zy;
    }
    return zoom / 1.2f;
}

float ToleranceNettoyage(float pasMini, float xmin, float xmax, float ymin, float ymax, double courseX,
                         double courseY) {
    const float d = float(std::hypot(double(xmax) - xmin, double(ymax) - ymin));
    const float t = float(std::hypot(courseX, courseY));
    if (!(t > 0) || !std::isfinite(t)) return 0.0f;
    const float r = pasMini / t * d;
    return std::isfinite(r) ? r : 0.0f;
}

}  // namespace Module_Fichier
