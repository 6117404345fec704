#pragma once
// main() of the benchmarks that need widgets: a QApplication on the offscreen
// platform and a private program folder, so no run touches the user's settings.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

#include "platform/Tas.h"

namespace kubench {

// `fin` runs after the last benchmark, while the application still exists.
inline int MainQt(int argc, char** argv, const std::function<void()>& fin = {}) {
    Tas::GarderLesGrandsBlocs();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("KU_DVK_HOME", QFile::encodeName(home.path()));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (fin) fin();
    benchmark::Shutdown();
    return 0;
}

}  // namespace kubench
