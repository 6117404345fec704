#include "core/Annulation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <map>
#include <optional>
#include <system_error>
#include <thread>

#include "core/Dossiers.h"
#include "core/ModuleINI.h"
#include "core/Projet.h"
#include "core/Reglages.h"
#include "platform/Tranches.h"
#include "platform/fichiers/Ecriture.h"

namespace Module_Annulation {

namespace {

struct Instantane {
    int numero;
    int64_t taille;
};

// A large snapshot goes to the disk on a thread of its own, so that the
// window answers while its bytes are copied: the thread only writes the
// file from its own handle on the text, and every use of the snapshots
// waits for it first (Attendre), so no one sees a snapshot half there.
struct EcritureEnCours {
    std::thread fil;
    int numero = 0;  // 0: none
    int64_t taille = 0;
    QString chemin;
    bool ok = true;
    int code = 0;
    ~EcritureEnCours() {
        if (fil.joinable()) fil.join();
    }
};

EcritureEnCours& EnCours() {
    static EcritureEnCours e;
    return e;
}

// Below this a snapshot is written at once: the wait would cost more than
// it saves, and small drawings keep their failures reported on the spot.
constexpr qsizetype kOctetsEnFond = qsizetype(4) << 20;

void Oublier(int numero);

// Waits for the snapshot being written. False, with the user's message in
// *erreur (shown when erreur is null), when its write failed: that snapshot
// is not there and what was known of it is forgotten.
bool Attendre(QString* erreur = nullptr) {
    EcritureEnCours& e = EnCours();
    if (e.fil.joinable()) e.fil.join();
    if (e.numero == 0) return true;
    const int numero = e.numero;
    e.numero = 0;
    if (e.ok) return true;
    Oublier(numero);
    return Module1::SignalerEchecEcriture(e.chemin, e.code, erreur);
}

// The snapshots present, without waiting: the one being written counts
// with the size it will have.
std::vector<Instantane> ListeSansAttendre() {
    std::vector<Instantane> r;
    const QString d = Dossier();
    if (d.isEmpty()) return r;
    const QFileInfoList fichiers =
        QDir(d).entryInfoList({QStringLiteral("?????.DVK")}, QDir::Files | QDir::Hidden | QDir::System);
    const EcritureEnCours& e = EnCours();
    for (const QFileInfo& f : fichiers)
        if (EstInstantane(f.fileName())) {
            const int numero = f.fileName().left(5).toInt();
            if (numero != e.numero) r.push_back({numero, f.size()});
        }
    if (e.numero != 0) r.push_back({e.numero, e.taille});
    std::sort(r.begin(), r.end(), [](const Instantane& a, const Instantane& b) { return a.numero < b.numero; });
    return r;
}

std::vector<Instantane> Liste() {
    Attendre();
    return ListeSansAttendre();
}

// The file holds exactly these bytes.
bool MemeContenu(const QString& chemin, const QByteArray& texte) {
    QFile f(chemin);
    if (f.size() != texte.size() || !f.open(QIODevice::ReadOnly)) return false;
    return f.readAll() == texte;
}

// What is known of the snapshots written in this run, so that a redraw that
// changed nothing costs no new text and no file read: the text of the last
// build and, for each snapshot written from a text, the size and hash of
// that text.
struct Empreinte {
    qsizetype taille = -1;
    size_t hash = 0;
    bool operator==(const Empreinte&) const = default;
};

Empreinte EmpreinteDe(const QByteArray& texte) {
    // Blocks of 1 MiB hashed by a few threads, then the list of their hashes:
    // the blocks do not depend on the threads, so a text always gives one value.
    constexpr qsizetype kBloc = qsizetype(1) << 20;
    constexpr size_t kGraine = 0x4b55445653u;
    const qsizetype n = texte.size();
    std::vector<size_t> h(size_t((n + kBloc - 1) / kBloc));
    Tranches::ParTranches(
        h.size(),
        [&](size_t de, size_t a) {
            for (size_t i = de; i < a; ++i) {
                const qsizetype debut = qsizetype(i) * kBloc;
                h[i] = qHashBits(texte.constData() + debut, size_t(std::min(kBloc, n - debut)), kGraine);
            }
            return false;
        },
        4);
    return {n, qHashBits(h.data(), h.size() * sizeof(size_t), kGraine)};
}

struct Memoire {
    Projet::TexteSuivi texte;
    int numero = 0;  // the snapshot whose content is the text of the last build; 0: none
    QString dossier;  // the folder those numbers are in
    std::map<int, Empreinte> empreintes;
};

Memoire& Memo() {
    static Memoire m;
    return m;
}

// Snapshot n is gone (or replaced): what was known of it is forgotten.
void Oublier(int numero) {
    Memoire& m = Memo();
    m.empreintes.erase(numero);
    if (m.numero == numero) m.numero = 0;
}

void OublierTout() {
    Memoire& m = Memo();
    m.empreintes.clear();
    m.numero = 0;
}

// Numbers the snapshots present again from 1, in their order.
void Renumeroter() {
    int n = 0;
    for (const Instantane& i : Liste()) {
        ++n;
        if (i.numero != n) QFile::rename(Chemin(i.numero), Chemin(n));
    }
    OublierTout();
}

// The oldest go while there are too many or they take too much room.
void Plafonner() {
    // The newest two always stay, so the one being written is never removed.
    std::vector<Instantane> l = ListeSansAttendre();
    int64_t total = 0;
    for (const Instantane& i : l) total += i.taille;
    size_t premier = 0;
    while (l.size() - premier > 2 &&
           (l.size() - premier > size_t(NB_MAX_INSTANTANES) || total > OCTETS_MAX_INSTANTANES)) {
        QFile::remove(Chemin(l[premier].numero));
        Oublier(l[premier].numero);
        total -= l[premier].taille;
        ++premier;
    }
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

// The project as the next snapshot, without the cap. With `etape`, none is
// written when the project is the newest snapshot already, whose number is
// returned then.
int EcrireSansPlafond(QString* erreur, bool etape) {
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
    Memoire& m = Memo();
    if (m.dossier != Dossier()) {
        OublierTout();
        m.dossier = Dossier();
    }
    bool identique = false;
    const QByteArray* construit = Module1::TexteProjet(chemin, m.texte, &identique, erreur);
    if (!construit) {
        m.numero = 0;
        return 0;
    }
    const QByteArray& texte = *construit;
    // The text's hash, worked out once: a snapshot of a million points is
    // tens of megabytes to go through.
    std::optional<Empreinte> empreinte;
    const auto empreinteTexte = [&]() -> const Empreinte& {
        if (!empreinte) empreinte = EmpreinteDe(texte);
        return *empreinte;
    };
    const int dernier = n - 1;
    if (etape && dernier > 0) {
        // What is known of the newest holds while its file has that size.
        auto connue = m.empreintes.find(dernier);
        if (connue != m.empreintes.end() && QFileInfo(Chemin(dernier)).size() != connue->second.taille) {
            Oublier(dernier);
            connue = m.empreintes.end();
        }
        if (identique && m.numero == dernier && connue != m.empreintes.end()) return dernier;
        if (connue != m.empreintes.end() ? connue->second == empreinteTexte() : MemeContenu(Chemin(dernier), texte)) {
            m.numero = dernier;
            m.empreintes[dernier] = empreinteTexte();
            return dernier;
        }
    }
    Oublier(n);
    if (texte.size() >= kOctetsEnFond) {
        EcritureEnCours& e = EnCours();
        e.numero = n;
        e.taille = texte.size();
        e.chemin = chemin;
        e.ok = true;
        e.code = 0;
        try {
            // The thread holds its own handle on the bytes: a later build
            // that changed them in place would copy them first.
            e.fil = std::thread([&e, chemin, texte] {
                Fichiers::Echec echec;
                e.ok = Fichiers::Ecrire(chemin, texte, &echec, false);
                e.code = echec.code;
            });
            m.numero = n;
            m.empreintes[n] = empreinteTexte();
            return n;
        } catch (const std::system_error&) {
            e.numero = 0;  // no thread to be had: written here
        }
    }
    if (!Module1::EcrireTexteProjet(chemin, texte, erreur)) {
        m.numero = 0;  // the text built is in no snapshot
        return 0;
    }
    m.numero = n;
    m.empreintes[n] = empreinteTexte();
    return n;
}

}  // namespace

bool AttendreEcriture(QString* erreur) { return Attendre(erreur); }

int Ecrire(QString* erreur) {
    if (!Attendre(erreur)) return 0;
    const int n = EcrireSansPlafond(erreur, false);
    if (n) Plafonner();
    return n;
}

int EcrireEtape(QString* erreur) {
    // A snapshot that could not be written is reported as this one's failure.
    if (!Attendre(erreur)) return 0;
    const int avant = NumeroMax();
    const int n = EcrireSansPlafond(erreur, true);
    // The cap applies only when a snapshot was added, so that a copy of the
    // newest never costs the oldest step of the history.
    if (n > avant) Plafonner();
    return n;
}

void Supprimer(int numero) {
    Attendre();
    const QString c = Chemin(numero);
    if (!c.isEmpty()) QFile::remove(c);
    Oublier(numero);
}

void SupprimerApres(int numero) {
    for (const Instantane& i : Liste())
        if (i.numero > numero) {
            QFile::remove(Chemin(i.numero));
            Oublier(i.numero);
        }
}

void Purger() {
    // A step that could not be written goes with the others: nothing to tell.
    QString sansSuite;
    Attendre(&sansSuite);
    for (const Instantane& i : Liste()) QFile::remove(Chemin(i.numero));
    OublierTout();
    Memo().texte.Oublier();
}

bool Recharger(int numero, QString* materiau) {
    Attendre();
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
    if (!Projet::Lire(chemin, c, true)) return false;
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
