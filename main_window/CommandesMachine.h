#pragma once
// The main window's commands about the machine, without the window: the
// motion table that takes the tool to a point, and the changes of the card's
// idea of its position when the origin moves or the user declares where the
// machine stands. Nothing here sends anything to the card.
#include <cstdint>

class ClsCdeTOR8M;

namespace Module_CommandesMachine {

// True when a go-to may start: a card object that answers, not executing
// moves (as its last status says), and no job running.
bool CarteLibre();

// The go-to table in TableDeplacements, from the card's present position:
// up (or down) to the clearance height, the planar move to (x, y) at the
// rapid feed, then down to Z = 0.
void TableAllerA(float x, float y, float hautDeg);

// The origin moved to (sx, sy) of the old frame: the card's position in mm
// and in steps (present and job start) moves by (-sx, -sy), rounded half to
// even to whole steps. An axis whose step size is unknown (0) keeps its step
// position and its mm position.
void DecalerPosition(ClsCdeTOR8M& carte, float sx, float sy);

// The machine stands at x on X (axeX) and at y on Y (axeY): the card's
// position in mm, and in steps (present and job start), rounded half to even.
// An axis whose step size is unknown (0) is left alone.
void DeclarerPosition(ClsCdeTOR8M& carte, bool axeX, float x, bool axeY, float y);

}  // namespace Module_CommandesMachine
