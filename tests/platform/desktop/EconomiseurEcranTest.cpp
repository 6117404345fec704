// The screen-saver switch against a screen-saver service of the test, on a
// private session bus (skipped when the system has no D-Bus daemon).
#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include "platform/desktop/EconomiseurEcran.h"

namespace {

// The desktop's side: counts the requests. It lives in a thread of its own so
// that it answers while the program waits on its call.
class ServiceEcran : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    std::atomic<int> inhibitions{0};
    std::atomic<int> levees{0};
    std::atomic<uint32_t> dernierCookie{0};
    QString application;

public slots:
    uint Inhibit(const QString& app, const QString& raison) {
        Q_UNUSED(raison);
        application = app;
        ++inhibitions;
        dernierCookie = 4242u + uint(inhibitions);
        return dernierCookie;
    }
    void UnInhibit(uint cookie) {
        if (cookie == dernierCookie) ++levees;
    }
};

TEST(EconomiseurEcran, InhibitTakenOnceAndReleased) {
    const QString demon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (demon.isEmpty()) GTEST_SKIP() << "no dbus-daemon on this system";
    QProcess bus;
    bus.start(demon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    ASSERT_TRUE(bus.waitForStarted());
    ASSERT_TRUE(bus.waitForReadyRead(5000));
    const QByteArray adresse = bus.readLine().trimmed();
    ASSERT_FALSE(adresse.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", adresse);

    QThread fil;
    fil.start();
    auto* service = new ServiceEcran;
    service->moveToThread(&fil);
    QDBusConnection bureau = QDBusConnection::connectToBus(QString::fromLatin1(adresse), QStringLiteral("bureau"));
    ASSERT_TRUE(bureau.isConnected());
    ASSERT_TRUE(bureau.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    ASSERT_TRUE(bureau.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), service,
                                      QDBusConnection::ExportAllSlots));

    EXPECT_TRUE(Module1::EconomiseurActif());
    Module1::EconomiseurActiver(false);
    EXPECT_FALSE(Module1::EconomiseurActif());
    EXPECT_EQ(service->inhibitions, 1);
    EXPECT_EQ(service->application, QStringLiteral("KU-DVK"));
    Module1::EconomiseurActiver(false);  // already off: no second inhibit to release later
    EXPECT_EQ(service->inhibitions, 1);
    Module1::EconomiseurActiver(true);
    EXPECT_TRUE(Module1::EconomiseurActif());
    EXPECT_EQ(service->levees, 1);
    Module1::EconomiseurActiver(true);
    EXPECT_EQ(service->levees, 1);

    bureau.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
    QDBusConnection::disconnectFromBus(QStringLiteral("bureau"));
    fil.quit();
    fil.wait();
    delete service;
    bus.kill();
    bus.waitForFinished();
}

}  // namespace

#include "EconomiseurEcranTest.moc"
