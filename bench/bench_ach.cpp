// An ACH file of 100,000 clients, as the ach command and the ACH File window write it: every record read
// and judged, the print register's guard consulted under the printing lock, the file made, each debit
// recorded in the print register with its trace number in one write, and the file written whole. Beside
// it, in the same run: the NACHA writer alone, the same 100,000 records formatted by bare snprintf, and
// a bare INSERT of 100,000 rows in one transaction. A figure gives the peak memory of one whole run.
#include "ach/achsender.h"
#include "common/outputfile.h"
#include "store/clientstore.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <string>
#include <sys/resource.h>

namespace {
// Both the number of rows makeTemplate stores and the number of debits achFile demands; the two
// comparison benchmarks on plain data build their lists from it too, so all of them handle equally
// many clients.
constexpr int kClients = 100000;

// The one temporary folder every path here lies in. It is made at the first call and removed with
// its contents when the static is destroyed at a normal exit.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// This database is filled once and then only copied, so that what one run records never reaches
// the next.
QString templatePath()
{
    return folder().filePath(QStringLiteral("template.mdb"));
}

// Must run before freshStore and before anything reads the settings: it leaves both the filled
// database and ach.txt in the folder.
void makeTemplate()
{
    auto store = ClientStore::open(templatePath());
    if (!store)
        qFatal("%s", qPrintable(store.error()));
    int n = 0;
    // The callback hands over one record a call and ends the filling by returning false: after
    // client 100000 the next call finds n == kClients and supplies nothing.
    const Status filled = store.value()->insertAll([&n](ClientRecord& record) {
        if (n == kClients)
            return Result<bool>::success(false);
        ++n;
        // Starts from an empty record, so that only the five fields below are set, whatever the
        // record passed in held.
        record = ClientRecord();
        // Accented, and 24 characters long even for client 1, unlike the plain capitals that
        // debits() makes.
        record[ClientRecord::address1] = QStringLiteral("Zoë Client %1 Núñez-Baker").arg(n);
        record[ClientRecord::transit] = QStringLiteral("021000021");
        record[ClientRecord::account] = QString::number(7000000000LL + n);
        record[ClientRecord::checknumber] = QString::number(100000 + n);
        // Amounts run from 10.25 to 909.25 and repeat every 900 clients: n = 1 gives 11.25, n =
        // 900 gives 10.25 again.
        record[ClientRecord::amount] = QStringLiteral("%1.25").arg(10 + n % 900);
        return Result<bool>::success(true);
    });
    if (!filled)
        qFatal("%s", qPrintable(filled.error()));
    QFile settings(folder().filePath(QStringLiteral("ach.txt")));
    settings.open(QIODevice::WriteOnly);
    settings.write(
        "immediate destination: 091000019\ndestination name: FIRST BANK\nimmediate origin: 1234567890\n"
        "origin name: SAMPLE MERCHANT\ncompany name: SAMPLE MERCHANT\ncompany id: 1234567890\n"
        "originating dfi: 09100001\nentry description: PURCHASE\noffset account: 123456789\n");
}

// Any store opened here earlier must be closed first, since its file is deleted and replaced.
std::unique_ptr<ClientStore> freshStore()
{
    const QString path = folder().filePath(QStringLiteral("check.mdb"));
    // QFile::copy does not overwrite, so without this removal the copy would fail and the earlier
    // run's database, with its recorded debits, would be opened again.
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-printing.lock"));
    QFile::copy(templatePath(), path);
    auto store = ClientStore::open(path);
    if (!store)
        qFatal("%s", qPrintable(store.error()));
    return std::move(store.value());
}

AchSender::Settings settings()
{
    AchSender::Settings given;
    given.achSettingsPath = folder().filePath(QStringLiteral("ach.txt"));
    // Nothing in this benchmark writes amountlimit.txt; only ach.txt is made.
    given.amountLimitPath = folder().filePath(QStringLiteral("amountlimit.txt"));
    return given;
}

// Pairs each key with its record number, which counts from 1 while the list counts from 0.
// writeFile calls this, so reading the keys is part of the measured time.
QList<AchSender::Client> everyClient(ClientStore& store)
{
    const QList<qint64> keys = store.keys().value();
    QList<AchSender::Client> clients;
    clients.reserve(keys.size());
    for (int n = 1; n <= keys.size(); ++n)
        clients.append({n, keys.at(n - 1)});
    return clients;
}

AchSender::Choice choice()
{
    AchSender::Choice given;
    given.sec = NachaFile::Sec::Web;
    given.effective = AchSender::nextBankingDay(QDate::currentDate());
    return given;
}

// The whole path into a file.
Result<AchSender::Written> writeFile(ClientStore& store)
{
    const QString path = folder().filePath(QStringLiteral("debits.ach"));
    return AchSender(store, settings())
        .send(everyClient(store), choice(), QStringLiteral("ACH file debits.ach"),
              [&path](const QByteArray& bytes) {
                  // A failure to open is returned before any byte is written; otherwise the status
                  // of commit() is the answer send() gets.
                  OutputFile out(path);
                  if (const Status opened = out.open(); !opened)
                      return opened;
                  out.device().write(bytes);
                  return out.commit();
              });
}

// Copying and opening the database, and closing it again, stay outside the clock; only writeFile
// is timed.
void achFile(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto store = freshStore();
        state.ResumeTiming();
        const Result<AchSender::Written> written = writeFile(*store);
        // A file that was made but lacks some clients counts as a failure too, as its time would
        // be for less work.
        if (!written || written->prepared.ready.size() != kClients)
            state.SkipWithError(written ? "not every client was debited" : qPrintable(written.error()));
        state.PauseTiming();
        // Closed here because the next pass deletes the database file.
        store.reset();
        state.ResumeTiming();
    }
    state.counters["clients"] = kClients;
}

// Amounts are in cents and rise by one cent a client, from 1025 to 1924: n = 1 gives 1026, or
// 10.26.
QList<AchDebit> debits()
{
    QList<AchDebit> made;
    made.reserve(kClients);
    for (int n = 1; n <= kClients; ++n)
        made.append({QStringLiteral("ZOE CLIENT %1 NUNEZ").arg(n), QStringLiteral("021000021"),
                     QString::number(7000000000LL + n), 1025 + n % 900, QString::number(100000 + n)});
    return made;
}

void nachaWriter(benchmark::State& state)
{
    AchSettings given = AchSettings::read(settings().achSettingsPath);
    NachaFile::Batch batch;
    batch.effective = QDate::currentDate();
    // Built before the loop, so that the time is the writer's alone.
    batch.debits = debits();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            NachaFile::write(given, QDateTime::currentDateTime(), u'A', {batch}).bytes.size());
}

// The entry records formatted by bare snprintf into one string.
void bareSnprintf(benchmark::State& state)
{
    const QList<AchDebit> made = debits();
    // Converted from QString ahead of the loop, which then times only formatting and appending.
    std::vector<std::string> names;
    std::vector<std::string> accounts;
    for (const AchDebit& debit : made) {
        names.push_back(debit.name.toStdString());
        accounts.push_back(debit.account.toStdString());
    }
    for (auto _ : state) {
        std::string out;
        // Each line is 94 characters plus CR and LF, 96 bytes, so the string never has to grow.
        out.reserve(std::size_t(kClients) * 96);
        char line[128];
        for (int i = 0; i < kClients; ++i) {
            // The precision in %-22.22s cuts as well as pads: "ZOE CLIENT 100000 NUNEZ" has 23
            // characters and loses its last. Without it the line would outgrow 96 bytes. For i = 0
            // the cents print as 0000001026 and the line ends in 0000001.
            std::snprintf(line, sizeof line, "627%-9s%-17s%010lld%-15d%-22.22sS 009100001%07d\r\n",
                          "021000021", accounts[i].c_str(), static_cast<long long>(made[i].cents), 100001 + i,
                          names[i].c_str(), i + 1);
            out += line;
        }
        benchmark::DoNotOptimize(out.size());
    }
}

// Creating the table is untimed; BEGIN, the preparing, all the rows and COMMIT are timed.
void bareInsert(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto store = freshStore();
        store->query().exec(QStringLiteral("CREATE TABLE bare (client TEXT, checknumber TEXT, amount TEXT, "
                                           "transit TEXT, account TEXT, trace TEXT)"));
        state.ResumeTiming();
        QSqlQuery query = store->query();
        query.exec(QStringLiteral("BEGIN IMMEDIATE"));
        query.prepare(QStringLiteral("INSERT INTO bare VALUES (?, ?, '12.25', '021000021', ?, ?)"));
        for (int n = 1; n <= kClients; ++n) {
            query.bindValue(0, QStringLiteral("Client %1").arg(n));
            query.bindValue(1, QString::number(100000 + n));
            query.bindValue(2, QString::number(7000000000LL + n));
            query.bindValue(3, QString::number(91000010000000LL + n));
            query.exec();
        }
        query.finish();
        query.exec(QStringLiteral("COMMIT"));
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}

// On Linux ru_maxrss is in kilobytes and is a high-water mark: it never falls during the life of
// the process.
long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
} // namespace

BENCHMARK(achFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(nachaWriter)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(bareSnprintf)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(bareInsert)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    makeTemplate();
    // One whole run first, so that the peak memory is that of writing the file and nothing else.
    {
        auto store = freshStore();
        // This already includes the peak reached while the template was made, so the difference
        // printed below shows only growth beyond it, and would be 0.0 if the run stayed under that
        // mark.
        const long before = peakKilobytes();
        QElapsedTimer timer;
        timer.start();
        const Result<AchSender::Written> written = writeFile(*store);
        if (!written)
            qFatal("%s", qPrintable(written.error()));
        std::printf(
            "figure ACH file of %d clients (%lld bytes) in %lld ms; peak memory %.1f MB (%.1f MB above the "
            "opened store)\n",
            kClients, static_cast<long long>(written->file.bytes.size()), timer.elapsed(),
            peakKilobytes() / 1024.0, (peakKilobytes() - before) / 1024.0);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
