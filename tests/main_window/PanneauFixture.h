#pragma once
// A loaded main window with a small drawing, as an open leaves it, for the
// tests of the trees and of the side panel.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPointer>
#include <QTemporaryDir>
#include <QBrush>
#include <QModelIndex>
#include <ostream>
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
#include "main_window/ModeleArbre.h"
#include "main_window/Vue.h"
#include "support/FenetrePrincipale.h"
#include "support/Messages.h"

namespace kutest {

// A node of one of the window's trees, as its view shows it. It reads like
// an item pointer of a widget tree (n->child(0)->text(0)), so that the tests
// say what they look at rather than how the model is walked.
class Noeud {
public:
    Noeud() = default;
    Noeud(const VueArbre* vue, const QModelIndex& i) : vue_(vue), i_(i) {}
    const Noeud* operator->() const { return this; }
    explicit operator bool() const { return i_.isValid(); }
    operator QModelIndex() const { return i_; }

    Noeud child(int k) const { return {vue_, i_.isValid() ? i_.model()->index(k, 0, i_) : QModelIndex()}; }
    int childCount() const { return i_.isValid() ? i_.model()->rowCount(i_) : 0; }
    QString text(int = 0) const { return i_.data().toString(); }
    QBrush background(int = 0) const { return QBrush(i_.data(Qt::BackgroundRole).value<QColor>()); }
    bool isExpanded() const { return vue_ && vue_->isExpanded(i_); }

    friend bool operator==(const Noeud& a, const Noeud& b) { return a.i_ == b.i_; }
    friend bool operator==(const QModelIndex& a, const Noeud& b) { return a == b.i_; }
    friend bool operator==(const QPersistentModelIndex& a, const Noeud& b) { return a == b.i_; }
    friend void PrintTo(const Noeud& n, std::ostream* os) { *os << '"' << n.text().toStdString() << '"'; }

private:
    const VueArbre* vue_ = nullptr;
    QModelIndex i_;
};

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
        Charger(selection);
    }
    // The same for the drawing as it stands.
    void Charger(std::initializer_list<const char*> selection) {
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

    static Noeud Racine(const VueArbre* t) { return Noeud(t, t->Racine()); }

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
