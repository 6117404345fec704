// The G-code writer: a motion table as an "NC" program.
#include "machining/GcodeFraisage.h"

#include <QLocale>
#include <cmath>
#include <cstring>

#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/Version.h"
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

void EcrivainGcode::Ecrire_Ligne_GCode(float Vitesse, float X, float Y, float Z, bool coupe) {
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

    const double dx = double(X) - x_, dy = double(Y) - y_, dz = double(Z) - z_;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    TempsFraisageNC += d / double(Vitesse);
    LongueurParcoursNC += d;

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
    }
    Y_.Formater(Y, 3);
    if (Y_.Change()) {
        ajouter(" Y", 2);
        ajouter(Y_.texte, Y_.nTexte);
        Y_.Retenir();
        y_ = double(Y);
    }
    if (Z_.Change()) {
        ajouter(" Z", 2);
        ajouter(Z_.texte, Z_.nTexte);
        Z_.Retenir();
        z_ = double(Z);
    }
    ajouter("\r\n", 2);
    sortie_.append(ligne, n);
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
    EcrivainGcode ecrivain(p.octets);
    const bool genres = travail.size() == table.size();
    for (size_t i = 1; i < table.size(); ++i) {
        if (avancement && (i - 1) % kPas == 0 && !avancement(i - 1)) {
            p = ProgrammeGcode();
            p.interrompu = true;
            return p;
        }
        const Deplacement& d = table[i];
        ecrivain.Ecrire_Ligne_GCode(d.Vitesse, d.X, d.Y, d.Z, genres && travail[i]);
    }
    p.octets += Cp1252::Encoder(Cp1252::JoindreCrLf(PiedGcode()));
    p.LongueurParcoursNC = ecrivain.LongueurParcoursNC;
    p.TempsFraisageNC = ecrivain.TempsFraisageNC;
    return p;
}

bool EcrireFichierGcode(const QString& chemin, const QByteArray& octets, Fichiers::Echec* echec) {
    return Fichiers::Ecrire(chemin, octets, echec);
}

}  // namespace Module_Fraisage
