#pragma once

#include "platform/Fonts.h"

#include <QApplication>

#include <benchmark/benchmark.h>

// A benchmark program's entry: a QApplication on Qt's offscreen platform, then the benchmarks.
#define QUORVA_BENCHMARK_MAIN() \
    int main(int argc, char **argv) \
    { \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) \
            qputenv("QT_QPA_PLATFORM", "offscreen"); \
        QApplication app(argc, argv); \
        platform::fonts::installSubstitutions(); \
        ::benchmark::Initialize(&argc, argv); \
        ::benchmark::RunSpecifiedBenchmarks(); \
        ::benchmark::Shutdown(); \
        return 0; \
    }
