// Start-up to the shown main window (without the welcome window's runs), next to bare Qt doing the same
// work in the same run: a QMainWindow with the same toolbar, and that window with a form of the same
// labelled boxes filled from the first row of the same check.mdb opened through Qt SQL.
#include "app/artwork.h"
#include "app/mainwindow.h"
#include "app/toolbarlayout.h"
#include "common/datafolder.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

namespace {
// show() leaves layout and painting to events still in the queue. Handling them here puts that
// work into the timed pass instead of leaving it undone.
void showAndSettle(QWidget& window)
{
    window.show();
    QCoreApplication::processEvents();
}

void BM_MainWindow(benchmark::State& state)
{
    for (auto _ : state) {
        // Made and destroyed in each pass, so the time covers construction, showing and tearing
        // down. The bare benchmarks do the same.
        MainWindow window;
        showAndSettle(window);
        benchmark::DoNotOptimize(window.isVisible());
    }
}

// Builds from the same layout list and icons as the program, so the bare windows carry the same
// toolbar. Buttons belong to the toolbar and menus to their buttons, so all of it goes with the
// window at the end of a pass.
void addToolbar(QMainWindow& window)
{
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
            // Splits the button: the arrow opens the menu, the rest stays a normal button.
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        toolbar->addWidget(button);
    }
}

void BM_BareMainWindow(benchmark::State& state)
{
    for (auto _ : state) {
        QMainWindow window;
        addToolbar(window);
        window.setCentralWidget(new QWidget);
        window.resize(629, 398);
        showAndSettle(window);
        benchmark::DoNotOptimize(window.isVisible());
    }
}

// The record area's work done with bare Qt: 24 labelled boxes, the table's keys read, the first row
// shown in the boxes.
void BM_BareMainWindowWithForm(benchmark::State& state)
{
    const QString path = DataFolder::filePath(QStringLiteral("check.mdb"));
    for (auto _ : state) {
        QMainWindow window;
        addToolbar(window);
        auto* form = new QWidget;
        auto* grid = new QGridLayout(form);
        QList<QLineEdit*> boxes;
        for (int i = 0; i < 24; ++i) {
            // Two label and box pairs share a grid row: i = 5 gives row 2, with the label in
            // column 2 and the box in column 3. The 24 pairs fill 12 rows.
            grid->addWidget(new QLabel(QStringLiteral("Field %1").arg(i)), i / 2, (i % 2) * 2);
            boxes.append(new QLineEdit);
            grid->addWidget(boxes.last(), i / 2, (i % 2) * 2 + 1);
        }
        window.setCentralWidget(form);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
            db.setDatabaseName(path);
            db.open();
            QSqlQuery keys(db);
            keys.exec(QStringLiteral("SELECT rowid FROM checkinformation ORDER BY rowid"));
            QList<qint64> rowids;
            while (keys.next())
                rowids.append(keys.value(0).toLongLong());
            QSqlQuery row(db);
            row.prepare(QStringLiteral("SELECT * FROM checkinformation WHERE rowid = ?"));
            // For an empty table value(0) yields 0 instead of failing; no row then matches and the
            // boxes stay blank.
            row.addBindValue(rowids.value(0));
            row.exec();
            if (row.next()) {
                // Only the first 23 boxes are filled; the last of the 24 stays empty.
                for (int i = 0; i < 23; ++i)
                    boxes[i]->setText(row.value(i).toString());
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bare"));
        window.resize(629, 398);
        showAndSettle(window);
        benchmark::DoNotOptimize(window.isVisible());
    }
}
} // namespace

// Registered first because main puts no database into the new data folder, so a table for
// BM_BareMainWindowWithForm to read has to come from an earlier benchmark.
BENCHMARK(BM_MainWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareMainWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareMainWindowWithForm)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Must be set before the QApplication is made, which picks its platform plugin then. With
    // "offscreen" no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir data;
    // The temporary folder has to be in place before the first window is built, so that the runs
    // don't touch a user's data.
    DataFolder::use(data.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
