// Start-up to the shown main window (without the welcome window's runs), next to bare Qt doing the same
// work in the same run: a QMainWindow with the same toolbar, and that window with a form of the same
// labelled boxes filled from the first row of the same check.mdb (the records benchmark's table of
// CHECKWRIGHT_BENCH_CLIENTS clients, copied into a data folder of its own) opened through Qt SQL.
//
// The timed benchmarks build the windows again and again in one process, so that what a process does
// once (the MICR font, the toolbar's pictures) counts only in the first window. A whole start is
// measured with `--start-once=program`, `--start-once=bare` (the bare form in the application's font),
// `--start-once=bare-fonts` (in the record area's fonts) and `--start-once=qt` (a QApplication that
// shows nothing), each one process, under valgrind --tool=callgrind or perf stat -e instructions.
#include "app/artwork.h"
#include "app/assembly.h"
#include "app/mainwindow.h"
#include "app/qmessageboxport.h"
#include "app/toolbarlayout.h"
#include "app/windowplacement.h"
#include "benchsize.h"
#include "cli/commandline.h"
#include "common/datafolder.h"
#include "page/micrfont.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>

namespace {
QString recordsTable()
{
    return BenchSize::folder(QStringLiteral("records"), BenchSize::clients(1'000'000)) +
           QStringLiteral("/large/check.mdb");
}

// A data folder of its own holding a copy of the records benchmark's table.
bool makeDataFolder(const QTemporaryDir& data)
{
    DataFolder::use(data.path());
    if (!QFile::copy(recordsTable(), data.filePath(QStringLiteral("check.mdb")))) {
        std::fprintf(stderr, "No table %s: run bench_records first (bench/run runs it before this).\n",
                     qPrintable(recordsTable()));
        return false;
    }
    return true;
}

// show() leaves layout and painting to events still in the queue. Handling them here puts that
// work into the timed pass instead of leaving it undone.
void showAndSettle(QWidget& window)
{
    window.show();
    QCoreApplication::processEvents();
}

// The program's own way from the QApplication to the shown main window, as main() takes it: the data
// folder and the client store chosen, the main window put together, shown and placed.
std::unique_ptr<MainWindow> startProgram()
{
    QString refusal;
    QTextStream errors(&refusal);
    if (!CommandLine::useDataFolder(DataFolder::path(), errors) || !CommandLine::useClientStore({}, errors))
        std::fprintf(stderr, "%s\n", qPrintable(refusal));
    std::unique_ptr<MainWindow> window = Assembly::makeMainWindow();
    window->show();
    centreOnScreen(window.get());
    QCoreApplication::processEvents();
    return window;
}

void BM_MainWindow(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<MainWindow> window = startProgram();
        benchmark::DoNotOptimize(window->isVisible());
    }
}

// The toolbar's pictures as a bare program would make them: each painted once, at the size shown.
QIcon barePicture(const QString& name)
{
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap picture = Artwork::toolbarPicture(name, qRound(24 * ratio));
    picture.setDevicePixelRatio(ratio);
    return QIcon(picture);
}

void addToolbar(QMainWindow& window)
{
    auto* toolbar = window.addToolBar(QStringLiteral("Toolbar1"));
    toolbar->setIconSize(QSize(24, 24));
    for (const ToolbarButtonSpec& spec : toolbarLayout()) {
        if (spec.style == ToolbarButtonSpec::Style::Separator) {
            toolbar->addSeparator();
            continue;
        }
        auto* button = new QToolButton(toolbar);
        button->setToolTip(spec.tooltip);
        button->setIcon(barePicture(spec.icon));
        if (!spec.items.isEmpty()) {
            auto* menu = new QMenu(button);
            for (const ToolbarMenuItem& item : spec.items)
                menu->addAction(item.text);
            button->setMenu(menu);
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

// The record area's labels in field order, then the shown amount box's, and the families, sizes and
// styles the record area shows them in (its boxes in the same, the transit and account numbers in MICR).
struct BareBox
{
    const char* label;
    const char* family;
    bool boldItalic;
};
const BareBox kForm[] = {
    {"Account Line 1", "Verdana", false},
    {"Account Line 2", "Verdana", false},
    {"Account Line 3", "Verdana", false},
    {"Account Line 4", "Verdana", false},
    {"Account Line 5", "Verdana", false},
    {"Bank Line 1", "MS Sans Serif", false},
    {"Bank Line 2", "MS Sans Serif", false},
    {"Bank Line 3", "MS Sans Serif", false},
    {"Bank Line 4", "MS Sans Serif", false},
    {"Bank Line 5", "MS Sans Serif", false},
    {"Branch", "Verdana", false},
    {"Check #", "Verdana", false},
    {"Check Date", "Verdana", false},
    {"Pay To The Order Of:", "Arial", true},
    {"", "MS Sans Serif", false},
    {"Longhand Format", "MS Sans Serif", false},
    {"Memo 1", "MS Sans Serif", false},
    {"Memo 2", "MS Sans Serif", false},
    {"Signature 1", "MS Sans Serif", false},
    {"Signature 2", "MS Sans Serif", false},
    {"Transit Number (9 digits)", "MS Sans Serif", false},
    {"Account Number", "MS Sans Serif", false},
    {"Format Name", "MS Sans Serif", false},
    {"Amount", "Verdana", false},
};

enum class Fonts
{
    Default,  // every label and box in the application's font
    TheForms, // in the record area's fonts, with the Memo and Signature headings in bold Verdana
};

// The record area's work done with bare Qt: 24 labelled boxes, the table's keys read, the first row
// shown in the boxes.
void showBareWindowWithForm(QMainWindow& window, Fonts fonts)
{
    addToolbar(window);
    auto* form = new QWidget;
    auto* grid = new QGridLayout(form);
    QList<QLineEdit*> boxes;
    for (int i = 0; i < 24; ++i) {
        auto* label = new QLabel(QString::fromLatin1(kForm[i].label));
        grid->addWidget(label, i / 2, (i % 2) * 2);
        boxes.append(new QLineEdit);
        grid->addWidget(boxes.last(), i / 2, (i % 2) * 2 + 1);
        if (fonts == Fonts::TheForms) {
            QFont font(QString::fromLatin1(kForm[i].family));
            font.setPointSizeF(kForm[i].boldItalic ? 9.75 : 8.25);
            font.setBold(kForm[i].boldItalic);
            font.setItalic(kForm[i].boldItalic);
            label->setFont(font);
            const bool micr = i == 20 || i == 21;
            boxes.last()->setFont(micr ? QFont(QStringLiteral("MICR E13B"), 9.75) : font);
        }
    }
    if (fonts == Fonts::TheForms) {
        QFont heading(QStringLiteral("Verdana"));
        heading.setPointSizeF(9.75);
        heading.setBold(true);
        for (const char* text : {"Memo", "Signature"}) {
            auto* label = new QLabel(QString::fromLatin1(text));
            label->setFont(heading);
            grid->addWidget(label, 12, text[0] == 'M' ? 0 : 2);
        }
    }
    window.setCentralWidget(form);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
        db.setDatabaseName(DataFolder::filePath(QStringLiteral("check.mdb")));
        db.open();
        QSqlQuery keys(db);
        keys.exec(QStringLiteral("SELECT rowid FROM checkinformation ORDER BY rowid"));
        QList<qint64> rowids;
        while (keys.next())
            rowids.append(keys.value(0).toLongLong());
        QSqlQuery row(db);
        row.prepare(QStringLiteral("SELECT * FROM checkinformation WHERE rowid = ?"));
        row.addBindValue(rowids.value(0));
        row.exec();
        if (row.next()) {
            for (int i = 0; i < 23; ++i)
                boxes[i]->setText(row.value(i).toString());
            boxes[23]->setText(row.value(9).toString());
        } else {
            std::fprintf(stderr, "The bare form read no row.\n");
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bare"));
    window.resize(629, 398);
    showAndSettle(window);
}

void BM_BareMainWindowWithForm(benchmark::State& state)
{
    for (auto _ : state) {
        QMainWindow window;
        showBareWindowWithForm(window, Fonts::Default);
        benchmark::DoNotOptimize(window.isVisible());
    }
}

void BM_BareMainWindowWithFormInItsFonts(benchmark::State& state)
{
    for (auto _ : state) {
        QMainWindow window;
        showBareWindowWithForm(window, Fonts::TheForms);
        benchmark::DoNotOptimize(window.isVisible());
    }
}

// One start in this process, for counting instructions: "program", "bare" or "qt".
int startOnce(const char* what, int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir data;
    if (!makeDataFolder(data))
        return 1;
    if (std::strcmp(what, "program") == 0) {
        // As main() does before the first window.
        QCoreApplication::setApplicationName(QStringLiteral("checkwright"));
        MicrFont::registerFont();
        QMessageBoxPort messages;
        MessagePort::install(&messages);
        std::unique_ptr<MainWindow> window = startProgram();
        // What was measured, to be looked at: CHECKWRIGHT_BENCH_GRAB names the picture's file.
        const QString grab = qEnvironmentVariable("CHECKWRIGHT_BENCH_GRAB");
        if (!grab.isEmpty())
            window->grab().save(grab);
        return window->isVisible() ? 0 : 1;
    }
    if (std::strcmp(what, "bare") == 0 || std::strcmp(what, "bare-fonts") == 0) {
        QMainWindow window;
        if (std::strcmp(what, "bare") == 0) {
            showBareWindowWithForm(window, Fonts::Default);
        } else {
            // A bare program showing MICR numbers adds the font as the program does.
            MicrFont::registerFont();
            showBareWindowWithForm(window, Fonts::TheForms);
        }
        return window.isVisible() ? 0 : 1;
    }
    return 0;
}
} // namespace

BENCHMARK(BM_MainWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareMainWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareMainWindowWithForm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareMainWindowWithFormInItsFonts)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--start-once=", 13) == 0)
            return startOnce(argv[i] + 13, argc, argv);
    }
    QApplication app(argc, argv);
    QTemporaryDir data;
    if (!makeDataFolder(data))
        return 1;
    MicrFont::registerFont();
    QMessageBoxPort messages;
    MessagePort::install(&messages);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
