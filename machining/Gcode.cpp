/*
 * Cuts G-code text into words, checks them against the accepted dialect and turns accepted words
 * into dwells, M actions and straight moves. Loading a program classes its lines and stores no
 * words; a line to be run is cut again by DecoupeLigne, then passes through LireMot to the
 * interpreter. NombreMot underlies both paths, so checking and running agree on a word's number.
 * The interpreter keeps units, feed, move mode, position and origin from line to line, so lines
 * must reach it in program order, with Initialiser called between programs.
 */
#include "machining/Gcode.h"

#include <QFile>
#include <charconv>
#include <cmath>

#include "core/Numbers.h"
#include "platform/Tranches.h"
#include "platform/ini/Cp1252.h"

namespace Module_Gcode {

namespace {

constexpr char16_t kSeparateur = 7;

bool Majuscule(QChar c) { return c.unicode() >= u'A' && c.unicode() <= u'Z'; }

// Numbers are rounded before they are compared, so "M3.4" passes as M3. A missing number reads as
// 0: a bare "G" passes as G0, while a bare "M" is refused.
bool MotAccepte(QStringView mot) {
    if (mot.isEmpty()) return false;
    int n = 0;
    switch (mot[0].unicode()) {
    case u'F': case u'N': case u'P': case u'S': case u'T': case u'X': case u'Y': case u'Z':
        return true;
    case u'M':
        if (!NumeroMot(mot, n)) return false;
        return n == 2 || n == 3 || n == 5 || n == 6 || n == 7 || n == 9 || n == 30;
    case u'G':
        if (!NumeroMot(mot, n)) return false;
        return n == 0 || n == 1 || n == 4 || n == 20 || n == 21 || n == 70 || n == 71 || n == 90 || n == 91 ||
               n == 92;
    default:
        return false;
    }
}

}  // namespace

bool DecoupeLigne(QStringView ligne, std::vector<QStringView>& mots) {
    if (ligne.isEmpty() || !Majuscule(ligne[0])) return false;
    mots.clear();
    // A word ends before each upper-case letter and at each separator
    // character, which is dropped; two cuts in a row leave an empty word.
    qsizetype debut = 0;
    const qsizetype n = ligne.size();
    for (qsizetype i = 1; i < n; ++i) {
        const QChar c = ligne[i];
        if (c.unicode() == kSeparateur) {
            // With code 7 between "G1" and "X2", this pushes "G1", then the X cuts again at once
            // and pushes an empty word, which MotAccepte refuses.
            mots.push_back(ligne.sliced(debut, i - debut));
            debut = i + 1;
        } else if (Majuscule(c)) {
            mots.push_back(ligne.sliced(debut, i - debut));
            debut = i;
        }
    }
    // The last word has no cut after it; it is empty when the line ends with the separator.
    mots.push_back(ligne.sliced(debut));
    // Checking waits until the cutting is done, so a refused line still leaves its full list of
    // words.
    for (QStringView mot : mots)
        if (!MotAccepte(mot)) return false;
    return true;
}

bool DecoupeLigne(const QString& ligne, QStringList& mots) {
    std::vector<QStringView> vues;
    // This test is repeated here because the caller's list is cleared below even on refusal, and
    // must stay untouched for such a line.
    if (ligne.isEmpty() || !Majuscule(ligne[0])) return false;
    const bool ok = DecoupeLigne(QStringView(ligne), vues);
    mots.clear();
    mots.reserve(qsizetype(vues.size()));
    for (QStringView v : vues) mots.push_back(v.toString());
    return ok;
}

double NombreMot(QStringView mot) {
    // The text after the letter read as Nombres::Val reads it, without a copy.
    char tampon[64];
    size_t k = 0;
    qsizetype i = 1;
    const qsizetype n = mot.size();
    while (i < n && (mot[i] == u' ' || mot[i] == u'\t')) ++i;
    auto ajouter = [&](char c) {
        if (k < sizeof(tampon) - 1) tampon[k++] = c;
    };
    bool negatif = false;
    if (i < n && (mot[i] == u'-' || mot[i] == u'+')) negatif = mot[i++] == u'-';
    bool chiffres = false, point = false;
    // Digits beyond what the buffer holds only scale the number: count them
    // so that a long integer part keeps its size.
    int64_t exposantEnPlus = 0;
    while (i < n) {
        const char16_t c = mot[i].unicode();
        if (c >= u'0' && c <= u'9') {
            // At 40 characters, further integer digits are counted instead of stored: 45 digits
            // become 40 digits followed by "e5". Fraction digits past that point are dropped. This
            // leaves room in the buffer for the point and exponent.
            if (k < 40) ajouter(char(c));
            else if (!point) ++exposantEnPlus;
            chiffres = true;
        } else if (c == u'.' && !point) {
            ajouter('.');
            point = true;
        } else {
            break;
        }
        ++i;
    }
    if (!chiffres) return 0.0;
    int64_t exposant = exposantEnPlus;
    // An "e" without digits after it is ignored, so "X2e" reads as 2. An upper-case "E" inside a
    // program line never gets here, since DecoupeLigne cuts the word at it.
    if (i < n && (mot[i] == u'e' || mot[i] == u'E')) {
        qsizetype j = i + 1;
        bool negExp = false;
        if (j < n && (mot[j] == u'-' || mot[j] == u'+')) negExp = mot[j++] == u'-';
        int64_t e = 0;
        bool ed = false;
        while (j < n && mot[j].unicode() >= u'0' && mot[j].unicode() <= u'9') {
            // Accumulation stops once e reaches 100000, so a long run of exponent digits cannot
            // overflow it; the remaining digits are still consumed.
            if (e < 100000) e = e * 10 + (mot[j].unicode() - u'0');
            ++j;
            ed = true;
        }
        if (ed) exposant += negExp ? -e : e;
    }
    if (exposant != 0) {
        ajouter('e');
        const std::string e = std::to_string(exposant);
        for (char c : e) ajouter(c);
    }
    double v = 0.0;
    // The short numbers programs are made of, without the library's
    // conversion; the same bits.
    if (Nombres::LireDecimalExact(tampon, tampon + k, v)) return negatif ? -v : v;
    // The sign is kept out of the buffer because from_chars does not accept a leading "+".
    const auto r = std::from_chars(tampon, tampon + k, v);
    if (r.ec != std::errc() || !std::isfinite(v)) return 0.0;
    return negatif ? -v : v;
}

namespace {
bool NumeroDe(double valeur, int& numero) {
    const double v = Nombres::Round(valeur);
    // The range is tested before the cast, since converting an unrepresentable double to int is
    // undefined. Written as a negation, the test also rejects NaN. On failure `numero` is left
    // alone.
    if (!(v >= -32768.0 && v <= 32767.0)) return false;
    numero = int(v);
    return true;
}
}  // namespace

bool NumeroMot(QStringView mot, int& numero) { return NumeroDe(NombreMot(mot), numero); }

MotLu LireMot(QStringView mot) {
    MotLu m;
    if (mot.isEmpty()) return m;
    m.lettre = mot[0].unicode();
    m.valeur = NombreMot(mot);
    m.numeroValide = NumeroDe(m.valeur, m.numero);
    return m;
}

EtatLigne Classer(QStringView ligne) {
    // One list per thread keeps its capacity from line to line and lets ClasserProgramme call this
    // from several threads. Its views must not be used after the call, as they point into the
    // caller's text.
    thread_local std::vector<QStringView> mots;
    if (DecoupeLigne(ligne, mots)) return EtatLigne::Acceptee;
    if (!ligne.isEmpty() && (ligne[0] == u';' || ligne[0] == u'(')) return EtatLigne::Commentaire;
    return EtatLigne::Refusee;
}

ProgrammeGcode ClasserProgramme(const QString& texte) {
    ProgrammeGcode p;
    p.lignes = Cp1252::Lignes(texte);
    // The states get their full size before the work is shared out, so threads write to distinct
    // elements and the vector never reallocates under them.
    p.etats.assign(size_t(p.lignes.size()), EtatLigne::Acceptee);
    // Each line is classed on its own: a long program is shared between a
    // few threads, each writing the states of its own stretch.
    const QStringList& lignes = p.lignes;
    // Lines are read through the const reference so that indexing the shared QStringList cannot
    // detach it.
    p.lignesRefusees = Tranches::ParTranches(p.etats.size(), [&](size_t de, size_t a) {
        bool refusee = false;
        for (size_t i = de; i < a; ++i) {
            p.etats[i] = Classer(lignes[qsizetype(i)]);
            refusee = refusee || p.etats[i] == EtatLigne::Refusee;
        }
        return refusee;
    });
    return p;
}

bool LireProgramme(const QString& chemin, ProgrammeGcode& programme, QString* erreur) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) {
        if (erreur) *erreur = chemin + QStringLiteral(" : ") + f.errorString();
        return false;
    }
    const QByteArray octets = f.readAll();
    // readAll has no way to signal a failure itself and may return partial data, so the error
    // state is checked before `programme` is replaced.
    if (f.error() != QFileDevice::NoError) {
        if (erreur) *erreur = chemin + QStringLiteral(" : ") + f.errorString();
        return false;
    }
    programme = ClasserProgramme(Cp1252::Decoder(Cp1252::SansBom(octets)));
    return true;
}

// ---------------------------------------------------------------------------

void Interpreteur::Initialiser() {
    position_ = Point3D();
    origine_ = Point3D();
    facteurUnite_ = 1.0;
    incremental_ = false;
    rapide_ = false;
    avance_ = 0.0;
    compteur_ = 0;
}

Point3D Interpreteur::Position() const {
    // If G92 was read at X10 and the program then moved to X5, this gives 15.
    return Point3D{origine_.X + position_.X, origine_.Y + position_.Y, origine_.Z + position_.Z};
}

bool Interpreteur::Ligne(const std::vector<QStringView>& mots, std::vector<ActionGcode>& actions) {
    thread_local std::vector<MotLu> lus;
    lus.clear();
    for (QStringView mot : mots) lus.push_back(LireMot(mot));
    return Ligne(lus.data(), lus.size(), actions);
}

bool Interpreteur::Ligne(const MotLu* mots, size_t nbMots, std::vector<ActionGcode>& actions) {
    double valeur[3] = {0, 0, 0};
    bool aValeur[3] = {false, false, false};
    bool deplacement = false;
    // Words take effect in reading order: in "X1 G20" the X still uses the previous unit. G0, G1,
    // G90 and G91 are applied after the loop, so they govern the line's move wherever they stand.
    for (size_t k = 0; k < nbMots; ++k) {
        const MotLu& mot = mots[k];
        switch (mot.lettre) {
        case 0:  // an empty word
            break;
        case u'F':
            // Programs give feeds per minute; the card wants mm/s.
            avance_ = mot.valeur * facteurUnite_ / 60.0;
            break;
        case u'X': case u'Y': case u'Z': {
            const int axe = mot.lettre - u'X';
            // A repeated axis replaces the earlier value, even in incremental mode: "X1 X2" keeps
            // 2.
            valeur[axe] = mot.valeur * facteurUnite_;
            aValeur[axe] = true;
            deplacement = true;
            break;
        }
        case u'P':
            if (mot.valeur > 0) {
                ActionGcode a;
                a.type = ActionGcode::Type::Attente;
                a.secondes = mot.valeur;
                actions.push_back(a);
            }
            break;
        case u'M':
            if (mot.numeroValide) {
                ActionGcode a;
                a.type = ActionGcode::Type::MotM;
                a.numero = mot.numero;
                actions.push_back(a);
            }
            break;
        case u'G':
            if (!mot.numeroValide) break;
            switch (mot.numero) {
            case 0: rapide_ = true; break;
            case 1: rapide_ = false; break;
            case 20: case 70: facteurUnite_ = 25.4; break;
            case 21: case 71: facteurUnite_ = 1.0; break;
            case 90: incremental_ = false; break;
            case 91: incremental_ = true; break;
            case 92:
                // The machine's current place becomes the program's origin;
                // an axis word after it in the line moves from there.
                origine_ = Position();
                position_ = Point3D();
                // Axis values read before the G92 are cancelled but still count as a move, so "X5
                // G92" makes one of zero length.
                valeur[0] = valeur[1] = valeur[2] = 0.0;
                break;
            default: break;
            }
            break;
        default:  // N, S, T
            break;
        }
    }
    // Without an axis word the last word decides: "F60 G1" makes a zero-length move, "G1 F60"
    // makes none.
    if (!deplacement && nbMots > 0) {
        const MotLu& dernier = mots[nbMots - 1];
        if (dernier.lettre == u'G' && dernier.numeroValide && (dernier.numero == 0 || dernier.numero == 1))
            deplacement = true;
    }
    if (!deplacement) return false;

    Point3D cible = position_;
    double* axes[3] = {&cible.X, &cible.Y, &cible.Z};
    for (int i = 0; i < 3; ++i) {
        // From X10 Y20, "X5" leads to X15 Y20 in incremental mode and X5 Y20 in absolute. The flag
        // keeps an unnamed axis in place instead of sending it to 0.
        if (incremental_) *axes[i] += valeur[i];
        else if (aValeur[i]) *axes[i] = valeur[i];
    }
    ActionGcode a;
    a.type = ActionGcode::Type::Deplacement;
    a.depart = Position();
    a.arrivee = Point3D{origine_.X + cible.X, origine_.Y + cible.Y, origine_.Z + cible.Z};
    a.rapide = rapide_;
    // A rapid move leaves the stored feed intact for the next G1; until an F word is read that
    // feed is 0.
    a.vitesse = rapide_ ? VITESSE_RAPIDE : EnFloat(avance_);
    a.numeroDeplacement = ++compteur_;
    actions.push_back(a);
    // The position changes only after `depart` has been taken from it, and the next move starts
    // here.
    position_ = cible;
    return true;
}

}  // namespace Module_Gcode
