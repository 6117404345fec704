// The G-code writer: a motion table as an "NC" program.
#include "machining/GcodeFraisage.h"

#include <QLocale>
#include <QSaveFile>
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

}  // namespace

void EcrivainGcode::Ecrire_Ligne_GCode(float Vitesse, float X, float Y, float Z) {
    if (double(Vitesse) != F_) {
        // The feed in mm/min, as a single like the feed it comes from.
        const float parMinute = float(double(Vitesse) * 60.0);
        lignes_ << QLatin1Char('F') + Nombre(double(parMinute), "0.00000");
        F_ = double(Vitesse);
    }

    const double dx = double(X) - X_, dy = double(Y) - Y_, dz = double(Z) - Z_;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    TempsFraisageNC += d / double(Vitesse);
    LongueurParcoursNC += d;

    QString ligne = Z > 0 ? QStringLiteral("G00 ") : QStringLiteral("G01 ");
    if (X != float(X_)) {
        ligne += QStringLiteral(" X") + Nombre(double(X), "0.000");
        X_ = double(X);
    }
    if (Y != float(Y_)) {
        ligne += QStringLiteral(" Y") + Nombre(double(Y), "0.000");
        Y_ = double(Y);
    }
    if (Z != float(Z_)) {
        ligne += QStringLiteral(" Z") + Nombre(double(Z), "0.000");
        Z_ = double(Z);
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
                         const QString& texteVitesseV) {
    ProgrammeGcode p;
    p.lignes = EnteteGcode(texteVitesseH, texteVitesseV);
    EcrivainGcode ecrivain(p.lignes);
    for (size_t i = 1; i < table.size(); ++i) {
        const Deplacement& d = table[i];
        ecrivain.Ecrire_Ligne_GCode(d.Vitesse, d.X, d.Y, d.Z);
    }
    p.lignes << PiedGcode();
    p.LongueurParcoursNC = ecrivain.LongueurParcoursNC;
    p.TempsFraisageNC = ecrivain.TempsFraisageNC;
    return p;
}

bool EcrireFichierGcode(const QString& chemin, const QStringList& lignes, QString* raison) {
    QSaveFile f(chemin);
    if (!f.open(QIODevice::WriteOnly)) {
        if (raison) *raison = f.errorString();
        return false;
    }
    const QByteArray octets = Cp1252::Encoder(Cp1252::JoindreCrLf(lignes));
    if (f.write(octets) != octets.size()) {
        if (raison) *raison = f.errorString();
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (raison) *raison = f.errorString();
        return false;
    }
    return true;
}

}  // namespace Module_Fraisage
