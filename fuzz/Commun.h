#pragma once
// What the fuzz targets share: a Qt application on the offscreen platform and
// a private program folder (so that no run touches the user's settings), a
// folder for the files the file-based readers need, and the check that stops
// the run on a broken promise.
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// A promise of the reader that does not hold: report it and stop, so that
// libFuzzer keeps the input.
#define FUZZ_VERIFIE(cond)                                                                  \
    do {                                                                                    \
        if (!(cond)) {                                                                      \
            std::fprintf(stderr, "%s:%d: broken promise: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                   \
        }                                                                                   \
    } while (0)

// A temporary folder in memory when the system has one, with the program
// folder (KU_DVK_HOME) inside it. Made once per process.
inline const QString& Dossier() {
    static QTemporaryDir* dir = [] {
        const QString shm = QStringLiteral("/dev/shm");
        auto* d = QDir(shm).exists() ? new QTemporaryDir(shm + QStringLiteral("/ku-fuzz-XXXXXX"))
                                     : new QTemporaryDir();
        if (!d->isValid()) std::abort();
        return d;
    }();
    static const QString chemin = dir->path();
    return chemin;
}

// A QApplication on the offscreen platform, made once, with KU_DVK_HOME in
// the private folder.
inline void Application() {
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("KU_DVK_HOME", QFile::encodeName(Dossier() + QStringLiteral("/home")));
        QDir().mkpath(Dossier() + QStringLiteral("/home"));
        static int argc = 1;
        static char nom[] = "fuzz";
        static char* argv[] = {nom, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)app;
}

// Writes the bytes whole to the file (replacing it).
inline void Poser(const QString& chemin, const uint8_t* d, size_t n) {
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    if (n && f.write(reinterpret_cast<const char*>(d), qint64(n)) != qint64(n)) std::abort();
}

}  // namespace fuzz
