// The G-code writer: a motion table as an "NC" program.
#include "machining/GcodeFraisage.h"

#include <QLocale>
#include <cmath>
#include <atomic>
#include <cstring>
#include <vector>

#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/Version.h"
#include "platform/Tranches.h"
#include "platform/ini/Cp1252.h"

namespace Module_Fraisage {

namespace {

QString T(const char* cle) { return Module_INI::Traduction(QStringLiteral("F_Fraisage"), QLatin1String(cle)); }

// A number of a move line: always a decimal point, whatever the locale.
QString Nombre(double x, const char* motif) { return Nombres::Format(x, QLatin1String(motif), QLocale::c()); }

QString Parametre(const char* cle, const QString& valeur) {
    return QStringLiteral("( ") + T(cle) + QLatin1Char(' ') + valeur + QLatin1Char(')');
}

// A coordinate as written, in thousandths of a mm.
int64_t Milliemes(const QString& texte) {
    QString chiffres = texte;
    chiffres.remove(QLatin1Char('.'));
    return chiffres.toLongLong();
}

// The text that Nombre(x, "0.000") (three decimals) or "0.00000" (five)
// gives, into `texte`; its length. The value is rounded half away from zero
// on its decimal text of 15 digits: unless it lies within a hair of a half,
// that is the rounding of the value itself, done here in whole numbers; the
// rare value so near a half, and numbers too large for it, go through Nombre.
// `unites` receives the text in units of its last decimal (or what the text
// reads as, for the numbers that go through Nombre); `exact` tells the
// former.
int TexteFixe(double x, int decimales, char* texte, int64_t* unites, bool* exact = nullptr) {
    static constexpr double kPuissance[] = {1, 10, 100, 1000, 1e4, 1e5};
    const double y = std::fabs(x) * kPuissance[decimales];
    if (y < 1e15) {
        const double entier = std::floor(y), reste = y - entier;
        if (std::fabs(reste - 0.5) > y * 1e-14) {
            uint64_t n = uint64_t(entier) + (reste > 0.5 ? 1 : 0);
            const bool negatif = x < 0 && n != 0;
            if (unites) *unites = negatif ? -int64_t(n) : int64_t(n);
            if (exact) *exact = true;
            char envers[32];
            int k = 0;
            for (int d = 0; d < decimales; ++d, n /= 10) envers[k++] = char('0' + n % 10);
            envers[k++] = '.';
            do {
                envers[k++] = char('0' + n % 10);
                n /= 10;
            } while (n);
            if (negatif) envers[k++] = '-';
            for (int i = 0; i < k; ++i) texte[i] = envers[k - 1 - i];
            return k;
        }
    }
    const QString t = Nombre(x, decimales == 3 ? "0.000" : "0.00000");
    if (unites) *unites = Milliemes(t);
    if (exact) *exact = false;
    const QByteArray o = t.toLatin1().left(63);
    std::memcpy(texte, o.constData(), size_t(o.size()));
    return int(o.size());
}

// One move's share of the path length and time: from the coordinates as
// last written (the machine is there) to the move's target, at its feed.
inline void Parcourir(float Vitesse, float X, float Y, float Z, double x, double y, double z, double& longueur,
                      double& temps) {
    const double dx = double(X) - x, dy = double(Y) - y, dz = double(Z) - z;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    temps += d / double(Vitesse);
    longueur += d;
}

}  // namespace

void EcrivainGcode::Mot::Formater(float v, int decimales) {
    if (pret && v == valeur) return;
    valeur = v;
    nTexte = TexteFixe(double(v), decimales, texte, &milliemes, &exact);
    pret = true;
}

bool EcrivainGcode::Mot::Change() const {
    // Two texts made of whole numbers are the same when their numbers are.
    if (exact && ecritExact) return milliemes != ecritMilliemes;
    return nTexte != nEcrit || std::memcmp(texte, ecrit, size_t(nTexte)) != 0;
}

void EcrivainGcode::Mot::Retenir() {
    std::memcpy(ecrit, texte, size_t(nTexte));
    nEcrit = nTexte;
    ecritMilliemes = milliemes;
    ecritExact = exact;
}

EcrivainGcode::EcrivainGcode(QByteArray& sortie) : sortie_(sortie) {
    F_.nEcrit = TexteFixe(0.0, 5, F_.ecrit, &F_.ecritMilliemes, &F_.ecritExact);
    X_.nEcrit = Y_.nEcrit = Z_.nEcrit = TexteFixe(0.0, 3, X_.ecrit, &X_.ecritMilliemes, &X_.ecritExact);
    Y_.ecritExact = Z_.ecritExact = X_.ecritExact;
    std::memcpy(Y_.ecrit, X_.ecrit, size_t(X_.nEcrit));
    std::memcpy(Z_.ecrit, X_.ecrit, size_t(X_.nEcrit));
    degagement_ = Milliemes(Nombre(double(HautDeg), "0.000"));
}

void EcrivainGcode::Reprendre(float Vitesse, float X, float Y, float Z) {
    // After any move, the text last written for a word is that move's own:
    // the word was written, or its text (or, both exact, its number) was
    // the same.
    F_.Formater(float(double(Vitesse) * 60.0), 5);
    F_.Retenir();
    X_.Formater(X, 3);
    X_.Retenir();
    Y_.Formater(Y, 3);
    Y_.Retenir();
    Z_.Formater(Z, 3);
    Z_.Retenir();
}

int EcrivainGcode::Ecrire_Ligne_GCode(float Vitesse, float X, float Y, float Z, bool coupe) {
    char ligne[4 * 64 + 16];
    int n = 0;
    auto ajouter = [&](const char* t, int k) {
        std::memcpy(ligne + n, t, size_t(k));
        n += k;
    };
    // The feed in mm/min, as a single like the feed it comes from.
    F_.Formater(float(double(Vitesse) * 60.0), 5);
    if (F_.Change()) {
        ligne[n++] = 'F';
        ajouter(F_.texte, F_.nTexte);
        ajouter("\r\n", 2);
        F_.Retenir();
    }

    Parcourir(Vitesse, X, Y, Z, x_, y_, z_, LongueurParcoursNC, TempsFraisageNC);

    int ecrits = 0;
    Z_.Formater(Z, 3);
    const int64_t hauteur = Z_.milliemes;
    const bool dansLAir = hauteur > 0 && (!coupe || hauteur >= degagement_);
    ajouter(dansLAir ? "G00 " : "G01 ", 4);
    X_.Formater(X, 3);
    if (X_.Change()) {
        ajouter(" X", 2);
        ajouter(X_.texte, X_.nTexte);
        X_.Retenir();
        x_ = double(X);
        ecrits |= ECRIT_X;
    }
    Y_.Formater(Y, 3);
    if (Y_.Change()) {
        ajouter(" Y", 2);
        ajouter(Y_.texte, Y_.nTexte);
        Y_.Retenir();
        y_ = double(Y);
        ecrits |= ECRIT_Y;
    }
    if (Z_.Change()) {
        ajouter(" Z", 2);
        ajouter(Z_.texte, Z_.nTexte);
        Z_.Retenir();
        z_ = double(Z);
        ecrits |= ECRIT_Z;
    }
    ajouter("\r\n", 2);
    sortie_.append(ligne, n);
    return ecrits;
}

QStringList EnteteGcode(const QString& texteVitesseH, const QString& texteVitesseV) {
    const QLocale locale;
    const Module1::VersionLogiciel& v = Module1::VERSION_PROGRAMME;
    QStringList l;
    l << QStringLiteral("(") + T("lib044") + QStringLiteral(" KU-DVK Version ") +
             QStringLiteral("%1.%2.%3").arg(v.majeur).arg(v.mineur).arg(v.revision) + QLatin1Char(')');
    l << QLatin1Char('(') + T("lib044_1") + QLatin1Char(')');
    l << QLatin1Char('(') + T("lib045") + QLatin1Char(')');
    l << QStringLiteral("()");
    l << Parametre("lib046", texteVitesseH);
    l << Parametre("lib047", texteVitesseV);
    l << Parametre("lib048", Nombres::TexteSimple(VitesseMaxX, locale));
    l << Parametre("lib049", Nombres::TexteSimple(VitesseMaxY, locale));
    l << Parametre("lib050", Nombres::TexteSimple(VitesseMaxZ, locale));
    l << Parametre("lib051", Nombres::TexteSimple(HautDeg, locale));
    l << Parametre("lib052", Nombres::TexteDouble(ProfFraisage, locale));
    l << Parametre("lib053", Nombres::TexteDouble(ProfPasse, locale));
    if (DecalageOutil != 2) l << Parametre("lib054", Nombres::TexteDouble(RayonFraise, locale));
    l << QStringLiteral("()");
    l << QLatin1Char('(') + T("lib057") + QLatin1Char(')');
    l << QStringLiteral("G71");
    l << QLatin1Char('(') + T("lib058") + QLatin1Char(')');
    l << QLatin1Char('(') + T("lib060") + QLatin1Char(')');
    l << QStringLiteral("M03");
    return l;
}

QStringList PiedGcode() {
    return {QLatin1Char('(') + T("lib071") + QLatin1Char(')'), QStringLiteral("M05"),
            QLatin1Char('(') + T("lib072") + QLatin1Char(')'), QStringLiteral("M02")};
}

QStringList ProgrammeGcode::Lignes() const { return Cp1252::Lignes(Cp1252::Decoder(octets)); }

ProgrammeGcode Programme(const std::vector<Deplacement>& table, const QString& texteVitesseH,
                         const QString& texteVitesseV, const std::vector<bool>& travail,
                         const AvancementGcode& avancement) {
    // How many moves between two reports of the progress.
    constexpr size_t kPas = size_t(1) << 16;
    ProgrammeGcode p;
    const QByteArray entete = Cp1252::Encoder(Cp1252::JoindreCrLf(EnteteGcode(texteVitesseH, texteVitesseV)));
    // A move line takes some 25 bytes: room for more, so the text is never
    // copied as it grows.
    p.octets.reserve(entete.size() + qsizetype(table.size()) * 32 + 256);
    p.octets += entete;
    const bool genres = travail.size() == table.size();
    const size_t mouvements = table.empty() ? 0 : table.size() - 1;
    // A long program is written by a few threads, each over its own stretch
    // of the moves into a text of its own, the first straight into the
    // program; they are joined in order. The calling thread takes the first
    // stretch and reports the progress, the others stop with it.
    const size_t fils = Tranches::NbFils(mouvements, size_t(1) << 17);
    std::vector<QByteArray> textes(fils);
    // Which coordinates each move wrote: the length and time are summed
    // afterwards, in the moves' order, from them.
    std::vector<uint8_t> ecrits(table.size(), 0);
    std::atomic<bool> arret{false};
    Tranches::Partager(fils, [&](size_t k) {
        const size_t de = 1 + mouvements * k / fils, a = 1 + mouvements * (k + 1) / fils;
        QByteArray& sortie = k == 0 ? p.octets : textes[k];
        if (k > 0) sortie.reserve(qsizetype(a - de) * 32);
        EcrivainGcode ecrivain(sortie);
        if (de > 1) {
            const Deplacement& q = table[de - 1];
            ecrivain.Reprendre(q.Vitesse, q.X, q.Y, q.Z);
        }
        for (size_t i = de; i < a; ++i) {
            if ((i - de) % kPas == 0) {
                if (k == 0 && avancement && !avancement((i - de) * fils)) arret = true;
                if (arret.load(std::memory_order_relaxed)) return;
            }
            const Deplacement& d = table[i];
            ecrits[i] = uint8_t(ecrivain.Ecrire_Ligne_GCode(d.Vitesse, d.X, d.Y, d.Z, genres && travail[i]));
        }
    });
    if (arret) {
        p = ProgrammeGcode();
        p.interrompu = true;
        return p;
    }
    qsizetype taille = p.octets.size();
    for (const QByteArray& t : textes) taille += t.size();
    p.octets.reserve(taille + 256);
    for (QByteArray& t : textes) {
        p.octets += t;
        t = QByteArray();
    }
    p.octets += Cp1252::Encoder(Cp1252::JoindreCrLf(PiedGcode()));
    double x = 0.0, y = 0.0, z = 0.0;
    for (size_t i = 1; i < table.size(); ++i) {
        const Deplacement& d = table[i];
        Parcourir(d.Vitesse, d.X, d.Y, d.Z, x, y, z, p.LongueurParcoursNC, p.TempsFraisageNC);
        if (ecrits[i] & EcrivainGcode::ECRIT_X) x = double(d.X);
        if (ecrits[i] & EcrivainGcode::ECRIT_Y) y = double(d.Y);
        if (ecrits[i] & EcrivainGcode::ECRIT_Z) z = double(d.Z);
    }
    return p;
}

bool EcrireFichierGcode(const QString& chemin, const QByteArray& octets, Fichiers::Echec* echec) {
    return Fichiers::Ecrire(chemin, octets, echec);
}

}  // namespace Module_Fraisage
