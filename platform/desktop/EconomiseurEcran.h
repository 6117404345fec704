#pragma once
// The desktop screen saver, switched off while a job runs. On a freedesktop
// desktop this is an inhibit request to org.freedesktop.ScreenSaver on the
// session bus; the desktop drops it by itself when the program ends, so a
// crash mid-job never leaves the screen saver off.
#include <QString>

namespace Module1 {

// True when the screen saver is on, that is when the program holds no inhibit.
bool EconomiseurActif();

// Switches the screen saver on (releases the inhibit) or off (takes one).
// Without a session bus nothing changes and the state stays "on".
void EconomiseurActiver(bool actif);

}  // namespace Module1
