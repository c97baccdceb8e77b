// The client table at scale: 1,000,000 records in check.mdb (or --clients N of bench/run). Each
// figure of the program's recordset and record commands stands next to the bare SQLite work of the same
// kind in the same run (sqlite3's own C interface, prepared statements). Before the benchmarks, the memory
// that the open table holds is printed as a figure: resident memory with the large table open, above the same
// with an empty one.
#include "benchsize.h"
#include "common/datafolder.h"
#include "records/clientrecord.h"
#include "recordset/recordarea.h"
#include "store/clientstore.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <sqlite3.h>
#include <vector>

namespace {
const int kRecords = BenchSize::clients(1'000'000);

QString benchFolder()
{
    return BenchSize::folder(QStringLiteral("records"), kRecords);
}

// makeBigDatabase, area() and Bare all take the path from here, so the program's figures and the
// bare ones come from the same file.
QString bigDatabase()
{
    return benchFolder() + QStringLiteral("/large/check.mdb");
}

QString emptyDatabase()
{
    return benchFolder() + QStringLiteral("/empty/check.mdb");
}

// Resident memory now and at its peak, in kB, from /proc/self/status.
std::pair<long, long> residentKb()
{
    // Both figures stay 0 where the status file can't be opened.
    long now = 0;
    long peak = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            // The prefix is six characters long, so mid(6) leaves the padded number and its unit:
            // "VmRSS:   51200 kB" becomes "51200 kB" and then 51200.
            if (line.startsWith("VmRSS:"))
                now = line.mid(6).trimmed().split(' ').first().toLong();
            if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return {now, peak};
}

// Makes the large table once: records of a realistic size, the same texts a user would type.
void makeBigDatabase()
{
    // SQLite creates a missing database file but not a missing folder.
    QDir().mkpath(QFileInfo(bigDatabase()).absolutePath());
    if (QFile::exists(bigDatabase())) {
        auto store = ClientStore::open(bigDatabase());
        // More than kRecords is accepted too, because the insert benchmarks leave extra rows
        // behind. With fewer, the whole file is made again rather than topped up.
        if (store && store.value()->keys()->size() >= kRecords)
            return;
        // Overwriting the result lets go of the store it owned, so the database is no longer held
        // open when its file is removed.
        store = Result<std::unique_ptr<ClientStore>>::failure({});
        QFile::remove(bigDatabase());
    }
    ClientStore::open(bigDatabase()).value().reset(); // the table and its index, as the program makes them
    sqlite3* db = nullptr;
    sqlite3_open(bigDatabase().toUtf8().constData(), &db);
    // One transaction spans all the inserts. Without it SQLite would commit each row by itself, a
    // million commits in place of one.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO checkinformation (address1, address2, address3, bank1, bank2, branch, "
                       "checknumber, checkdate, payee, amount, longhand, sig1, transit, account) VALUES "
                       "(?, ?, ?, ?, ?, '11-1111/1111', ?, '3/5/2024', 'Acme Supplies', ?, "
                       "'One Hundred Twenty-Three and 45/100', ?, '123456780', ?)",
                       -1, &insert, nullptr);
    for (int n = 1; n <= kRecords; ++n) {
        // The order must follow the nine question marks in the statement: three address lines, two
        // bank lines, check number, amount, sig1 and account. For n = 12345 the varying values are
        // "Client 12345", "12345 Main Street", "PO Box 345", check number 1000 + 3345 = 4345,
        // amount "12345.45" and account "112345".
        const std::string texts[] = {"Client " + std::to_string(n),
                                     std::to_string(n) + " Main Street",
                                     "Springfield, IL 62701",
                                     "First Bank of Springfield",
                                     "PO Box " + std::to_string(n % 1000),
                                     std::to_string(1000 + n % 9000),
                                     std::to_string(n % 100000) + ".45",
                                     "Client " + std::to_string(n),
                                     std::to_string(100000 + n)};
        // SQLite numbers parameters from 1, hence i + 1. SQLITE_TRANSIENT makes it copy each text,
        // as the array is gone at the end of the pass.
        for (int i = 0; i < 9; ++i)
            sqlite3_bind_text(insert, i + 1, texts[i].c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        // A statement that has been stepped must be reset before it takes new values.
        sqlite3_reset(insert);
    }
    // The statement has to go before the connection: sqlite3_close refuses to close while a
    // prepared statement is left.
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Built on the first call and then shared by the benchmarks of the program's side. That first call
// belongs in measureMemory, between its two readings; an earlier one would hide the table's cost
// from the figure. The object is never deleted, so its widgets aren't destroyed after the
// QApplication in main has gone.
RecordArea& area()
{
    static RecordArea* shared = [] {
        auto* made = new RecordArea;
        // The path must be set before openTable, which opens whatever path the recordset holds.
        made->recordset().setDatabasePath(bigDatabase());
        made->recordset().openTable();
        return made;
    }();
    return *shared;
}

// A connection of its own, apart from the one behind area(). Each benchmark makes it before its
// loop, so connecting isn't timed. Statements from prepare belong to the caller, who must finalize
// them before this object goes out of scope, or the close in the destructor is refused.
struct Bare
{
    sqlite3* db = nullptr;
    Bare() { sqlite3_open(bigDatabase().toUtf8().constData(), &db); }
    ~Bare() { sqlite3_close(db); }
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        return statement;
    }
};

// Open the table: the keys and the first record, as when the main window becomes active.
void BM_OpenTable(benchmark::State& state)
{
    // Fetching the area before the loop keeps its first construction out of the time; each pass
    // then opens an already open table again.
    RecordArea& records = area();
    for (auto _ : state)
        benchmark::DoNotOptimize(records.recordset().openTable().ok());
    state.counters["records"] = records.recordset().recordCount();
}

void BM_BareReadKeys(benchmark::State& state)
{
    Bare bare;
    sqlite3_stmt* keys = bare.prepare("SELECT rowid FROM checkinformation ORDER BY rowid");
    for (auto _ : state) {
        // The vector is made anew in each pass, so its allocation and growth count as part of
        // reading the keys.
        std::vector<sqlite3_int64> all;
        while (sqlite3_step(keys) == SQLITE_ROW)
            all.push_back(sqlite3_column_int64(keys, 0));
        // Rewinds the finished query so that the next pass reads from the first key again.
        sqlite3_reset(keys);
        benchmark::DoNotOptimize(all.data());
    }
    sqlite3_finalize(keys);
}

void BM_MoveNext(benchmark::State& state)
{
    RecordArea& records = area();
    records.recordset().moveFirst();
    for (auto _ : state) {
        // Positions count from 0, so the last of 3 records is at 2, and 2 + 1 >= 3 sends the
        // recordset back to the start before it moves. The jump is timed, but comes up only once
        // in a whole walk through the table.
        if (records.recordset().position() + 1 >= records.recordset().recordCount())
            records.recordset().moveFirst();
        records.recordset().navigate(ClientRecordset::Move::Next);
    }
}

// A move the user also sees: the move, then the texts it gave the boxes laid out, as the event loop does
// before the window paints.
void BM_MoveNextShown(benchmark::State& state)
{
    RecordArea& records = area();
    records.recordset().moveFirst();
    QCoreApplication::sendPostedEvents();
    for (auto _ : state) {
        if (records.recordset().position() + 1 >= records.recordset().recordCount())
            records.recordset().moveFirst();
        records.recordset().navigate(ClientRecordset::Move::Next);
        QCoreApplication::sendPostedEvents();
    }
}

void BM_MovePrevious(benchmark::State& state)
{
    RecordArea& records = area();
    records.recordset().moveLast();
    for (auto _ : state) {
        // The mirror of BM_MoveNext: at position 0 there is nothing before the record, so the walk
        // starts again from the end.
        if (records.recordset().position() == 0)
            records.recordset().moveLast();
        records.recordset().navigate(ClientRecordset::Move::Previous);
    }
}

void BM_MoveFirst(benchmark::State& state)
{
    RecordArea& records = area();
    // From the second pass on the recordset already stands on the first record, so this times a
    // move to the place where it is.
    for (auto _ : state)
        records.recordset().navigate(ClientRecordset::Move::First);
}

void BM_MoveLast(benchmark::State& state)
{
    RecordArea& records = area();
    for (auto _ : state)
        records.recordset().navigate(ClientRecordset::Move::Last);
}

// Reads a row by key at each iteration, the keys in turn, and hands it to `use`.
template <typename Use> void readRowsByKey(benchmark::State& state, Use use)
{
    Bare bare;
    sqlite3_stmt* row = bare.prepare("SELECT * FROM checkinformation WHERE rowid = ?");
    sqlite3_int64 key = 1;
    for (auto _ : state) {
        sqlite3_bind_int64(row, 1, key);
        if (sqlite3_step(row) == SQLITE_ROW)
            use(row);
        sqlite3_reset(row);
        key = key % kRecords + 1;
    }
    sqlite3_finalize(row);
}

// The bare work of showing one record: its row read by key.
void BM_BareReadRow(benchmark::State& state)
{
    readRowsByKey(state, [](sqlite3_stmt* row) {
        for (int i = 0; i < ClientRecord::kFieldCount; ++i)
            benchmark::DoNotOptimize(sqlite3_column_text(row, i));
    });
}

// The bare work of a move that is shown: the row read, and its texts that differ from the record before
// given to as many bare line edits (the program's boxes: both amount boxes, the address, bank, check
// number, signature and account lines that the table's records differ in).
void BM_BareReadRowAndSetTexts(benchmark::State& state)
{
    const ClientRecord::Field changing[] = {
        ClientRecord::address1, ClientRecord::address2, ClientRecord::bank2, ClientRecord::checknumber,
        ClientRecord::amount,   ClientRecord::amount,   ClientRecord::sig1,  ClientRecord::account};
    QWidget window;
    std::vector<QLineEdit*> boxes;
    for (std::size_t i = 0; i < std::size(changing); ++i) {
        auto* box = new QLineEdit(&window);
        QFont font = box->font();
        font.setStyleStrategy(QFont::PreferNoShaping); // as the program's boxes
        box->setFont(font);
        boxes.push_back(box);
    }
    readRowsByKey(state, [&](sqlite3_stmt* row) {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, changing[i]));
            boxes[i]->setText(QString::fromUtf8(text));
        }
    });
    state.counters["texts"] = static_cast<double>(boxes.size());
}

void BM_Save(benchmark::State& state)
{
    RecordArea& records = area();
    records.recordset().moveFirst();
    int n = 0;
    for (auto _ : state) {
        records.box(ClientRecord::memo1)->setText(QStringLiteral("memo %1").arg(++n));
        records.actions().saveCurrent();
    }
}

void BM_BareUpdate(benchmark::State& state)
{
    Bare bare;
    sqlite3_stmt* update = bare.prepare("UPDATE checkinformation SET memo1 = ? WHERE rowid = 1");
    int n = 0;
    for (auto _ : state) {
        const std::string memo = "memo " + std::to_string(++n);
        // The explicit transaction puts the commit inside the timed pass, so the figure covers a
        // finished write and not just the change in memory.
        sqlite3_exec(bare.db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_bind_text(update, 1, memo.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(update);
        sqlite3_reset(update);
        sqlite3_exec(bare.db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(update);
}

void BM_New(benchmark::State& state)
{
    RecordArea& records = area();
    for (auto _ : state)
        records.actions().addNewClient();
}

void BM_BareInsert(benchmark::State& state)
{
    Bare bare;
    sqlite3_stmt* insert =
        bare.prepare("INSERT INTO checkinformation (checkdate, payee) VALUES ('3/5/2024', 'Acme')");
    // Like BM_New this makes the table grow, by 30 rows in each of 3 repetitions.
    for (auto _ : state) {
        sqlite3_exec(bare.db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        sqlite3_exec(bare.db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(insert);
}

// Delete re-opens the table afterwards, so it costs one opening more than the bare delete.
void BM_Delete(benchmark::State& state)
{
    RecordArea& records = area();
    for (auto _ : state) {
        state.PauseTiming();
        records.recordset().moveLast(); // a record that New added
        state.ResumeTiming();
        records.actions().deleteCurrent();
    }
}

void BM_BareDelete(benchmark::State& state)
{
    Bare bare;
    sqlite3_stmt* last = bare.prepare("SELECT max(rowid) FROM checkinformation");
    sqlite3_stmt* remove = bare.prepare("DELETE FROM checkinformation WHERE rowid = ?");
    for (auto _ : state) {
        sqlite3_step(last);
        // The key must be fetched before the reset, which ends the row it is read from. Finding
        // the last key is timed here, while BM_Delete pauses the clock for its move.
        const sqlite3_int64 key = sqlite3_column_int64(last, 0);
        sqlite3_reset(last);
        sqlite3_exec(bare.db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_bind_int64(remove, 1, key);
        sqlite3_step(remove);
        sqlite3_reset(remove);
        sqlite3_exec(bare.db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(last);
    sqlite3_finalize(remove);
}

// The order import's duplicate check: is there a client with this first address line?
void BM_DuplicateLookup(benchmark::State& state)
{
    ClientStore* store = area().recordset().store();
    int n = 0;
    for (auto _ : state) {
        // Steps of 7919 spread the lookups over the table. After 126 steps n is 997,794, the next
        // gives 1,005,713, for which no client was generated, and then 5,713 + 7,919 = 13,632. So
        // nearly all lookups find a client and a few don't.
        n = n % kRecords + 7919;
        benchmark::DoNotOptimize(
            store->hasClientWithFirstLine(QStringLiteral("  CLIENT %1 ").arg(n)).value());
    }
}

void BM_BareDuplicateLookup(benchmark::State& state)
{
    Bare bare;
    sqlite3_stmt* lookup =
        bare.prepare("SELECT address1 FROM checkinformation WHERE lower(trim(address1, ' ')) = ?");
    int n = 0;
    for (auto _ : state) {
        n = n % kRecords + 7919;
        // Already trimmed and in lower case, as the condition folds only the stored side.
        const std::string name = "client " + std::to_string(n);
        sqlite3_bind_text(lookup, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        benchmark::DoNotOptimize(sqlite3_step(lookup));
        sqlite3_reset(lookup);
    }
    sqlite3_finalize(lookup);
}

// The bare full pass that the lookup replaces.
void BM_BareAllFirstAddressLines(benchmark::State& state)
{
    Bare bare;
    sqlite3_stmt* all = bare.prepare("SELECT address1 FROM checkinformation");
    for (auto _ : state) {
        while (sqlite3_step(all) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_text(all, 0));
        sqlite3_reset(all);
    }
    sqlite3_finalize(all);
}

// Must run after makeBigDatabase and before anything else calls area(). The empty table is opened
// first so that what the process loads once, such as the database code, is already in the starting
// figure.
void measureMemory()
{
    QDir().mkpath(QFileInfo(emptyDatabase()).absolutePath());
    // A file left by an earlier run is removed, so that this table really starts empty.
    QFile::remove(emptyDatabase());
    {
        RecordArea empty;
        empty.recordset().setDatabasePath(emptyDatabase());
        empty.recordset().openTable();
    }
    // Read after the block above has destroyed the empty area, so its own memory isn't held by a
    // living object any more.
    const auto before = residentKb();
    area(); // the large table, open on its first record
    const auto after = residentKb();
    std::printf("figure memory_open_table_above_empty_MB %.1f (peak %.1f) records=%d\n",
                (after.first - before.first) / 1024.0, (after.second - before.first) / 1024.0,
                area().recordset().recordCount());
    // Brings the line out ahead of the benchmark report even when the output goes to a file or
    // pipe.
    std::fflush(stdout);
}
} // namespace

BENCHMARK(BM_OpenTable)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_BareReadKeys)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_MoveNext)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_MoveNextShown)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_MovePrevious)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_MoveFirst)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_MoveLast)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_BareReadRow)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_BareReadRowAndSetTexts)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_BareUpdate)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_New)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(3)->DisplayAggregatesOnly(true);
BENCHMARK(BM_BareInsert)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_Delete)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_BareDelete)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_DuplicateLookup)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_BareDuplicateLookup)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_BareAllFirstAddressLines)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true);

int main(int argc, char** argv)
{
    // Qt needs the application object before any widget, and RecordArea holds text boxes.
    QApplication app(argc, argv);
    QTemporaryDir data;
    DataFolder::use(data.path()); // payto.txt for New
    QFile payto(data.filePath(QStringLiteral("payto.txt")));
    if (payto.open(QIODevice::WriteOnly))
        payto.write("payto=Acme Supplies\n");
    // Closing writes out the buffered line, so that it is in the file before BM_New runs.
    payto.close();
    // The order is fixed: the file must exist before measureMemory opens it, and the memory must
    // be read before a benchmark has opened the shared area.
    makeBigDatabase();
    measureMemory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
