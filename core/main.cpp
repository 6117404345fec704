#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KU-DVK"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("KU-DVK"));
    w.resize(1000, 700);
    w.show();
    return app.exec();
}
