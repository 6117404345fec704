#pragma once
// A main window loaded and shown on an empty drawing, with private HOME and
// TMPDIR, French texts, and every message recorded. Tests of the window's
// commands derive from it; Preparer() runs just before the window is made.
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/Annulation.h"
#include "core/Dossiers.h"
#include "core/DrawingFixture.h"
#include "core/EtatDocument.h"
#include "core/ModuleINI.h"
#include "core/Traduction.h"
#include "machine/FabriqueCarte.h"
#include "main_window/F_Representation.h"
#include "support/Messages.h"

namespace kutest {

class FenetrePrincipale : public ::testing::Test {
protected:
    QTemporaryDir home;
    QPointer<F_Representation> f;
    MessageRecorder messages;

    virtual void Preparer() {}
    virtual QSize Taille() const { return QSize(1000, 700); }

    void SetUp() override {
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("TMPDIR", QFile::encodeName(home.path()));
        QFile::remove(Dossiers::FichierIni());
        Langue = QStringLiteral("fr");
        ContexteProjet.clear();
        FichierCourant.clear();
        Modifie = 0;
        Preparer();
        kutest::Dessin({});
        Module_Annulation::Purger();
        Demarrer();
    }

    // The window made, loaded with that command line and shown, as the
    // start-up does.
    void Demarrer(const QString& ligneDeCommande = QString()) {
        f = new F_Representation;
        f->LigneDeCommande = ligneDeCommande;
        f->resize(Taille());
        f->Form_Load();
        f->show();
        QApplication::processEvents();
    }

    // Closes the window (answering No to a save question) and lets the card go.
    void TearDown() override {
        if (f) {
            messages.answer(ku::MsgResult::No);
            f->close();
            delete f.data();
        }
        Module_Carte::LibererCarte();
        Module_Annulation::Purger();
        ContexteProjet.clear();
        FichierCourant.clear();
    }
};

}  // namespace kutest
