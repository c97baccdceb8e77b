// Importing a merchant's mail folder: an mbox of 10,000 order e-mails (quoted-printable text and HTML
// alternatives, as mail programs write them) read, decoded, checked and turned into client records'
// values, message by message. Beside it, in the same run: the same 10,000 orders as plain text files
// through the same import, and bare GMime parsing the same mbox and decoding each text part. Time and
// peak memory (getrusage's ru_maxrss, which only grows: the benchmarks run from the lightest up).
// Those leave the record store's writes out; mailboxIntoStore is the whole import command's work: the
// mbox into a fresh check.mdb as the command stores it (OrderSave::storeClient, the mailbox's orders in
// few writes, a savepoint each), and mailboxWritePerOrder the same with a write of its own per order.
#include "common/datafolder.h"
#include "import/orderimport.h"
#include "store/clientstore.h"

#undef signals
#include <gmime/gmime.h>
// GLib's headers, which GMime pulls in, use signals as an ordinary name, so Qt's macro of that
// name is taken away around the include and put back for the Qt headers that follow.
#define signals Q_SIGNALS

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/resource.h>

namespace {
constexpr int kOrders = 10'000;

// The static folder is created on the first call and removed with its contents when the program
// ends, so the mbox, the text files and the database last for the whole run.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// n makes the orders differ: n = 950 gives Client 950, 51 Elm Street, account 10000950, a total of
// $60.50 and check number 1950. The ü and the "500 = 1 box" are there for the encoding: both must
// be escaped in quoted-printable.
QString orderText(int n)
{
    return QStringLiteral("A new order from the web form:\n\nname: Client %1 Müller\n%2 Elm Street\n"
                          "Springfield, IL 62701\n\nbank_name: First Example Bank\n100 Main St\n"
                          "Springfield, IL 62701\n\ntransit_number: 021000021\naccount_number: %3\n"
                          "product_name: Business checks, 500 = 1 box\nproduct_total: $%4.50\n"
                          "branch_number: 1-2/210\ncheck_number: %5\n")
        .arg(n)
        .arg(n % 900 + 1)
        .arg(10000000 + n)
        .arg(n % 900 + 10)
        .arg(1000 + n);
}

// Newlines, spaces and printable ASCII other than '=' pass through; any other byte becomes '=' and
// two capital hex digits. The ü, bytes C3 BC in UTF-8, is written =C3=BC, and '=' itself =3D.
QByteArray quotedPrintable(const QByteArray& utf8)
{
    QByteArray out;
    for (const char c : utf8) {
        // Where char is signed, the byte C3 would be -61 and would not give the two hex digits C3.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n' || (byte >= 33 && byte <= 126 && c != '=') || c == ' ')
            out += c;
        else
            out += '=' + QByteArray::number(byte, 16).toUpper().rightJustified(2, '0');
    }
    return out;
}

QByteArray html(const QString& text)
{
    // Escaping comes first, or it would also turn the tags added below into visible text.
    QString body = text.toHtmlEscaped();
    // Blank lines must be replaced before single newlines: the next step puts a <br> in front of
    // each newline, after which no two newlines stand together.
    body.replace(QStringLiteral("\n\n"), QStringLiteral("</p><p>"));
    body.replace(QStringLiteral("\n"), QStringLiteral("<br>\n"));
    return "<html><body><p>" + body.toUtf8() + "</p></body></html>\n";
}

QString mailboxPath()
{
    return folder().filePath(QStringLiteral("orders.mbox"));
}

// Each benchmark calls this ahead of its timed loop, so whichever runs first writes the files
// outside its own figure, and a filtered run still finds them. Both files are closed, and so
// flushed, when their QFile goes out of scope.
void makeFiles()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    QFile mbox(mailboxPath());
    if (!mbox.open(QIODevice::WriteOnly))
        std::abort();
    QDir().mkpath(folder().filePath(QStringLiteral("text")));
    for (int n = 0; n < kOrders; ++n) {
        // The "From " line starts each message of an mbox. No line of the order's text or HTML
        // begins with "From ", so none needs quoting to keep the messages apart. The plain text
        // goes before the HTML, and bareGMime relies on it being part 0.
        const QString text = orderText(n);
        QByteArray message = "From orders@shop.example Tue Mar  4 10:15:00 2025\n"
                             "From: orders@shop.example\nTo: merchant@checks.example\n"
                             "Date: Tue, 04 Mar 2025 10:15:00 -0500\nSubject: Online order " +
                             QByteArray::number(1000 + n) +
                             "\nMIME-Version: 1.0\nContent-Type: multipart/alternative; boundary=\"alt\"\n\n"
                             "--alt\nContent-Type: text/plain; charset=utf-8\n"
                             "Content-Transfer-Encoding: quoted-printable\n\n" +
                             quotedPrintable(text.toUtf8()) +
                             "\n--alt\nContent-Type: text/html; charset=utf-8\n"
                             "Content-Transfer-Encoding: quoted-printable\n\n" +
                             quotedPrintable(html(text)) + "\n--alt--\n\n";
        mbox.write(message);
        QFile file(folder().filePath(QStringLiteral("text/order-%1.txt").arg(n)));
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write("From: orders@shop.example\nSubject: Online order " + QByteArray::number(1000 + n) +
                   "\n\n" + text.toUtf8());
    }
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes, so 204800 becomes 200 MB.
    return double(usage.ru_maxrss) / 1024.0;
}

// Callbacks that store nothing: no client is ever known already, and a save only counts. saved is
// captured by reference, so it must outlive the returned Services.
OrderImport::Services services(int& saved)
{
    OrderImport::Services s;
    s.isKnownClient = [](const QString&) { return Result<bool>::success(false); };
    s.saveOrder = [&saved](const ImportedOrder& order) {
        // Reading one field as a result keeps the compiler from treating the order as unused.
        benchmark::DoNotOptimize(order[ImportedOrder::total]);
        ++saved;
        return succeeded();
    };
    return s;
}

// Real seconds per iteration by benchmark name, filled by Figures while the benchmarks run and
// read by main afterwards.
std::map<std::string, double> g_seconds;

void textFiles(benchmark::State& state)
{
    makeFiles();
    for (auto _ : state) {
        int saved = 0;
        const auto s = services(saved);
        // One importFile call per order, so this figure includes opening 10,000 files where the
        // mailbox opens one.
        for (int n = 0; n < kOrders; ++n)
            OrderImport::importFile(folder().filePath(QStringLiteral("text/order-%1.txt").arg(n)), false, s,
                                    [](const OrderImport::Outcome&) {});
        // An import that dropped orders would look faster than it is, so a wrong count marks the
        // run as an error.
        if (saved != kOrders)
            state.SkipWithError("not every text order was saved");
    }
    state.counters["peak_MB"] = peakMegabytes();
    state.SetItemsProcessed(state.iterations() * kOrders);
}

void mailbox(benchmark::State& state)
{
    makeFiles();
    for (auto _ : state) {
        int saved = 0;
        OrderImport::importFile(mailboxPath(), false, services(saved), [](const OrderImport::Outcome&) {});
        if (saved != kOrders)
            state.SkipWithError("not every message was saved");
    }
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["mbox_MB"] = double(QFileInfo(mailboxPath()).size()) / (1 << 20);
    state.SetItemsProcessed(state.iterations() * kOrders);
}

// Bare GMime: the mbox parsed message by message and each message's text part decoded to UTF-8.
void bareGMime(benchmark::State& state)
{
    makeFiles();
    g_mime_init();
    for (auto _ : state) {
        int texts = 0;
        // The parser reads the stream to its end, so each iteration opens the file anew.
        GMimeStream* stream =
            g_mime_stream_fs_open(QFile::encodeName(mailboxPath()).constData(), O_RDONLY, 0, nullptr);
        GMimeParser* parser = g_mime_parser_new_with_stream(stream);
        // Without the mbox format, GMime would take the stream for a single message and not split
        // it at the "From " lines.
        g_mime_parser_set_format(parser, GMIME_FORMAT_MBOX);
        while (!g_mime_parser_eos(parser)) {
            GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
            if (!message)
                break;
            // The body and its parts belong to the message and are not released here; only the
            // text returned below is a copy of its own, freed with g_free.
            GMimeObject* body = g_mime_message_get_mime_part(message);
            if (GMIME_IS_MULTIPART(body)) {
                GMimeObject* first = g_mime_multipart_get_part(GMIME_MULTIPART(body), 0);
                if (GMIME_IS_TEXT_PART(first)) {
                    char* text = g_mime_text_part_get_text(GMIME_TEXT_PART(first));
                    benchmark::DoNotOptimize(text);
                    g_free(text);
                    ++texts;
                }
            }
            // Released inside the loop, so that the messages do not pile up and raise the peak
            // memory.
            g_object_unref(message);
        }
        g_object_unref(parser);
        g_object_unref(stream);
        if (texts != kOrders)
            state.SkipWithError("GMime did not give every text");
    }
    state.counters["peak_MB"] = peakMegabytes();
    state.SetItemsProcessed(state.iterations() * kOrders);
}

// The mailbox into a fresh check.mdb in the data folder, as the import command stores it.
void intoStore(benchmark::State& state, bool oneWriteForMany)
{
    makeFiles();
    if (!DataFolder::use(folder().filePath(QStringLiteral("data"))))
        std::abort();
    for (auto _ : state) {
        // Deleting the old database and creating an empty one stay out of the time. Without the
        // deletion, a later pass would start with the orders of the pass before. The store itself
        // is released at the end of the loop body, with the clock running.
        state.PauseTiming();
        const QString database = DataFolder::filePath(QStringLiteral("check.mdb"));
        QFile::remove(database);
        auto opened = ClientStore::open(database);
        if (!opened)
            std::abort();
        ClientStore& store = *opened.value();
        state.ResumeTiming();
        OrderImport::Services s = OrderImport::storingInto(store);
        // Clearing beginWrite is the only difference between the two benchmarks that call this
        // function.
        if (!oneWriteForMany)
            s.beginWrite = nullptr;
        int saved = 0;
        // The saving callback is the store's own here, so the count comes from the outcomes
        // instead.
        OrderImport::importFile(mailboxPath(), false, s,
                                [&saved](const OrderImport::Outcome& outcome) { saved += outcome.saved; });
        if (saved != kOrders)
            state.SkipWithError("not every message was stored");
    }
    state.counters["peak_MB"] = peakMegabytes();
    state.SetItemsProcessed(state.iterations() * kOrders);
}

void mailboxIntoStore(benchmark::State& state)
{
    intoStore(state, true);
}

void mailboxWritePerOrder(benchmark::State& state)
{
    intoStore(state, false);
}

// Prints the usual console table through its base class and also keeps each time for the figure
// lines that main prints.
class Figures : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // The adjusted time is per iteration in the benchmark's own unit. Dividing by 1000 gives
        // seconds only because every benchmark below is registered in milliseconds: 2500 becomes
        // 2.5.
        for (const Run& run : runs)
            g_seconds[run.benchmark_name()] = run.GetAdjustedRealTime() / 1000.0;
    }
};

} // namespace

// The iteration count becomes part of the reported name, as in "textFiles/iterations:3". Changing
// one here means changing the key that main looks up.
BENCHMARK(textFiles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(bareGMime)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(mailbox)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(mailboxIntoStore)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(mailboxWritePerOrder)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Figures reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A benchmark left out by a filter has no entry, and operator[] then gives 0. The tests for >
    // 0 drop the figure line and avoid dividing by zero.
    const double text = g_seconds["textFiles/iterations:3"];
    const double bare = g_seconds["bareGMime/iterations:3"];
    const double mail = g_seconds["mailbox/iterations:3"];
    if (text > 0 && bare > 0 && mail > 0)
        std::printf("figure mbox of %d orders: %.0f ms; %.2fx the same orders as text files (%.0f ms), "
                    "%.2fx bare GMime parsing and decoding it (%.0f ms)\n",
                    kOrders, mail * 1000, mail / text, text * 1000, mail / bare, bare * 1000);
    const double stored = g_seconds["mailboxIntoStore/iterations:3"];
    const double perOrder = g_seconds["mailboxWritePerOrder/iterations:1"];
    // The time of a write per order is not tested, so it prints as 0 ms if only that benchmark was
    // left out.
    if (stored > 0 && bare > 0)
        std::printf("figure mbox of %d orders into check.mdb: %.0f ms, %.2fx bare GMime (%.0f ms); "
                    "a write per order: %.0f ms\n",
                    kOrders, stored * 1000, stored / bare, bare * 1000, perOrder * 1000);
    return 0;
}
