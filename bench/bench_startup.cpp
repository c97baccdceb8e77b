// Start-up to the shown main window (without the welcome window's runs), next to a bare QMainWindow
// carrying the same toolbar, built and shown in the same run.
#include "artwork.h"
#include "datafolder.h"
#include "frmscrivo.h"
#include "toolbarlayout.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

namespace {
void showAndSettle(QWidget& window)
{
    window.show();
    QCoreApplication::processEvents();
}

void BM_MainWindow(benchmark::State& state)
{
    for (auto _ : state) {
        frmscrivo window;
        showAndSettle(window);
        benchmark::DoNotOptimize(window.isVisible());
    }
}

void BM_BareMainWindow(benchmark::State& state)
{
    for (auto _ : state) {
        QMainWindow window;
        auto* toolbar = window.addToolBar(QStringLiteral("Toolbar1"));
        for (const ToolbarButtonSpec& spec : toolbarLayout()) {
            if (spec.style == ToolbarButtonSpec::Style::Separator) {
                toolbar->addSeparator();
                continue;
            }
            auto* button = new QToolButton(toolbar);
            button->setToolTip(spec.tooltip);
            button->setIcon(Artwork::toolbarIcon(spec.icon));
            if (!spec.items.isEmpty()) {
                auto* menu = new QMenu(button);
                for (const ToolbarMenuItem& item : spec.items)
                    menu->addAction(item.text);
                button->setMenu(menu);
                button->setPopupMode(QToolButton::MenuButtonPopup);
            }
            toolbar->addWidget(button);
        }
        window.setCentralWidget(new QWidget);
        window.resize(629, 398);
        showAndSettle(window);
        benchmark::DoNotOptimize(window.isVisible());
    }
}
} // namespace

BENCHMARK(BM_MainWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareMainWindow)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir data;
    DataFolder::use(data.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
