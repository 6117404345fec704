// seeds: fuzz/seeds/ini data/*.trad
// flags: -max_len=4096
// The INI engine on any file: what it reads agrees with itself, and a write,
// a removal or a renaming changes what it should and nothing else.
#include <QList>
#include <QPair>
#include <QStringList>

#include "fuzz/Commun.h"
#include "platform/ini/Cp1252.h"
#include "platform/ini/ProfilPrive.h"

namespace {

using Entrees = QList<QPair<QString, QString>>;

bool Egal(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The sections (at most 16, for speed) and their entries.
struct Etat {
    QStringList sections;
    QList<Entrees> entrees;
};

Etat Lire(const QString& f) {
    Etat e;
    e.sections = ProfilPrive::Sections(f);
    if (e.sections.size() > 16) e.sections.resize(16);
    for (const QString& s : e.sections) e.entrees.append(ProfilPrive::Entrees(f, s));
    return e;
}

// Every entry reads back the same through each way of reading.
void VerifierCoherent(const QString& f, const Etat& e) {
    const ProfilPrive::Lecture lecture(f);
    const QString absent = QStringLiteral("\x01absent");
    for (int i = 0; i < e.sections.size(); ++i) {
        const Entrees& en = e.entrees[i];
        for (int j = 0; j < en.size() && j < 16; ++j) {
            FUZZ_VERIFIE(!en[j].first.isEmpty());
            // The file-based lookup reads the file each time: a sample is enough.
            if (i < 4 && j < 4)
                FUZZ_VERIFIE(ProfilPrive::Lire(f, e.sections[i], en[j].first, absent) == en[j].second);
            FUZZ_VERIFIE(lecture.Lire(e.sections[i], en[j].first, absent) == en[j].second);
            FUZZ_VERIFIE(lecture.Existe(e.sections[i], en[j].first));
        }
    }
}

// The entries of every section of `avant` read the same in `f`, but those
// that `touche(section, key)` says were changed on purpose.
template <typename Touche>
void VerifierInchange(const QString& f, const Etat& avant, Touche touche) {
    const ProfilPrive::Lecture lecture(f);
    const QString absent = QStringLiteral("\x01absent");
    for (int i = 0; i < avant.sections.size(); ++i)
        for (const auto& [cle, valeur] : avant.entrees[i]) {
            if (touche(avant.sections[i], cle)) continue;
            FUZZ_VERIFIE(lecture.Lire(avant.sections[i], cle, absent) == valeur);
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* d, size_t n) {
    fuzz::Application();
    const QByteArray octets(reinterpret_cast<const char*>(d), qsizetype(n));

    // The code page round trip loses no byte, and lines survive being joined.
    const QString texte = Cp1252::Decoder(octets);
    FUZZ_VERIFIE(Cp1252::Encoder(texte) == octets);
    FUZZ_VERIFIE(Cp1252::Representable(texte));
    const QStringList lignes = Cp1252::Lignes(texte);
    FUZZ_VERIFIE(Cp1252::Lignes(Cp1252::JoindreCrLf(lignes)) == lignes);

    const QString f = fuzz::Dossier() + QStringLiteral("/f.ini");
    fuzz::Poser(f, d, n);
    const Etat avant = Lire(f);
    VerifierCoherent(f, avant);

    const QString s0 = avant.sections.isEmpty() ? QStringLiteral("FuzzVide") : avant.sections[0];
    const QString k0 = avant.entrees.isEmpty() || avant.entrees[0].isEmpty() ? QStringLiteral("FuzzK0")
                                                                             : avant.entrees[0][0].first;

    // Writes: an existing key, a new key, a new section; a line break in a
    // value must not cut the file.
    {
        const QString v1 = QStringLiteral(" un\r\ndeux\r€ "), v2 = QStringLiteral("x=y;[z]"),
                      v3 = QStringLiteral("\ttrois");
        ProfilPrive::Edition e(f);
        e.Ecrire(s0, k0, v1);
        e.Ecrire(s0, QStringLiteral("FuzzCle"), v2);
        e.Ecrire(QStringLiteral("FuzzSection"), QStringLiteral("cle"), v3);
        FUZZ_VERIFIE(e.Lire(s0, k0) == QStringLiteral("un  deux €"));
        Fichiers::Echec echec;
        FUZZ_VERIFIE(e.Enregistrer(&echec));
        FUZZ_VERIFIE(ProfilPrive::Lire(f, s0, k0) == QStringLiteral("un  deux €"));
        FUZZ_VERIFIE(ProfilPrive::Lire(f, s0, QStringLiteral("FuzzCle")) == v2);
        FUZZ_VERIFIE(ProfilPrive::Lire(f, QStringLiteral("FuzzSection"), QStringLiteral("cle")) ==
                     QStringLiteral("trois"));
        VerifierInchange(f, avant, [&](const QString& s, const QString& k) {
            return Egal(s, QStringLiteral("FuzzSection")) ||
                   (Egal(s, s0) && (Egal(k, k0) || Egal(k, QStringLiteral("FuzzCle"))));
        });
        VerifierCoherent(f, Lire(f));
    }
    if (avant.sections.isEmpty()) return 0;

    // Removing a key touches no other entry.
    fuzz::Poser(f, d, n);
    FUZZ_VERIFIE(ProfilPrive::SupprimerCle(f, s0, k0));
    VerifierInchange(f, avant, [&](const QString& s, const QString& k) { return Egal(s, s0) && Egal(k, k0); });

    // Removing a section removes every section of that name, and nothing else.
    fuzz::Poser(f, d, n);
    FUZZ_VERIFIE(ProfilPrive::SupprimerSection(f, s0));
    for (const QString& s : ProfilPrive::Sections(f)) FUZZ_VERIFIE(!Egal(s, s0));
    VerifierInchange(f, avant, [&](const QString& s, const QString&) { return Egal(s, s0); });

    // Renaming keeps the section's entries under the new name.
    fuzz::Poser(f, d, n);
    const QString nouveau = QStringLiteral("FuzzRenommee");
    bool libre = true;
    for (const QString& s : avant.sections) libre = libre && !Egal(s, nouveau);
    if (libre) {
        FUZZ_VERIFIE(ProfilPrive::RenommerSection(f, s0, nouveau));
        FUZZ_VERIFIE(ProfilPrive::Entrees(f, nouveau) == avant.entrees[0]);
        VerifierInchange(f, avant, [&](const QString& s, const QString&) { return Egal(s, s0); });
    }
    return 0;
}
