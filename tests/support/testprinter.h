#pragma once

#include "common/printsystem.h"
#include "support/pdfreadback.h"

#include <QCoreApplication>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <csignal>

// A cups-pdf queue of this test process's own, made when the object is made and removed (its jobs
// cancelled first) when it goes, also after a test failed. Its name carries the process's id
// ("CwTest-4711"), so that two copies of the tests running at once never share a queue; PdfReadback
// lists the jobs and PDFs of such queues only. makeDefault() makes it the default printer of this
// process and of the programs it starts: libcups and Qt's print support take the default destination
// from LPDEST (and PRINTER) before any setting of the print system.
class TestPrinter
{
public:
    // The settings of the shared queue CheckPDF that tools/test makes: cups-pdf's own PPD.
    static QStringList cupsPdfModel()
    {
        return {QStringLiteral("-m"), QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd")};
    }

    // Makes the queue BASE-PID with `settings` (lpadmin's options: the model and any -o), and always
    // pdftocairo as the renderer (else the PDF's text cannot be read back).
    explicit TestPrinter(const QString& base = QStringLiteral("CwTest"),
                         const QStringList& settings = cupsPdfModel())
        : m_name(nameFor(base))
    {
        removeLeftOvers(base);
        m_made = tool(
            QStringLiteral("lpadmin"),
            QStringList{QStringLiteral("-p"), m_name, QStringLiteral("-E"), QStringLiteral("-v"),
                        QStringLiteral("cups-pdf:/")} +
                settings +
                QStringList{QStringLiteral("-o"), QStringLiteral("pdftops-renderer-default=pdftocairo")});
        if (m_made)
            PdfReadback::ownQueues().append(m_name);
    }
    ~TestPrinter()
    {
        if (m_default) {
            qunsetenv("LPDEST");
            qunsetenv("PRINTER");
        }
        if (!m_made)
            return;
        PdfReadback::ownQueues().removeAll(m_name);
        remove(m_name);
    }
    TestPrinter(const TestPrinter&) = delete;
    TestPrinter& operator=(const TestPrinter&) = delete;

    // The name of this process's queue BASE.
    static QString nameFor(const QString& base)
    {
        return QStringLiteral("%1-%2").arg(base).arg(QCoreApplication::applicationPid());
    }

    // The queue's name; made() says whether the print system took it (no cupsd, no cups-pdf: false).
    QString name() const { return m_name; }
    bool made() const { return m_made; }

    // The reason a test that needs a queue of its own gives when the print system took none.
    static constexpr const char* kNoQueue =
        "No cups-pdf queue of the test's own: start cupsd with cups-pdf installed (tools/test does), and "
        "run the tests as root or as a member of the lpadmin group.";

    // This queue becomes the default printer of the process and of the programs it starts; false (with
    // a warning that says who names which) when Qt's print support or the program's own print system
    // still names another one.
    bool makeDefault()
    {
        if (!m_made)
            return false;
        qputenv("LPDEST", m_name.toUtf8());
        qputenv("PRINTER", m_name.toUtf8());
        m_default = true;
        const QString qt = QPrinterInfo::defaultPrinterName();
        const QString program = PrintSystem::defaultPrinter();
        if (qt == m_name && program == m_name)
            return true;
        qWarning("The default printer should be %s: Qt names \"%s\", the print system \"%s\".",
                 qPrintable(m_name), qPrintable(qt), qPrintable(program));
        return false;
    }

private:
    static bool tool(const QString& program, const QStringList& arguments)
    {
        bool ok = false;
        PdfReadback::run(program, arguments, &ok);
        return ok;
    }
    static void remove(const QString& queue)
    {
        tool(QStringLiteral("cancel"), {QStringLiteral("-a"), queue});
        tool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue});
    }
    // The queues BASE-PID of test processes that ended without removing theirs (killed, crashed).
    static void removeLeftOvers(const QString& base)
    {
        const QRegularExpression ownName(QStringLiteral("^%1-(\\d+)$").arg(QRegularExpression::escape(base)));
        const QString queues = PdfReadback::run(QStringLiteral("lpstat"), {QStringLiteral("-e")});
        for (const QString& queue : queues.split(u'\n', Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch match = ownName.match(queue.trimmed());
            if (match.hasMatch() && ::kill(match.captured(1).toInt(), 0) != 0 && errno == ESRCH)
                remove(queue.trimmed());
        }
    }

    QString m_name;
    bool m_made = false;
    bool m_default = false;
};
