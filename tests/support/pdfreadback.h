#pragma once

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTest>

#ifdef CHECKWRIGHT_WITH_CUPS
#include <cups/cups.h>
#endif

// Reads a PDF back with poppler's tools, as a person's PDF viewer would show it, and finds the PDFs
// of the jobs of this test process's own cups-pdf queues (TestPrinter).
namespace PdfReadback {

// Runs a tool to its end; its standard output, and whether it ended well.
inline QString run(const QString& program, const QStringList& arguments, bool* ok)
{
    QProcess process;
    process.start(program, arguments);
    *ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
          process.exitCode() == 0;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Runs a tool to its end; its standard output, or nothing when it failed.
inline QString run(const QString& program, const QStringList& arguments)
{
    bool ok = false;
    const QString output = run(program, arguments, &ok);
    return ok ? output : QString();
}

// A word of a PDF page with its box in points from the page's top-left corner, as pdftotext -bbox
// gives it, and the page it is on (from 1).
struct Word
{
    QString text;
    double xMin, yMin, xMax, yMax;
    int page = 1;
};

struct Document
{
    QList<Word> words;
    int pages = 0;
    // Each embedded font's ascent (em fractions) as its descriptor gives it: pdftotext puts a word's
    // yMin that far above the baseline.
    QHash<QString, double> ascents;
};

// Every word of the PDF with its place, and its fonts' ascents.
inline Document read(const QString& path)
{
    const QString html =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    Document pdf;
    pdf.pages = html.count(QStringLiteral("<page "));
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        static const QRegularExpression descriptor(QStringLiteral(
            R"re(/FontName\s*/[A-Z]{6}\+([^/\s]+)\s*/FontBBox\s*\[[^\]]*\]\s*/Flags\s+\d+\s*/Ascent\s+(-?\d+))re"));
        const QString raw = QString::fromLatin1(file.readAll());
        for (auto it = descriptor.globalMatch(raw); it.hasNext();) {
            const auto m = it.next();
            pdf.ascents.insert(m.captured(1), m.captured(2).toDouble() / 1000.0);
        }
    }
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    int page = 0;
    qsizetype nextPage = html.indexOf(QStringLiteral("<page "));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        for (; nextPage >= 0 && nextPage < m.capturedStart(); ++page)
            nextPage = html.indexOf(QStringLiteral("<page "), nextPage + 1);
        QString text = m.captured(5);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        pdf.words.append({text, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                          m.captured(4).toDouble(), page});
    }
    return pdf;
}

// Where the cups-pdf queues write their PDFs.
inline QString cupsPdfFolder()
{
    return QDir::home().filePath(QStringLiteral("PDF"));
}

// The queues this test process made for itself (TestPrinter): the only ones whose jobs and PDFs the
// functions below see, so that another program, or another copy of the tests, printing on the same
// print system meanwhile is never taken for this test's printing.
inline QStringList& ownQueues()
{
    static QStringList queues;
    return queues;
}

// A job the print system was given: its number, title, printer and whether it has ended.
struct CupsJob
{
    int id = 0;
    QString title;
    QString printer;
    bool ended = false;
};

// The jobs of this process's own queues after job number `after`, oldest first, waiting or done.
inline QList<CupsJob> ourJobsAfter(int after)
{
    QList<CupsJob> listed;
#ifdef CHECKWRIGHT_WITH_CUPS
    for (const QString& queue : ownQueues()) {
        cups_job_t* jobs = nullptr;
        const int count =
            cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
        for (int i = 0; i < count; ++i) {
            if (jobs[i].id > after)
                listed.append({jobs[i].id, QString::fromUtf8(jobs[i].title), QString::fromUtf8(jobs[i].dest),
                               jobs[i].state >= IPP_JSTATE_CANCELED});
        }
        cupsFreeJobs(count, jobs);
    }
#else
    Q_UNUSED(after);
#endif
    std::sort(listed.begin(), listed.end(), [](const CupsJob& a, const CupsJob& b) { return a.id < b.id; });
    return listed;
}

// The job number of a PDF that cups-pdf wrote ("TITLE-job_ID.pdf"); 0 for any other name.
inline int cupsPdfJobId(const QString& file)
{
    static const QRegularExpression name(QStringLiteral("-job_(\\d+)\\.pdf$"));
    const QRegularExpressionMatch match = name.match(file);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The PDFs of the jobs of this process's own queues (file names in cupsPdfFolder()), oldest job first.
inline QStringList cupsPdfFiles()
{
    QList<int> ours;
    for (const CupsJob& job : ourJobsAfter(0))
        ours.append(job.id);
    QStringList files = QDir(cupsPdfFolder()).entryList({QStringLiteral("*-job_*.pdf")}, QDir::Files);
    files.removeIf([&ours](const QString& file) { return !ours.contains(cupsPdfJobId(file)); });
    std::sort(files.begin(), files.end(),
              [](const QString& a, const QString& b) { return cupsPdfJobId(a) < cupsPdfJobId(b); });
    return files;
}

// The number of the newest job the print system was given, waiting or done, by any program: a mark to
// count this process's jobs from with ourJobsAfter(). (Counting the jobs listed would stop at the print
// system's limit on the jobs it keeps, 500 by default, on a machine that has printed for a while.)
inline int lastCupsJobId()
{
    const QString jobs =
        run(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o")});
    int newest = 0;
    for (const QString& line : jobs.split(u'\n', Qt::SkipEmptyParts)) {
        const QString job = line.section(u' ', 0, 0); // "CheckPDF-501"
        newest = std::max(newest, job.section(u'-', -1).toInt());
    }
    return newest;
}

// Waits until this process's own queues hold no unfinished job and `count` PDFs of their jobs that were
// not there `before` are in the cups-pdf folder (or until timeoutMs has passed); their paths, oldest
// job first.
inline QStringList awaitNewCupsFiles(const QStringList& before, int count, int timeoutMs = 60000)
{
    QStringList added;
    for (int waited = 0; waited <= timeoutMs; waited += 100) {
        added.clear();
        for (const QString& file : cupsPdfFiles())
            if (!before.contains(file))
                added.append(QDir(cupsPdfFolder()).filePath(file));
        const QList<CupsJob> ours = ourJobsAfter(0);
        const bool pending =
            std::any_of(ours.cbegin(), ours.cend(), [](const CupsJob& job) { return !job.ended; });
        if (added.size() >= count && !pending)
            break;
        QTest::qWait(100);
    }
    return added;
}

// The size of the first page in points, as pdfinfo gives it; empty when the file is no readable PDF.
inline QSizeF pageSizePoints(const QString& path)
{
    static const QRegularExpression size(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = size.match(run(QStringLiteral("pdfinfo"), {path}));
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

// The text of one page (1-based), or of every page when page is 0, in reading order.
inline QString text(const QString& path, int page = 0)
{
    QStringList arguments{QStringLiteral("-layout")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                  << QString::number(page);
    arguments << path << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), arguments);
}

// The number of pages; -1 when the file is no readable PDF.
inline int pageCount(const QString& path)
{
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"),
                                          QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pages.match(run(QStringLiteral("pdfinfo"), {path}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace PdfReadback
