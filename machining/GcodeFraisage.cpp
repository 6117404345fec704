// The G-code writer: a motion table as an "NC" program.
#include "machining/GcodeFraisage.h"

#include <QLocale>
#include <cmath>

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

}  // namespace

const QString& EcrivainGcode::Mot::Texte(float v, const char* motif) {
    if (texteValeur.isEmpty() || v != valeur) {
        valeur = v;
        texteValeur = Nombre(double(v), motif);
    }
    return texteValeur;
}

EcrivainGcode::EcrivainGcode(QStringList& lignes) : lignes_(lignes) {
    F_.texte = Nombre(0.0, "0.00000");
    X_.texte = Y_.texte = Z_.texte = Nombre(0.0, "0.000");
    degagement_ = Milliemes(Nombre(double(HautDeg), "0.000"));
}

void EcrivainGcode::Ecrire_Ligne_GCode(float Vitesse, float X, float Y, float Z, bool coupe) {
    // The feed in mm/min, as a single like the feed it comes from.
    const QString& f = F_.Texte(float(double(Vitesse) * 60.0), "0.00000");
    if (f != F_.texte) {
        lignes_ << QLatin1Char('F') + f;
        F_.texte = f;
    }

    const double dx = double(X) - x_, dy = double(Y) - y_, dz = double(Z) - z_;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    TempsFraisageNC += d / double(Vitesse);
    LongueurParcoursNC += d;

    const QString& z = Z_.Texte(Z, "0.000");
    const int64_t hauteur = Milliemes(z);
    const bool dansLAir = hauteur > 0 && (!coupe || hauteur >= degagement_);
    QString ligne = dansLAir ? QStringLiteral("G00 ") : QStringLiteral("G01 ");
    const QString& x = X_.Texte(X, "0.000");
    if (x != X_.texte) {
        ligne += QStringLiteral(" X") + x;
        X_.texte = x;
        x_ = double(X);
    }
    const QString& y = Y_.Texte(Y, "0.000");
    if (y != Y_.texte) {
        ligne += QStringLiteral(" Y") + y;
        Y_.texte = y;
        y_ = double(Y);
    }
    if (z != Z_.texte) {
        ligne += QStringLiteral(" Z") + z;
        Z_.texte = z;
        z_ = double(Z);
    }
    lignes_ << ligne;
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

ProgrammeGcode Programme(const std::vector<Deplacement>& table, const QString& texteVitesseH,
                         const QString& texteVitesseV, const std::vector<bool>& travail) {
    ProgrammeGcode p;
    p.lignes = EnteteGcode(texteVitesseH, texteVitesseV);
    EcrivainGcode ecrivain(p.lignes);
    for (size_t i = 1; i < table.size(); ++i) {
        const Deplacement& d = table[i];
        ecrivain.Ecrire_Ligne_GCode(d.Vitesse, d.X, d.Y, d.Z, travail.size() == table.size() && travail[i]);
    }
    p.lignes << PiedGcode();
    p.LongueurParcoursNC = ecrivain.LongueurParcoursNC;
    p.TempsFraisageNC = ecrivain.TempsFraisageNC;
    return p;
}

bool EcrireFichierGcode(const QString& chemin, const QStringList& lignes, Fichiers::Echec* echec) {
    return Fichiers::Ecrire(chemin, Cp1252::Encoder(Cp1252::JoindreCrLf(lignes)), echec);
}

}  // namespace Module_Fraisage
