// How long the main frame takes to build, show and close (offscreen), against
// a bare QMainWindow with an MDI area as the floor.
#include "shell/main_frame.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void BM_MainFrame(benchmark::State& state)
{
    for (auto _ : state) {
        ovra::CMainFrame frame;
        frame.show();
        QApplication::processEvents();
        frame.close();
    }
}
BENCHMARK(BM_MainFrame);

void BM_BareMainWindowFloor(benchmark::State& state)
{
    for (auto _ : state) {
        QMainWindow window;
        window.setCentralWidget(new QMdiArea(&window));
        window.show();
        QApplication::processEvents();
        window.close();
    }
}
BENCHMARK(BM_BareMainWindowFloor);

QtMessageHandler g_default_handler = nullptr;

// The offscreen platform warns on every window shown that it cannot pass
// size hints on: thousands of lines that would bury the figures. Every other
// message goes through as usual.
void DropOffscreenNoise(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    g_default_handler(type, context, message);
}

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    g_default_handler = qInstallMessageHandler(DropOffscreenNoise);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
