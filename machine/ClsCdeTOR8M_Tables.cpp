// Machine tables in the card's four slots ("T" frames): the gate TableVerif,
// the slot search, the writing of a slot and its comparison with the
// settings.
#include <QLocale>
#include <cmath>

#include "core/MessageService.h"
#include "core/ModuleINI.h"
#include "core/Numbers.h"
#include "core/Reglages.h"
#include "core/Traduction.h"
#include "machine/ClsCdeTOR8M.h"
#include "machine/F_ChangtTable.h"
#include "machine/TableMachine.h"
#include "platform/ini/Cp1252.h"

namespace {

constexpr int TAILLE = ClsCdeTOR8M::TAILLE_TRAME;

// What a slot must hold for a table: the "T" 4 frame (header) and the "T" 6
// frame (parameters), slot byte left at 0. Writing and comparing both use it,
// so a table that did not change compares equal to what was written.
struct ImageTable {
    std::array<uint8_t, TAILLE> entete{};
    std::array<uint8_t, TAILLE> parametres{};
};

void Ecrire16(uint8_t* p, int32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

int32_t Lire16(const uint8_t* p) { return int32_t(p[0]) | int32_t(p[1]) << 8; }

// The highest value the window lets a text box hold for the card (0: none).
int MaxiFenetre(int indexTB, int defaut) {
    for (const TableMachine::DefinitionCle& d : TableMachine::Cles())
        if (d.genre == TableMachine::Genre::TB && d.index == indexTB && d.maxi > 0) return d.maxi;
    return defaut;
}

// The name as a slot stores it: 8 characters, padded with spaces.
QByteArray NomEmplacement(const QString& nom) {
    return Cp1252::Encoder(nom).leftJustified(8, ' ', true);
}

// Reads table `nom` of the settings (with the defaults the class loads with)
// and builds its slot image. False, with the reason in `probleme`, when a
// value does not fit the card's field: nothing is cut to fit.
bool ConstruireImage(const QString& nom, ImageTable& im, QString& probleme) {
    Module_INI::LotIni lot;
    const QString s = QStringLiteral("table_") + nom;
    auto val = [&s](const QString& cle, double defaut) { return Module_INI::INI_LireSectionValeur(s, cle, defaut); };
    auto cle = [](const char* base, int i) { return QString::fromLatin1(base) + QString::number(i); };
    const QLocale loc;
    auto nombre = [&loc](double v) { return loc.toString(v, 'g', 12); };
    // True (and the reason in `probleme`) when v lies outside [mini, maxi];
    // a maxi of 0 or less means no upper bound.
    auto hors = [&](const QString& c, double v, double mini, double maxi, bool strict = false) {
        if ((strict ? v > mini : v >= mini) && (maxi <= 0 || v <= maxi)) return false;
        const QString plage = maxi > 0 ? nombre(mini) + QStringLiteral(" .. ") + nombre(maxi)
                                       : (strict ? QStringLiteral("> ") : QStringLiteral(">= ")) + nombre(mini);
        probleme = Module_INI::Traduction(QStringLiteral("ClsCdeTOR8M"), QStringLiteral("lib007")) +
                   QStringLiteral("\n") + nom + QStringLiteral(" : ") + c + QStringLiteral(" = ") + nombre(v) +
                   QStringLiteral("  (") + plage + QStringLiteral(")");
        return true;
    };

    im.entete.fill(0);
    im.parametres.fill(0);
    uint8_t* h = im.entete.data();
    uint8_t* p = im.parametres.data();
    h[1] = 'T';
    h[2] = 4;
    const QByteArray n = NomEmplacement(nom);
    for (int i = 0; i < 8; ++i) h[4 + i] = uint8_t(n[i]);
    h[12] = 4;
    h[13] = 8;
    h[14] = 12;

    for (int i = 1; i <= 10; ++i) h[16 + i] = ClsCdeTOR8M::CodeSortie(s, i);
    const double k = Nombres::Round(val(QStringLiteral("Combo_SAV_11"), 1.0)) + 1;
    if (hors(QStringLiteral("Combo_SAV_11"), k - 1, 0, 254)) return false;
    h[27] = uint8_t(k);
    const double pente = Nombres::Round(val(QStringLiteral("Sld_SAV_0"), 5.0));
    if (hors(QStringLiteral("Sld_SAV_0"), pente, 1, 9)) return false;
    h[28] = uint8_t(pente);
    const double broche = val(QStringLiteral("TB_SAV_31"), 0.0);
    // Above 100 % the card gets its full level.
    if (hors(QStringLiteral("TB_SAV_31"), broche, 0, 0)) return false;
    h[29] = uint8_t(Nombres::Round(std::min(broche, 100.0) / 100.0 * 255.0));
    const double tempo = Nombres::Round(val(QStringLiteral("TB_SAV_30"), 0.0));
    if (hors(QStringLiteral("TB_SAV_30"), tempo, 0, MaxiFenetre(30, 127))) return false;
    h[30] = uint8_t(tempo);
    auto coche = [&](int i) { return val(cle("CB_SAV_", i), 0.0) != 0 ? 1 : 0; };
    h[31] = uint8_t(coche(12) + 2 * coche(13) + 4 * coche(15));
    h[32] = coche(16) ? 4 : 1;
    h[33] = Langue == QLatin1String("en") ? 1 : 0;

    p[1] = 'T';
    p[2] = 6;
    const int maxiPasTour = MaxiFenetre(3, 32767);
    for (int a = 0; a < 3; ++a) {
        const double mm = val(cle("TB_SAV_", a), 1.0);
        if (hors(cle("TB_SAV_", a), mm, 0, 0, true)) return false;
        const double e = Nombres::Round(val(cle("Combo_SAV_", 12 + a), 1.0));
        if (hors(cle("Combo_SAV_", 12 + a), e, 0, 15)) return false;
        const double pasTour = Nombres::Round(val(cle("TB_SAV_", 3 + a), 200.0) * std::ldexp(1.0, int(e)));
        if (hors(cle("TB_SAV_", 3 + a) + QStringLiteral(" x 2^") + cle("Combo_SAV_", 12 + a), pasTour, 1,
                 maxiPasTour))
            return false;
        const double ppm = Nombres::Round(pasTour / mm);
        if (hors(cle("TB_SAV_", 3 + a) + QStringLiteral(" / ") + cle("TB_SAV_", a), ppm, 0, 65535)) return false;
        const double sans = Nombres::Round(ppm * val(cle("TB_SAV_", 12 + a), 5.0));
        if (hors(cle("TB_SAV_", 12 + a) + QStringLiteral(" (pas/s)"), sans, 0, 65535)) return false;
        const double maxi = Nombres::Round(ppm * val(cle("TB_SAV_", 15 + a), 5.0));
        if (hors(cle("TB_SAV_", 15 + a) + QStringLiteral(" (pas/s)"), maxi, 0, 65535)) return false;
        Ecrire16(p + 4 + 2 * a, int32_t(ppm));
        Ecrire16(p + 14 + 2 * a, int32_t(sans));
        Ecrire16(p + 24 + 2 * a, int32_t(maxi));
    }
    return true;
}

}  // namespace

bool ClsCdeTOR8M::EchangeTable(int32_t mode) {
    const bool ok = EnvoiTrame(mode);
    if (!ok) EchecTable = true;
    return ok;
}

QString ClsCdeTOR8M::TableLectureNom(uint8_t Index) {
    Trame[0] = 0;
    Trame[1] = 'T';
    Trame[2] = 3;
    Trame[3] = Index;
    if (!EchangeTable()) return QString();
    QByteArray nom;
    for (int i = 4; i <= 11 && Trame[size_t(i)] != 0; ++i) nom += char(Trame[size_t(i)]);
    return Cp1252::Decoder(nom);
}

int16_t ClsCdeTOR8M::TableRecherche(const QString& nomTable) {
    // A slot holds at most 8 characters: a longer name is looked for as it
    // was written, so that it is found again instead of filling every slot.
    const QString cherche = Cp1252::Decoder(NomEmplacement(nomTable.trimmed())).trimmed();
    for (uint8_t i = 0; i <= 3; ++i) {
        const QString nom = TableLectureNom(i);
        if (EchecTable) return -1;
        if (nom.trimmed() == cherche) return int16_t(i);
    }
    return -1;
}

void ClsCdeTOR8M::TableDefautEcrire(uint8_t Index) {
    Trame[0] = 0;
    Trame[1] = 'T';
    Trame[2] = 1;
    Trame[3] = Index;
    EchangeTable();
}

uint8_t ClsCdeTOR8M::TableDefautLire() {
    Trame[0] = 0;
    Trame[1] = 'T';
    Trame[2] = 0;
    if (!EchangeTable()) return 0xFF;
    return Trame[3];
}

bool ClsCdeTOR8M::TableEcrire(const QString& nomTable, uint8_t Index) {
    ImageTable im;
    QString probleme;
    if (!ConstruireImage(nomTable, im, probleme)) {
        ku::MsgBox(probleme, ku::MsgButtons::Ok, ku::MsgIcon::Warning);
        return false;
    }
    bool ok = true;
    Trame = im.entete;
    Trame[3] = Index;
    ok = EchangeTable() && ok;
    Trame = im.parametres;
    Trame[3] = Index;
    ok = EchangeTable() && ok;
    // The commit: a slot whose writing was cut short keeps its old contents.
    if (ok) {
        Trame.fill(0);
        Trame[1] = 'T';
        Trame[2] = 8;
        Trame[3] = Index;
        ok = EchangeTable();
    }
    return ok;
}

bool ClsCdeTOR8M::TableComparaison(uint8_t Index) {
    ImageTable im;
    QString probleme;
    if (!ConstruireImage(TableCourante, im, probleme)) return false;

    // A failed exchange leaves an old buffer behind: never "equal".
    Trame[0] = 0;
    Trame[1] = 'T';
    Trame[2] = 3;
    Trame[3] = Index;
    if (!EchangeTable()) return false;
    const bool langueConnue = Langue == QLatin1String("en") || Langue == QLatin1String("fr");
    for (int i = 17; i <= 33; ++i) {
        if (i == 33 && !langueConnue) continue;
        if (Trame[size_t(i)] != im.entete[size_t(i)]) return false;
    }

    Trame[0] = 0;
    Trame[1] = 'T';
    Trame[2] = 5;
    Trame[3] = Index;
    if (!EchangeTable()) return false;
    for (int a = 0; a < 3; ++a)
        for (int base : {4, 14, 24})
            if (Lire16(&Trame[size_t(base + 2 * a)]) != Lire16(&im.parametres[size_t(base + 2 * a)])) return false;

    Trame[0] = 0;
    Trame[1] = 'T';
    Trame[2] = 7;
    Trame[3] = Index;
    return EchangeTable();
}

bool ClsCdeTOR8M::TableVerif() {
    if (!IsAvailable()) return false;

    const QString version = DemandeVersion();
    if (version.size() < 10) {
        // No firmware text, or a cut one: the card does not answer as it should.
        ku::MsgBox(QStringLiteral("TOR8M not connected !"));
        return false;
    }
    if (QString::compare(version, QLatin1String(VERSION_MINI), Qt::CaseSensitive) < 0) {
        ku::MsgBox(Module_INI::Traduction(QStringLiteral("erreurs"), QStringLiteral("90")) + QStringLiteral(" '") +
                   QLatin1String(VERSION_MINI) + QStringLiteral("' !"));
        return false;
    }

    // A table the card cannot take is refused before anything changes.
    if (TableCourante.trimmed().isEmpty()) {
        ku::MsgBox(Module_INI::Traduction(QStringLiteral("ClsCdeTOR8M"), QStringLiteral("lib017")),
                   ku::MsgButtons::Ok, ku::MsgIcon::Warning);
        return false;
    }
    {
        ImageTable im;
        QString probleme;
        if (!ConstruireImage(TableCourante, im, probleme)) {
            ku::MsgBox(probleme, ku::MsgButtons::Ok, ku::MsgIcon::Warning);
            return false;
        }
    }
    ChargerTable(TableCourante);

    EchecTable = false;
    auto echec = []() {
        ku::MsgBox(Module_INI::Traduction(QStringLiteral("ClsCdeTOR8M"), QStringLiteral("lib001")),
                   ku::MsgButtons::Ok, ku::MsgIcon::Warning);
        return false;
    };

    int16_t s = TableRecherche(TableCourante);
    if (EchecTable) return echec();
    if (s == -1) {
        // The first empty slot, looking no further than slot 3.
        int libre = -1;
        for (uint8_t i = 0; i <= 3; ++i) {
            const QString nom = TableLectureNom(i);
            if (EchecTable) return echec();
            if (nom.isEmpty()) {
                libre = i;
                break;
            }
        }
        if (libre >= 0 && libre <= 2) {
            if (!TableEcrire(TableCourante, uint8_t(libre))) return EchecTable ? echec() : false;
            TableDefautEcrire(uint8_t(libre));
            return EchecTable ? echec() : true;
        }
        // Slots 0 to 2 hold other tables: the user chooses one to replace.
        F_ChangtTable::Montrer();
        s = TableRecherche(TableCourante);
        if (EchecTable) return echec();
        if (s == -1) return false;  // closed without a choice: the card still lacks the table
        TableDefautEcrire(uint8_t(s));
        return EchecTable ? echec() : true;
    }

    if (TableDefautLire() != s && !EchecTable) TableDefautEcrire(uint8_t(s));
    if (EchecTable) return echec();
    if (TableComparaison(uint8_t(s))) return true;
    if (EchecTable) return echec();
    if (ku::MsgBox(Module_INI::Traduction(QStringLiteral("erreurs"), QStringLiteral("2")), ku::MsgButtons::YesNo,
                   ku::MsgIcon::Question, TableCourante) == ku::MsgResult::Yes) {
        if (!TableEcrire(TableCourante, uint8_t(s))) return EchecTable ? echec() : false;
    }
    TableDefautEcrire(uint8_t(s));
    return EchecTable ? echec() : true;
}
