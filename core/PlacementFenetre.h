#pragma once
// A window's placement kept in the settings, in twips, under keys named
// after the window (name + "_Left", "_Top", "_Width", "_Height", "_Max").
// The screen arithmetic is platform/desktop/Ecran.h.
#include <QRect>
#include <QString>

#include "platform/desktop/Ecran.h"

class QWidget;

namespace Ecran {

// The saved placement of window `nom` with these defaults (twips).
Placement LirePlacement(const QString& nom, const Placement& defaut);

// Applies the saved placement to the window, brought onto the screen that
// holds its top-left corner (the primary screen when none does); maximises
// it when "_Max" is -1. Returns the placement applied, in pixels.
QRect RestaurerPlacement(QWidget* fenetre, const QString& nom, const Placement& defaut);

// Writes "_Left", "_Top", "_Width", "_Height" when the window is neither
// minimised nor maximised; with `avecMax` also "_Max" ("-1" maximised, else "0").
void MemoriserPlacement(const QWidget* fenetre, const QString& nom, bool avecMax);

}  // namespace Ecran
