/*
 * Builds the progress box as a hidden child of the given window and returns both widgets; nothing
 * here places, sizes or shows it, and the Qt parents own them.
 */
#include "tools/CadreAvancement.h"

#include <QGroupBox>
#include <QProgressBar>
#include <QVBoxLayout>

#include "core/Traduction.h"

CadreAvancement CreerCadreAvancement(QWidget* parent, const QString& cle, int maximum) {
    auto* cadre = new QGroupBox(QStringLiteral("Sauvegarde"), parent);
    cadre->setObjectName(QStringLiteral("Frame_Avancement"));
    cadre->setProperty(Module1::PROP_TAG, cle);
    cadre->setAutoFillBackground(true);
    // The title sits inside the padding, 6px from the top, so the 26px top padding keeps the bar
    // below it. The selector by object name keeps the style off the bar.
    cadre->setStyleSheet(QStringLiteral(
        "QGroupBox#Frame_Avancement { background: palette(window); border: 1px solid palette(dark);"
        " border-radius: 6px; margin-top: 0px; padding: 26px 12px 12px 12px; font-weight: bold; }"
        "QGroupBox#Frame_Avancement::title { subcontrol-origin: padding; subcontrol-position: top left;"
        " left: 12px; top: 6px; }"));
    auto* barre = new QProgressBar(cadre);
    barre->setObjectName(QStringLiteral("ProgressBar_Avancement"));
    barre->setRange(0, maximum);
    barre->setTextVisible(false);
    (new QVBoxLayout(cadre))->addWidget(barre);
    cadre->hide();
    return {cadre, barre};
}
