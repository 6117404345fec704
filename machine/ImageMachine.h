#pragma once
// The picture of the machine on the dimensions tab of the machine settings
// window: a gantry machine seen from the front with its X, Y and Z arrows.
// The inverted picture is the same machine seen with X the other way (the
// orientation box of the machine table).
#include <QPixmap>
#include <QSize>

namespace ImageMachine {

QPixmap Image(bool inverse, const QSize& taille);

}  // namespace ImageMachine
