#pragma once
// A loaded main window with a small drawing, as an open leaves it, for the
// tests of the trees and of the side panel.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPointer>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <initializer_list>

#include "core/Annulation.h"
#include "core/Decalages.h"
#include "core/Dossiers.h"
#include "core/DrawingFixture.h"
#include "core/EtatDocument.h"
#include "core/ModuleINI.h"
#include "core/Reglages.h"
#include "core/SequenceDecalee.h"
#include "core/Traduction.h"
#include "core/Utilitaires.h"
#include "machine/FabriqueCarte.h"
#include "main_window/F_Representation.h"
#include "main_window/Vue.h"
#include "support/FenetrePrincipale.h"
#include "support/Messages.h"

namespace kutest {

class FenetrePanneau : public FenetrePrincipale {
protected:
    QSize Taille() const override { return QSize(1100, 800); }
    void Preparer() override {
        Anglais();
        RayonFraise = 1.0;
        LargeurEncoche = 5.0;
        PCPoche = 15;
        HautDeg = 10.0f;
        ProfFraisage = -3.0;
        ProfPasse = -1.0;
        MiniEncoche = 0.0;
        PointSelX = PointSelY = 0;
        PointSelectionne = false;
    }

    void TearDown() override {
        FenetrePrincipale::TearDown();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        SeparateurDecimal = QStringLiteral(".");
    }

    // Decimal comma, as on a French system.
    static void Francais() {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        SeparateurDecimal = QStringLiteral(",");
    }
    static void Anglais() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        SeparateurDecimal = QStringLiteral(".");
    }

    // The drawing as an open leaves it: attributes, offsets, trees, panel.
    void Charger(std::initializer_list<P> points, std::initializer_list<const char*> selection = {}) {
        kutest::Dessin(points);
        kutest::Attributs(selection);
        FichierCourant = home.filePath(QStringLiteral("dessin.dxf"));
        f->Frame_Sequence->setEnabled(true);
        Module1::CalculDecalages();
        Module1::CalculEncombrement(true);
        f->Remplissage_Trace_Initial();
        f->Remplissage_Trace_Decale();
        f->InitSeq();
        QApplication::processEvents();
    }

    // Two closed squares " A" (10 x 10) and " B" (20 x 5).
    void DeuxCarres(std::initializer_list<const char*> selection = {}) {
        Charger({{0, 0, " A"}, {10, 0, " A"}, {10, 10, " A"}, {0, 10, " A"}, {0, 0, " A"},
                 {20, 0, " B"}, {40, 0, " B"}, {40, 5, " B"}, {20, 5, " B"}, {20, 0, " B"}},
                selection);
    }

    static QTreeWidgetItem* Racine(QTreeWidget* t) { return t->topLevelItemCount() ? t->topLevelItem(0) : nullptr; }

    QString Texte(const char* cle) const {
        return Module_INI::Traduction(QStringLiteral("F_Representation"), QLatin1String(cle));
    }
    std::vector<int16_t> Selection() const {
        std::vector<int16_t> s;
        for (const AttributsSequence& a : TableSequences) s.push_back(a.Selection);
        return s;
    }
};

}  // namespace kutest
