/*
 * Takes and releases a screen-saver inhibit over the session bus. The cookie the desktop returns
 * is the state that counts, zero meaning none is held, and both directions of the switch test it
 * first, so a repeated request sends nothing.
 */
#include "platform/desktop/EconomiseurEcran.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

namespace {

uint32_t& Cookie() {
    static uint32_t c = 0;  // 0: no inhibit held
    return c;
}

QDBusInterface* Service() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return nullptr;
    static QDBusInterface* i = nullptr;
    if (!i) {
        i = new QDBusInterface(QStringLiteral("org.freedesktop.ScreenSaver"),
                               QStringLiteral("/org/freedesktop/ScreenSaver"),
                               QStringLiteral("org.freedesktop.ScreenSaver"), bus);
        // Milliseconds: a call blocks the caller, so this bounds the wait on a silent service.
        i->setTimeout(2000);
    }
    return i->isValid() ? i : nullptr;
}

}  // namespace

namespace Module1 {

bool EconomiseurActif() { return Cookie() == 0; }

void EconomiseurActiver(bool actif) {
    if (actif) {
        if (Cookie() == 0) return;
        if (QDBusInterface* s = Service()) s->call(QStringLiteral("UnInhibit"), Cookie());
        // Cleared even when the service is out of reach, so the next switch-off asks for a fresh
        // inhibit.
        Cookie() = 0;
        return;
    }
    if (Cookie() != 0) return;
    QDBusInterface* s = Service();
    if (!s) return;
    QDBusReply<uint32_t> r =
        s->call(QStringLiteral("Inhibit"), QStringLiteral("KU-DVK"), QStringLiteral("Machine job running"));
    if (r.isValid() && r.value() != 0) Cookie() = r.value();
}

}  // namespace Module1
