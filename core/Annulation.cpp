#include "core/Annulation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "core/Dossiers.h"
#include "core/ModuleINI.h"
#include "core/Projet.h"
#include "core/Reglages.h"

namespace Module_Annulation {

namespace {

struct Instantane {
    int numero;
    int64_t taille;
};

std::vector<Instantane> Liste() {
    std::vector<Instantane> r;
    const QString d = Dossier();
    if (d.isEmpty()) return r;
    const QFileInfoList fichiers =
        QDir(d).entryInfoList({QStringLiteral("?????.DVK")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& f : fichiers)
        if (EstInstantane(f.fileName())) r.push_back({f.fileName().left(5).toInt(), f.size()});
    std::sort(r.begin(), r.end(), [](const Instantane& a, const Instantane& b) { return a.numero < b.numero; });
    return r;
}

// Numbers the snapshots present again from 1, in their order.
void Renumeroter() {
    int n = 0;
    for (const Instantane& i : Liste()) {
        ++n;
        if (i.numero != n) QFile::rename(Chemin(i.numero), Chemin(n));
    }
}

// The oldest go while there are too many or they take too much room.
void Plafonner() {
    std::vector<Instantane> l = Liste();
    int64_t total = 0;
    for (const Instantane& i : l) total += i.taille;
    size_t premier = 0;
    while (l.size() - premier > 2 &&
           (l.size() - premier > size_t(NB_MAX_INSTANTANES) || total > OCTETS_MAX_INSTANTANES)) {
        QFile::remove(Chemin(l[premier].numero));
        total -= l[premier].taille;
        ++premier;
    }
}

bool MemeContenu(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
    return fa.readAll() == fb.readAll();
}

}  // namespace

QString Dossier() { return Dossiers::Temporaire(); }

bool EstInstantane(const QString& nomFichier) {
    if (nomFichier.size() != 9 || !nomFichier.endsWith(QLatin1String(".DVK"))) return false;
    for (int i = 0; i < 5; ++i)
        if (nomFichier.at(i) < QLatin1Char('0') || nomFichier.at(i) > QLatin1Char('9')) return false;
    return true;
}

QString Nom(int numero) { return QStringLiteral("%1.DVK").arg(numero, 5, 10, QLatin1Char('0')); }

QString Chemin(int numero) {
    const QString d = Dossier();
    return d.isEmpty() ? QString() : d + QLatin1Char('/') + Nom(numero);
}

std::vector<int> Numeros() {
    std::vector<int> r;
    for (const Instantane& i : Liste()) r.push_back(i.numero);
    return r;
}

int NumeroMax() {
    const std::vector<Instantane> l = Liste();
    return l.empty() ? 0 : l.back().numero;
}

int Precedent(int numero) {
    int p = 0;
    for (const Instantane& i : Liste())
        if (i.numero < numero) p = i.numero;
    return p;
}

namespace {

// The project as the next snapshot, without the cap.
int EcrireSansPlafond(QString* erreur) {
    QString raison;
    if (Dossiers::Temporaire(&raison).isEmpty()) {
        if (erreur) *erreur = raison;
        return 0;
    }
    int n = NumeroMax() + 1;
    if (n > NUMERO_MAX) {
        Renumeroter();
        n = NumeroMax() + 1;
    }
    const QString chemin = Chemin(n);
    // The settings lines go into the snapshot whatever project is open.
    struct Garde {
        ~Garde() { EcritureAnnulation = false; }
    } garde;
    FichierAnnulation = chemin;
    EcritureAnnulation = true;
    return Module1::EnregistrerProjet(chemin, false, erreur) ? n : 0;
}

}  // namespace

int Ecrire(QString* erreur) {
    const int n = EcrireSansPlafond(erreur);
    if (n) Plafonner();
    return n;
}

int EcrireEtape(QString* erreur) {
    const int n = EcrireSansPlafond(erreur);
    if (n == 0) return 0;
    // A copy of the newest is dropped before the cap is applied, so that it
    // never costs the oldest step of the history.
    if (const int p = Precedent(n); p > 0 && MemeContenu(Chemin(p), Chemin(n))) {
        QFile::remove(Chemin(n));
        return p;
    }
    Plafonner();
    return n;
}

void Supprimer(int numero) {
    const QString c = Chemin(numero);
    if (!c.isEmpty()) QFile::remove(c);
}

void SupprimerApres(int numero) {
    for (const Instantane& i : Liste())
        if (i.numero > numero) QFile::remove(Chemin(i.numero));
}

void Purger() {
    for (const Instantane& i : Liste()) QFile::remove(Chemin(i.numero));
}

bool Recharger(int numero, QString* materiau) {
    const QString chemin = Chemin(numero);
    if (chemin.isEmpty()) return false;
    const QString fichier = FichierCourant;
    const QString contexte = ContexteProjet;
    struct Garde {
        const QString& f;
        const QString& c;
        ~Garde() {
            FichierCourant = f;
            ContexteProjet = c;
        }
    } garde{fichier, contexte};

    Projet::Contenu c;
    if (!Projet::Lire(chemin, c)) return false;
    FichierCourant = chemin;
    const QString m = Projet::Appliquer(std::move(c), chemin);
    // The snapshot's own settings lines decide, as the groups are read again.
    Module1::LireMateriau();
    Module1::LireCouleurs();
    Module1::LireOptions();
    Module1::LireOutil();
    if (materiau) *materiau = m;
    // The open project's values are the reloaded ones from now on.
    FichierCourant = fichier;
    ContexteProjet = contexte;
    {
        Module_INI::MiroirSeul seul;
        Module_INI::LotIni lot;
        Module1::EcrireMateriau();
        Module1::EcrireCouleurs();
        Module1::EcrireOptions();
        Module1::EcrireOutil();
    }
    return true;
}

}  // namespace Module_Annulation
