/*
 * Prepares the heap and the Qt application, then enters the event loop only if the start-up steps
 * succeed.
 */
#include <QApplication>

#include "app/Startup.h"
#include "platform/Tas.h"

int main(int argc, char** argv) {
    Tas::GarderLesGrandsBlocs();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KU-DVK"));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(Module1::VERSION_PROGRAMME.majeur)
                                            .arg(Module1::VERSION_PROGRAMME.mineur)
                                            .arg(Module1::VERSION_PROGRAMME.revision));
    QGuiApplication::setDesktopFileName(QStringLiteral("ku-dvk"));
    // Needs the QApplication above, as these steps open windows; a refused second copy exits with
    // code 0.
    if (!Module1::Main()) return 0;
    return app.exec();
}
