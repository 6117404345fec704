// Machine tables in the card's slots, against the card simulator: the table
// found, written into an empty slot, chosen in the slot choice window,
// compared equal or not, the firmware check, values the card cannot take,
// and failed slot exchanges.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <cstring>
#include <map>

#include "core/Dossiers.h"
#include "core/Traduction.h"
#include "machine/F_ChangtTable.h"
#include "support/BancCarte.h"
#include "support/Messages.h"

using kutest::BancCarte;
using kutest::MessageRecorder;

namespace {

const QString ESSAI = QStringLiteral("ESSAI");

void Ecrire(const QString& table, const QString& cle, const QString& valeur) {
    Module_INI::INI_EcrireSection(QStringLiteral("table_") + table, cle, valeur);
}

// A fresh table of the bench's values under that name.
void NouvelleTable(const QString& nom) {
    Module_INI::INI_SupprimerSection(QStringLiteral("table_") + nom, Dossiers::FichierIni());
    kutest::EcrireTableEssai(nom);
}

// The bench with TableCourante = ESSAI (fresh) in French.
struct Banc : BancCarte {
    MessageRecorder messages;
    Banc() {
        NouvelleTable(ESSAI);
        TableCourante = ESSAI;
        Langue = QStringLiteral("fr");
    }
    ~Banc() { F_ChangtTable::DefinirExecution({}); }
    QByteArray Nom(int slot) const {
        return QByteArray(reinterpret_cast<const char*>(sim->Slot(slot).entete.data() + 4), 8);
    }
    // Puts another table into a slot of the card.
    void Occuper(int slot, const QString& nom) {
        NouvelleTable(nom);
        ASSERT_TRUE(carte->TableEcrire(nom, uint8_t(slot)));
    }
    int Ecritures() const { return sim->Compter('T', 4) + sim->Compter('T', 6) + sim->Compter('T', 8); }
};

int Lire16(const uint8_t* p) { return p[0] | p[1] << 8; }

// A transport in front of the simulator whose exchange of one kind of frame
// fails, leaving in the buffer the last good reply to that frame: what a
// link that drops a reply may leave behind.
struct TransportPanne : TransportCarte {
    std::shared_ptr<SimulateurTOR8M> sim;
    char lettre = 0;
    int sous = -1;
    int passer = 0;  // matching frames let through before the failures
    std::map<std::array<uint8_t, 3>, std::array<uint8_t, 37>> dernieres;
    bool Connecte() override { return sim->Connecte(); }
    int32_t Echanger(uint8_t* t, int32_t mode) override {
        const std::array<uint8_t, 3> cle{t[1], t[2], t[3]};
        if (t[1] == uint8_t(lettre) && (sous < 0 || t[2] == sous) && passer-- <= 0) {
            auto it = dernieres.find(cle);
            if (it != dernieres.end()) std::memcpy(t, it->second.data(), 37);
            return 0;
        }
        const int32_t r = sim->Echanger(t, mode);
        if (r == 1) std::memcpy(dernieres[cle].data(), t, 37);
        return r;
    }
};

}  // namespace

TEST(TablesCarte, EmptyCardGetsTheTableInSlot0ThenComparesEqual) {
    Banc b;
    Ecrire(ESSAI, QStringLiteral("TB_SAV_30"), QStringLiteral("30"));
    Ecrire(ESSAI, QStringLiteral("TB_SAV_31"), QStringLiteral("50"));
    Ecrire(ESSAI, QStringLiteral("CB_SAV_12"), QStringLiteral("1"));
    Ecrire(ESSAI, QStringLiteral("CB_SAV_15"), QStringLiteral("1"));
    Ecrire(ESSAI, QStringLiteral("CB_SAV_16"), QStringLiteral("1"));
    // Output map: the record's first-use assignments, output 2 inverted,
    // output 10 without a choice.
    const char* sorties[10] = {"2", "3", "0", "1", "4", "5", "0", "1", "6", "-1"};
    for (int i = 1; i <= 10; ++i)
        Ecrire(ESSAI, QStringLiteral("Combo_SAV_%1").arg(i), QString::fromLatin1(sorties[i - 1]));
    Ecrire(ESSAI, QStringLiteral("CB_SAV_102"), QStringLiteral("1"));

    EXPECT_TRUE(b.carte->TableVerif());
    EXPECT_TRUE(b.messages.shown().empty());
    EXPECT_EQ(b.Nom(0), QByteArray("ESSAI   "));
    EXPECT_EQ(b.sim->SlotDefaut(), 0);
    const auto& h = b.sim->Slot(0).entete;
    const uint8_t carte[10] = {2, 128 + 64 + 2, 1, 129, 3, 131, 1, 129, 0, 0};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(h[size_t(17 + i)], carte[i]) << "output " << i + 1;
    EXPECT_EQ(h[12], 4);
    EXPECT_EQ(h[13], 8);
    EXPECT_EQ(h[14], 12);
    EXPECT_EQ(h[27], 6) << "timing factor";
    EXPECT_EQ(h[28], 5) << "slope";
    EXPECT_EQ(h[29], 128) << "50 % of 255, half to even";
    EXPECT_EQ(h[30], 30);
    EXPECT_EQ(h[31], 1 + 4);
    EXPECT_EQ(h[32], 4);
    EXPECT_EQ(h[33], 0) << "French";
    const auto& p = b.sim->Slot(0).parametres;
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(Lire16(&p[size_t(4 + 2 * a)]), 100) << "steps per mm";
        EXPECT_EQ(Lire16(&p[size_t(14 + 2 * a)]), 1000) << "no-ramp speed, steps/s";
        EXPECT_EQ(Lire16(&p[size_t(24 + 2 * a)]), 5000) << "maximum speed, steps/s";
    }
    // The card now ramps with the table's timing factor.
    EXPECT_EQ(b.carte->FacteurFrequenceCharge(), 6);

    // Unchanged: compared equal, confirmed with "T" 7, nothing written.
    b.sim->ViderJournal();
    EXPECT_TRUE(b.carte->TableVerif());
    EXPECT_EQ(b.Ecritures(), 0);
    EXPECT_EQ(b.sim->Compter('T', 7), 1);
    EXPECT_EQ(b.sim->DernierSlotConfirme(), 0);
    EXPECT_TRUE(b.messages.shown().empty());
}

TEST(TablesCarte, FoundInAnotherSlotBecomesTheDefault) {
    Banc b;
    b.Occuper(0, QStringLiteral("AUTRE0"));
    b.Occuper(1, QStringLiteral("AUTRE1"));
    ASSERT_TRUE(b.carte->TableEcrire(ESSAI, 2));
    EXPECT_EQ(b.carte->TableRecherche(ESSAI), 2);
    EXPECT_EQ(b.carte->TableRecherche(QStringLiteral("  ESSAI ")), 2) << "trimmed";
    EXPECT_EQ(b.carte->TableRecherche(QStringLiteral("essai")), -1) << "letter case counts";
    EXPECT_EQ(b.carte->TableLectureNom(1), QStringLiteral("AUTRE1  "));
    EXPECT_EQ(b.carte->TableLectureNom(3), QString()) << "a slot never written";
    b.sim->DefinirSlotDefaut(0);

    b.sim->ViderJournal();
    EXPECT_TRUE(b.carte->TableVerif());
    EXPECT_EQ(b.sim->SlotDefaut(), 2);
    EXPECT_EQ(b.sim->DernierSlotConfirme(), 2);
    EXPECT_EQ(b.Ecritures(), 0);
}

TEST(TablesCarte, ADifferentSlotIsRewrittenOnlyWhenTheUserAgrees) {
    Banc b;
    ASSERT_TRUE(b.carte->TableVerif());
    Ecrire(ESSAI, QStringLiteral("TB_SAV_15"), QStringLiteral("40"));

    // No: the card keeps its slot, the class the settings' values.
    b.messages.answer(ku::MsgResult::No);
    b.sim->ViderJournal();
    EXPECT_TRUE(b.carte->TableVerif());
    ASSERT_EQ(b.messages.shown().size(), 1u);
    EXPECT_EQ(b.messages.shown()[0].buttons, ku::MsgButtons::YesNo);
    EXPECT_EQ(b.messages.shown()[0].title, ESSAI);
    EXPECT_EQ(b.Ecritures(), 0);
    EXPECT_EQ(b.sim->Compter('T', 7), 0);
    EXPECT_EQ(Lire16(&b.sim->Slot(0).parametres[24]), 5000);

    // Yes: rewritten, and equal from then on.
    b.messages.clear();
    b.messages.answer(ku::MsgResult::Yes);
    EXPECT_TRUE(b.carte->TableVerif());
    EXPECT_EQ(Lire16(&b.sim->Slot(0).parametres[24]), 4000);
    b.messages.clear();
    EXPECT_TRUE(b.carte->TableVerif());
    EXPECT_TRUE(b.messages.shown().empty());
}

TEST(TablesCarte, WhatIsWrittenIsWhatIsCompared) {
    // A spindle percentage with decimals, and tables without time-out or
    // spindle keys: once written, they compare equal and nobody is asked.
    struct Cas {
        const char* cle;
        const char* valeur;  // nullptr: key removed
    } cas[] = {{"TB_SAV_31", "33.3"}, {"TB_SAV_31", "150"}, {"TB_SAV_30", nullptr}, {"TB_SAV_31", nullptr}};
    for (const Cas& c : cas) {
        Banc b;
        if (c.valeur) Ecrire(ESSAI, QLatin1String(c.cle), QLatin1String(c.valeur));
        ASSERT_TRUE(b.carte->TableVerif()) << c.cle;
        b.sim->ViderJournal();
        EXPECT_TRUE(b.carte->TableVerif()) << c.cle;
        EXPECT_TRUE(b.messages.shown().empty()) << c.cle;
        EXPECT_EQ(b.Ecritures(), 0) << c.cle;
    }
    Banc b;
    Ecrire(ESSAI, QStringLiteral("TB_SAV_31"), QStringLiteral("33.3"));
    ASSERT_TRUE(b.carte->TableVerif());
    EXPECT_EQ(b.sim->Slot(0).entete[29], 85);
}

TEST(TablesCarte, ValuesTheCardCannotTakeAreRefused) {
    struct Cas {
        const char* cle;
        const char* valeur;
    } cas[] = {
        {"TB_SAV_3", "40000"},     // steps per revolution over 32,767
        {"Combo_SAV_12", "9"},     // 100 x 2^9 steps per revolution
        {"TB_SAV_15", "700"},      // 70,000 steps/s
        {"TB_SAV_12", "-1"},       // negative speed
        {"TB_SAV_0", "0.001"},     // 100,000 steps per mm
        {"TB_SAV_0", "0"},         // no travel per revolution
        {"TB_SAV_30", "200"},      // motor time-out
        {"Sld_SAV_0", "12"},       // slope
        {"TB_SAV_31", "-5"},       // spindle level
        {"Combo_SAV_11", "300"},   // timing factor
    };
    for (const Cas& c : cas) {
        Banc b;
        const int16_t kAvant = b.carte->FacteurFrequenceCharge();
        Ecrire(ESSAI, QLatin1String(c.cle), QLatin1String(c.valeur));
        b.sim->ViderJournal();
        EXPECT_FALSE(b.carte->TableVerif()) << c.cle;
        ASSERT_EQ(b.messages.shown().size(), 1u) << c.cle;
        EXPECT_TRUE(b.messages.shown()[0].text.contains(QLatin1String(c.cle))) << b.messages.shown()[0].text.toStdString();
        EXPECT_EQ(b.sim->Compter('T'), 0) << c.cle << ": nothing reaches the card";
        EXPECT_FALSE(b.sim->Slot(0).ecrit);
        EXPECT_EQ(b.carte->FacteurFrequenceCharge(), kAvant) << "the class keeps its table";
        EXPECT_FALSE(b.carte->TableEcrire(ESSAI, 1)) << c.cle;
        EXPECT_FALSE(b.sim->Slot(1).ecrit);
    }
    // The largest values that fit go through.
    Banc b;
    Ecrire(ESSAI, QStringLiteral("TB_SAV_3"), QStringLiteral("32767"));
    Ecrire(ESSAI, QStringLiteral("TB_SAV_0"), QStringLiteral("327.67"));
    Ecrire(ESSAI, QStringLiteral("TB_SAV_15"), QStringLiteral("655.35"));
    Ecrire(ESSAI, QStringLiteral("TB_SAV_30"), QStringLiteral("127"));
    EXPECT_TRUE(b.carte->TableVerif());
    EXPECT_EQ(Lire16(&b.sim->Slot(0).parametres[24]), 65535);
}

TEST(TablesCarte, FirmwareCheck) {
    struct Cas {
        const char* version;
        bool resultat;
        const char* message;  // start of the message shown, nullptr for none
    } cas[] = {
        {"TOR8M v0.32", true, nullptr},
        {"TOR8M v0.4", true, nullptr},
        {"TOR8M v0.100", false, "Le logiciel interne"},
        {"TOR8M v0.31", false, "Le logiciel interne"},
        {"TOR8M v1", false, "TOR8M not connected !"},
        {"", false, "TOR8M not connected !"},
    };
    for (const Cas& c : cas) {
        SimulateurTOR8M::Reglages r;
        r.version = c.version;
        BancCarte bc(r);
        MessageRecorder messages;
        NouvelleTable(ESSAI);
        TableCourante = ESSAI;
        Langue = QStringLiteral("fr");
        EXPECT_EQ(bc.carte->TableVerif(), c.resultat) << c.version;
        if (!c.message) {
            EXPECT_TRUE(messages.shown().empty()) << c.version;
            continue;
        }
        ASSERT_EQ(messages.shown().size(), 1u) << c.version;
        EXPECT_TRUE(messages.shown()[0].text.startsWith(QString::fromUtf8(c.message)))
            << messages.shown()[0].text.toStdString();
        EXPECT_EQ(bc.sim->Compter('T'), 0) << c.version;
    }
    // The version message names the firmware needed.
    SimulateurTOR8M::Reglages r;
    r.version = "TOR8M v0.20";
    BancCarte bc(r);
    MessageRecorder messages;
    EXPECT_FALSE(bc.carte->TableVerif());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.endsWith(QStringLiteral(" 'TOR8M v0.32' !")));
}

TEST(TablesCarte, NoCardGivesUpSilentlyAndNoTableIsRefused) {
    Banc b;
    b.sim->Debrancher();
    EXPECT_FALSE(b.carte->TableVerif());
    EXPECT_TRUE(b.messages.shown().empty());

    b.sim->Rebrancher();
    TableCourante = QStringLiteral("  ");
    EXPECT_FALSE(b.carte->TableVerif());
    EXPECT_EQ(b.messages.shown().size(), 1u);
    EXPECT_EQ(b.sim->Compter('T'), 0);
}

TEST(TablesCarte, SlotChoiceWindowIsTranslated) {
    Banc b;
    b.Occuper(0, QStringLiteral("AUTRE0"));
    struct Cas {
        const char* langue;
        const char* titre;
    } cas[] = {{"fr", "Mise à jour des tables TOR8M"}, {"en", "Update of the TOR8M tables"}};
    for (const Cas& c : cas) {
        Langue = QString::fromLatin1(c.langue);
        F_ChangtTable f;
        f.Form_Load();
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8(c.titre));
        EXPECT_EQ(f.CB_Table(0)->text(), QStringLiteral("AUTRE0  ")) << "names are not translated";
        EXPECT_EQ(f.CB_Table(1)->text(), QString());
        auto* label = f.findChild<QLabel*>(QStringLiteral("Label1"));
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->text().isEmpty());
        EXPECT_NE(label->text(), QStringLiteral("1"));
    }
}

TEST(TablesCarte, SlotChoiceWindow) {
    Banc b;
    for (int i = 0; i < 3; ++i) b.Occuper(i, QStringLiteral("AUTRE%1").arg(i));
    b.sim->DefinirSlotDefaut(0);

    // Closed without a choice: nothing written, and the card still lacks
    // the table.
    QStringList vus;
    F_ChangtTable::DefinirExecution([&](F_ChangtTable& f) {
        for (int i = 0; i < 3; ++i) vus << f.CB_Table(i)->text();
    });
    b.sim->ViderJournal();
    EXPECT_FALSE(b.carte->TableVerif());
    EXPECT_EQ(vus, (QStringList{QStringLiteral("AUTRE0  "), QStringLiteral("AUTRE1  "), QStringLiteral("AUTRE2  ")}));
    EXPECT_EQ(b.Ecritures(), 0);
    EXPECT_EQ(b.sim->SlotDefaut(), 0);

    // The second button: slot 1 now holds the table and is the default.
    F_ChangtTable::DefinirExecution([&](F_ChangtTable& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Mise à jour des tables TOR8M"));
        f.CB_Table(1)->click();
        EXPECT_EQ(f.CB_Table(1)->text(), ESSAI);
    });
    EXPECT_TRUE(b.carte->TableVerif());
    EXPECT_EQ(b.Nom(1), QByteArray("ESSAI   "));
    EXPECT_EQ(b.Nom(0), QByteArray("AUTRE0  "));
    EXPECT_EQ(b.sim->SlotDefaut(), 1);
    EXPECT_TRUE(b.messages.shown().empty());
    EXPECT_FALSE(b.sim->Slot(3).ecrit) << "slot 3 is never offered";
}

TEST(TablesCarte, SlotChoiceOfTwoSlotsAndALongName) {
    Banc b;
    const QString longue = QStringLiteral("ABCDEFGHIJ");
    NouvelleTable(longue);
    TableCourante = longue;
    for (int i = 0; i < 3; ++i) b.Occuper(i, QStringLiteral("AUTRE%1").arg(i));
    F_ChangtTable::DefinirExecution([&](F_ChangtTable& f) {
        f.CB_Table(2)->click();
        f.CB_Table(1)->click();
        EXPECT_EQ(f.CB_Table(2)->text(), longue) << "shown in full";
    });
    EXPECT_TRUE(b.carte->TableVerif());
    EXPECT_EQ(b.Nom(1), QByteArray("ABCDEFGH"));
    EXPECT_EQ(b.Nom(2), QByteArray("ABCDEFGH"));
    EXPECT_EQ(b.sim->SlotDefaut(), 1) << "the first slot that holds the table";

    // Found again as written: no new slot, no window.
    bool montree = false;
    F_ChangtTable::DefinirExecution([&](F_ChangtTable&) { montree = true; });
    b.sim->ViderJournal();
    EXPECT_TRUE(b.carte->TableVerif());
    EXPECT_FALSE(montree);
    EXPECT_EQ(b.Ecritures(), 0);
}

TEST(TablesCarte, EmptySlotAfterUsedOnesAndTheLanguageByte) {
    Banc b;
    Langue = QStringLiteral("en");
    b.Occuper(0, QStringLiteral("AUTRE0"));
    EXPECT_TRUE(b.carte->TableVerif());
    EXPECT_EQ(b.Nom(1), QByteArray("ESSAI   "));
    EXPECT_EQ(b.sim->Slot(1).entete[33], 1) << "English";
    EXPECT_EQ(b.sim->SlotDefaut(), 1);

    // Another language: byte 33 is not compared.
    Langue = QStringLiteral("de");
    b.sim->ViderJournal();
    EXPECT_TRUE(b.carte->TableVerif());
    EXPECT_EQ(b.Ecritures(), 0);
    EXPECT_TRUE(b.messages.shown().empty());
    // French: it is, and differs.
    Langue = QStringLiteral("fr");
    b.messages.answer(ku::MsgResult::No);
    EXPECT_TRUE(b.carte->TableVerif());
    EXPECT_EQ(b.messages.shown().size(), 1u);
}

TEST(TablesCarte, AFailedSlotReadIsNeverEqual) {
    // The card's slot was changed behind the program's back; a link that
    // loses the comparison's reply to "T" 3 or "T" 5 leaves the earlier,
    // matching reply in the buffer. The verification fails with a message
    // instead of confirming the slot.
    for (int sous : {3, 5}) {
        Banc b;
        auto panne = std::make_shared<TransportPanne>();
        panne->sim = b.sim;
        TOR8MCom::DefinirTransport(panne);
        ASSERT_TRUE(b.carte->TableVerif());
        if (sous == 3) b.sim->Slot(0).entete[30] = 99;
        else b.sim->Slot(0).parametres[24] = 1;
        panne->lettre = 'T';
        panne->sous = sous;
        panne->passer = sous == 3 ? 1 : 0;  // the slot search reads "T" 3 once
        b.sim->ViderJournal();
        EXPECT_FALSE(b.carte->TableVerif()) << sous;
        EXPECT_EQ(b.sim->Compter('T', 7), 0) << sous;
        EXPECT_EQ(b.Ecritures(), 0) << sous;
        EXPECT_EQ(b.messages.shown().size(), 1u) << sous;
    }
    // A search that cannot read the slots writes nothing either.
    Banc b;
    auto panne = std::make_shared<TransportPanne>();
    panne->sim = b.sim;
    panne->lettre = 'T';
    panne->sous = 3;
    TOR8MCom::DefinirTransport(panne);
    EXPECT_FALSE(b.carte->TableVerif());
    EXPECT_EQ(b.Ecritures(), 0);
}
