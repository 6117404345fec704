// seeds: fuzz/seeds/traduction data/*.trad
// flags: -max_len=4096
// The translation lookup on any translation file: a window with every kind
// of control it handles is translated twice (the second time must replace,
// not add, the list items), and single texts are looked up.
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

#include "core/ModuleINI.h"
#include "core/Traduction.h"
#include "fuzz/Commun.h"

namespace {

template <typename W>
W* Controle(QWidget* parent, const char* tag, const char* bulle = nullptr) {
    auto* w = new W(parent);
    if (tag) w->setProperty(Module1::PROP_TAG, QString::fromLatin1(tag));
    if (bulle) w->setProperty(Module1::PROP_TOOLTIP, QString::fromLatin1(bulle));
    return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* d, size_t n) {
    fuzz::Application();
    // A language of our own, so that the file is the one the lookup finds first.
    Langue = QStringLiteral("zz");
    fuzz::Poser(qEnvironmentVariable("KU_DVK_HOME") + QStringLiteral("/KU-DVKzz.trad"), d, n);

    auto fenetre = std::make_unique<QWidget>();
    fenetre->setObjectName(QStringLiteral("FzFenetre"));
    fenetre->setProperty(Module1::PROP_TAG, QStringLiteral("Titre"));
    Controle<QLabel>(fenetre.get(), "lbl", "0");
    Controle<QPushButton>(fenetre.get(), "btn", "ttBtn");
    Controle<QPushButton>(fenetre.get(), "0", "0");
    Controle<QGroupBox>(fenetre.get(), "grp", "vide");
    auto* cbo = Controle<QComboBox>(fenetre.get(), "cbo");
    cbo->addItem(QStringLiteral("conçu"));
    cbo->setCurrentIndex(0);
    auto* lst = Controle<QListWidget>(fenetre.get(), "lst");
    auto* onglets = Controle<QTabWidget>(fenetre.get(), "tab");
    for (int i = 0; i < 3; ++i) onglets->addTab(new QWidget, QString::number(i));
    auto* arbre = Controle<QTreeWidget>(fenetre.get(), nullptr);
    arbre->setColumnCount(2);
    arbre->setProperty(Module1::PROP_COLONNES, QStringList{QStringLiteral("c1"), QStringLiteral("c2"),
                                                           QStringLiteral("c3")});
    auto* table = Controle<QTableWidget>(fenetre.get(), nullptr);
    table->setColumnCount(3);
    table->setProperty(Module1::PROP_COLONNES, QStringList{QStringLiteral("t1"), QString(), QStringLiteral("t3"),
                                                           QStringLiteral("t4")});
    auto* menu = new QMenu(QStringLiteral("mnuFichier"), fenetre.get());
    menu->setObjectName(QStringLiteral("mnuFichier"));
    auto* action = menu->addAction(QStringLiteral("mnuOuvrir"));
    action->setObjectName(QStringLiteral("mnuOuvrir"));
    action->setParent(fenetre.get());
    auto* barre = new QToolBar(fenetre.get());
    barre->addAction(action);
    action->setProperty(Module1::PROP_TOOLTIP, QStringLiteral("Ouvrir"));

    Module1::Traduire(fenetre.get());
    const int nCbo = cbo->count(), nLst = lst->count();
    FUZZ_VERIFIE(nCbo >= 1);
    Module1::Traduire(fenetre.get());
    FUZZ_VERIFIE(cbo->count() == nCbo && lst->count() == nLst);
    FUZZ_VERIFIE(cbo->itemText(0) == QStringLiteral("conçu"));
    FUZZ_VERIFIE(onglets->count() == 3 && arbre->columnCount() == 2 && table->columnCount() == 3);

    // Single texts: a missing one gives its key back, an empty key "___".
    const QString sections[] = {QStringLiteral("FzFenetre"), QStringLiteral("Mekadra"), QString()};
    for (const QString& s : sections) {
        FUZZ_VERIFIE(Module_INI::Traduction(s, QString()) == QStringLiteral("___"));
        (void)Module_INI::Traduction(s, QStringLiteral("lib101"));
        (void)Module_INI::Traduction(s, QStringLiteral("btn"));
    }
    return 0;
}
