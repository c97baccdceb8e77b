#include "alignment/printeralignmentwindow.h"
#include "alignment/printers.h"
#include "app/assembly.h"
#include "app/mainwindow.h"
#include "common/datafolder.h"
#include "deposit/depositlist.h"
#include "deposit/depositlistwindow.h"
#include "deposit/depositsender.h"
#include "print/checkprintjob.h"
#include "print/checksender.h"
#include "print/printcheckswindow.h"
#include "records/clientrecord.h"
#include "register/printregister.h"
#include "store/clientstore.h"
#include "support/modalanswer.h"
#include "support/pdfreadback.h"
#include "support/programrun.h"
#include "support/scriptedmessageport.h"
#include "support/testfiles.h"
#include "support/testprinter.h"
#include "support/toolbarmenu.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// Checks and deposit lists on real CUPS queues that this test makes (and removes), each named with the
// test process's id: a plain cups-pdf queue (A4, no margins; the default printer), a queue that rejects
// jobs, a stopped one, one whose default paper is Letter, one with margins (a cups-pdf PPD of the tests'
// own, tests/data/print), and one that holds every job, so that a job can be cancelled before it is
// printed. Each way of sending is judged by what CUPS says became of its job, by the register's states
// and by the job's PDF read back from cups-pdf's folder.
namespace {
const QString kPlain = TestPrinter::nameFor(QStringLiteral("CwCupsPlain"));
const QString kRejecting = TestPrinter::nameFor(QStringLiteral("CwCupsRejecting"));
const QString kStopped = TestPrinter::nameFor(QStringLiteral("CwCupsStopped"));
const QString kLetter = TestPrinter::nameFor(QStringLiteral("CwCupsLetter"));
const QString kMargins = TestPrinter::nameFor(QStringLiteral("CwCupsMargins"));
const QString kHeld = TestPrinter::nameFor(QStringLiteral("CwCupsHeld"));
const QString kRejectReason = QStringLiteral("Out of check stock");
const QString kStopReason = QStringLiteral("Paper jam in tray 2");

bool runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// A scripted way of answering: every concern sends the check anyway, paper questions too.
class SendEverything : public SendQuestions
{
public:
    bool sendAnyway(Concern, const CheckToSend&, const QString&) override { return true; }
    void leftOut(Concern, const CheckToSend&, const QString&, bool) override {}
    bool sendOffPage(const QList<PageBounds::Finding>&) override { return true; }
};

// The ways of sending a check, as the program's windows and commands send it.
enum class Way
{
    PrintCommand,   // checkwright print --record 1 --printer Q
    PrintChecks,    // the Print Checks window, its printer chosen in its box
    PrintDialog,    // Print Check's preview and the Print Checks window's preview: a QPrinter a dialog set up
    DepositCommand, // checkwright deposit --printer Q
    DepositWindow   // the Deposit List window, its printer chosen in its box
};
} // namespace
Q_DECLARE_METATYPE(Way)

class TestCupsJobs : public QObject
{
    Q_OBJECT

    TestPrinter m_plain{QStringLiteral("CwCupsPlain")};
    TestPrinter m_rejecting{QStringLiteral("CwCupsRejecting")};
    TestPrinter m_stopped{QStringLiteral("CwCupsStopped")};
    TestPrinter m_letter{QStringLiteral("CwCupsLetter"),
                         TestPrinter::cupsPdfModel() +
                             QStringList{QStringLiteral("-o"), QStringLiteral("PageSize=Letter"),
                                         QStringLiteral("-o"), QStringLiteral("media=na_letter_8.5x11in")}};
    TestPrinter m_margins{
        QStringLiteral("CwCupsMargins"),
        {QStringLiteral("-P"), QStringLiteral(CHECKWRIGHT_TEST_DATA "/print/margins-cups-pdf.ppd")}};
    TestPrinter m_held{
        QStringLiteral("CwCupsHeld"),
        TestPrinter::cupsPdfModel() +
            QStringList{QStringLiteral("-o"), QStringLiteral("job-hold-until-default=indefinite")}};
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedMessagePort> m_port;
    int m_mark = 0; // the newest job before the test function began

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }
    ProgramRun run(const QStringList& arguments) const
    {
        return runProgram(QStringLiteral(CHECKWRIGHT_EXECUTABLE), m_dir->path(), m_dir->path(), arguments);
    }
    std::unique_ptr<ClientStore> store() const
    {
        auto opened = ClientStore::open(path(QStringLiteral("check.mdb")));
        return opened ? std::move(opened.value()) : nullptr;
    }
    QStringList states() const
    {
        auto opened = store();
        QStringList listed;
        const Result<QList<PrintRegister::Entry>> entries = PrintRegister(*opened).entries({}, true);
        for (const PrintRegister::Entry& entry : entries.value())
            listed.append(entry.stateText());
        return listed;
    }
    // The jobs of this program on the queue since the test function began.
    QList<PdfReadback::CupsJob> jobsOn(const QString& queue) const
    {
        QList<PdfReadback::CupsJob> jobs = PdfReadback::ourJobsAfter(m_mark);
        jobs.removeIf([&queue](const PdfReadback::CupsJob& job) { return job.printer != queue; });
        return jobs;
    }
    // Waits until CUPS says the job ended; true when it did within the time.
    static bool awaitJobEnd(int job)
    {
        for (int waited = 0; waited < 30000; waited += 100) {
            if (PrintSystem::jobStatus(job).ended())
                return true;
            QTest::qWait(100);
        }
        return false;
    }
    // The PDF cups-pdf wrote for the job (named "...-job_ID.pdf"), once the job has ended.
    static QString jobPdf(int job)
    {
        if (!awaitJobEnd(job))
            return QString();
        const QString suffix = QStringLiteral("-job_%1.pdf").arg(job);
        for (int waited = 0; waited < 30000; waited += 100) {
            for (const QString& file : PdfReadback::cupsPdfFiles())
                if (file.endsWith(suffix))
                    return QDir(PdfReadback::cupsPdfFolder()).filePath(file);
            QTest::qWait(100);
        }
        return QString();
    }
    static ClientRecord client(const QString& name, const QString& checknumber)
    {
        ClientRecord record;
        record[ClientRecord::address1] = name;
        record[ClientRecord::address2] = QStringLiteral("12 Elm Street");
        record[ClientRecord::bank1] = QStringLiteral("Coastal Bank");
        record[ClientRecord::checknumber] = checknumber;
        record[ClientRecord::checkdate] = QStringLiteral("01/01/2027");
        record[ClientRecord::payee] = QStringLiteral("Acme Paper Co");
        record[ClientRecord::amount] = QStringLiteral("25.00");
        record[ClientRecord::transit] = QStringLiteral("021000021");
        record[ClientRecord::account] = QStringLiteral("654321");
        return record;
    }
    CheckSender::Settings settings(int jobWaitMs = 30000) const
    {
        CheckSender::Settings settings;
        settings.formatPath = path(QStringLiteral("coordinates.dat"));
        settings.amountLimitPath = path(QStringLiteral("amountlimit.txt"));
        settings.draftOptionsPath = path(QStringLiteral("draftoptions.txt"));
        settings.jobWaitMs = jobWaitMs;
        return settings;
    }
    // Sends record 1 the way a window sends it.
    Result<CheckSender::Sent> sendThrough(Way way, const QString& queue, int jobWaitMs = 30000) const
    {
        auto opened = store();
        SendEverything answers;
        CheckSender sender(*opened, answers, settings(jobWaitMs));
        const QList<CheckToSend> first = {CheckToSend::stored(1, opened->keys().value().first())};
        if (way == Way::PrintDialog) {
            QPrinter printer(QPrinterInfo::printerInfo(queue), QPrinter::HighResolution);
            Printers::usePrintersPaper(printer); // as the dialog offers it
            return sender.send(first, *CheckPrintJob::output(printer));
        }
        return sender.send(first, *CheckPrintJob::output(CheckPrintJob::Destination::printer(queue)));
    }
    // Deposits every depositable check the way the Deposit List window does.
    Result<DepositSender::Sent> depositThrough(const QString& queue, int jobWaitMs = 30000) const
    {
        auto opened = store();
        DepositSender sender(*opened, {path(QStringLiteral("payto.txt")), 10000, jobWaitMs});
        const std::unique_ptr<CheckOutput> output =
            CheckPrintJob::output(CheckPrintJob::Destination::printer(queue), DepositList::documentKind());
        return sender.send(std::nullopt, *output);
    }
    // Records 1 and 2 printed into a PDF file: checks to deposit.
    void printIntoFile()
    {
        const ProgramRun printed = run({QStringLiteral("print"), QStringLiteral("--all"),
                                        QStringLiteral("--pdf"), path(QStringLiteral("printed.pdf"))});
        QVERIFY2(printed.exitCode == 0, qPrintable(printed.err));
        QCOMPARE(states(), (QStringList{QStringLiteral("printed"), QStringLiteral("printed")}));
    }

private slots:
    void initTestCase()
    {
        if (!m_plain.made())
            QSKIP(TestPrinter::kNoQueue);
        for (const TestPrinter* queue : {&m_rejecting, &m_stopped, &m_letter, &m_margins, &m_held})
            QVERIFY2(queue->made(), qPrintable(queue->name()));
        QVERIFY(m_plain.makeDefault());
        QVERIFY(runTool(QStringLiteral("cupsreject"), {QStringLiteral("-r"), kRejectReason, kRejecting}));
        QVERIFY(runTool(QStringLiteral("cupsdisable"), {QStringLiteral("-r"), kStopReason, kStopped}));
    }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(DataFolder::use(m_dir->path()).ok());
        QVERIFY(QFile::copy(QStringLiteral(CHECKWRIGHT_SAMPLES "/coordinates.dat"),
                            path(QStringLiteral("coordinates.dat"))));
        writeTestFile(path(QStringLiteral("payto.txt")), "payto=Sample Merchant Supplies\n");
        auto opened = store();
        QVERIFY(opened);
        QVERIFY(opened->insert(client(QStringLiteral("Harbour Supplies"), QStringLiteral("1001"))).ok());
        QVERIFY(opened->insert(client(QStringLiteral("Hilltop Farm"), QStringLiteral("1002"))).ok());
        m_port = std::make_unique<ScriptedMessagePort>();
        m_mark = PdfReadback::lastCupsJobId();
    }
    void cleanup()
    {
        m_port.reset();
        for (const QString& queue : {kRejecting, kStopped, kLetter, kMargins, kHeld})
            runTool(QStringLiteral("cancel"), {QStringLiteral("-a"), queue});
        // The PDFs of this test's jobs.
        for (const PdfReadback::CupsJob& job : PdfReadback::ourJobsAfter(m_mark)) {
            for (const QString& file : PdfReadback::cupsPdfFiles())
                if (file.endsWith(QStringLiteral("-job_%1.pdf").arg(job.id)))
                    QFile::remove(QDir(PdfReadback::cupsPdfFolder()).filePath(file));
        }
        m_dir.reset();
    }

    // A queue that rejects jobs, or is stopped, is asked before anything is sent: the refusal names the
    // printer and the reason CUPS gives, no job exists, the register records nothing and no check is
    // marked deposited, on every way of sending.
    void refusingQueueTakesNothing_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<Way>("way");
        for (const auto& [queue, reason, what] :
             {std::tuple{kRejecting, kRejectReason, "does not accept jobs"},
              std::tuple{kStopped, kStopReason, "is stopped"}}) {
            const QString said =
                QStringLiteral("the printer \"%1\" %2: %3").arg(queue, QString::fromLatin1(what), reason);
            for (const auto& [name, way] :
                 {std::pair{"print command", Way::PrintCommand}, std::pair{"Print Checks", Way::PrintChecks},
                  std::pair{"print dialog", Way::PrintDialog},
                  std::pair{"deposit command", Way::DepositCommand},
                  std::pair{"Deposit List window", Way::DepositWindow}})
                QTest::addRow("%s, %s", qPrintable(queue), name) << queue << said << way;
        }
    }
    void refusingQueueTakesNothing()
    {
        QFETCH(QString, queue);
        QFETCH(QString, reason);
        QFETCH(Way, way);
        const bool deposit = way == Way::DepositCommand || way == Way::DepositWindow;
        if (deposit)
            printIntoFile();
        const QStringList before = states();
        QString message;
        switch (way) {
        case Way::PrintCommand: {
            const ProgramRun result = run({QStringLiteral("print"), QStringLiteral("--record"),
                                           QStringLiteral("1"), QStringLiteral("--printer"), queue});
            QCOMPARE(result.exitCode, 1);
            message = result.err;
            break;
        }
        case Way::DepositCommand: {
            const ProgramRun result = run({QStringLiteral("deposit"), QStringLiteral("--printer"), queue});
            QCOMPARE(result.exitCode, 1);
            message = result.err;
            break;
        }
        case Way::DepositWindow:
        case Way::PrintChecks: {
            // Through the window, from the main window's menu, its Print button clicked.
            const std::unique_ptr<MainWindow> main = Assembly::makeMainWindow();
            main->show();
            QVERIFY(QTest::qWaitForWindowExposed(main.get()));
            const auto printOn = [&queue](auto* window) {
                window->printerBox()->setCurrentText(queue);
                QCOMPARE(window->printerBox()->currentText(), queue);
                QTest::mouseClick(window->printButton(), Qt::LeftButton);
                window->close();
            };
            if (way == Way::PrintChecks) {
                ModalAnswer<PrintChecksWindow> answer([&](PrintChecksWindow* window) {
                    window->choose(PrintChecksWindow::Choice::All);
                    printOn(window);
                });
                toolbarMenuItem(*main, QStringLiteral("Print Checks..."))->trigger();
                QVERIFY(answer.seen());
            } else {
                ModalAnswer<DepositListWindow> answer([&](DepositListWindow* window) { printOn(window); });
                toolbarMenuItem(*main, QStringLiteral("Deposit List..."))->trigger();
                QVERIFY(answer.seen());
            }
            QCOMPARE(m_port->texts().size(), 1);
            message = m_port->texts().first();
            break;
        }
        case Way::PrintDialog: {
            const Result<CheckSender::Sent> sent = sendThrough(way, queue);
            QVERIFY(!sent);
            message = sent.error();
            break;
        }
        }
        QVERIFY2(message.contains(reason), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("Printed")), qPrintable(message));
        QCOMPARE(jobsOn(queue).size(), 0);
        QCOMPARE(states(), before);
        if (deposit)
            QCOMPARE(PrintRegister(*store()).nextDepositNumber().value(), 1);
    }

    // The pages lie on the paper the queue holds and begin at the corner of its printable area: on
    // the plain queue (A4, no margins) and the Letter queue every word lands where `print --pdf` puts it, on
    // the queue with margins that far right and down; within 0.01 in, by the words' places and the ink
    // of the rendered pages. The register keeps the job's number, printed. Printer Alignment sees the
    // same paper.
    void pagesOnTheQueuesPaperAtItsPrintableArea_data()
    {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QSizeF>("paper");   // points
        QTest::addColumn<QPointF>("corner"); // the printable area's corner, points
        QTest::addColumn<Way>("way");
        QTest::addColumn<bool>("checkFits"); // the printable area is 8.5 in wide or more
        const struct
        {
            QString queue;
            QSizeF paper;
            QPointF corner;
            bool fits;
            const char* label;
        } queues[] = {
            {kPlain, QSizeF(595, 842), QPointF(0, 0), false, "A4"}, // A4: 8.27 in
            {kLetter, QSizeF(612, 792), QPointF(0, 0), true, "Letter"},
            {kMargins, QSizeF(612, 792), QPointF(18, 18), false, "margins"}}; // the PPD's ImageableArea
        for (const auto& q : queues) {
            for (const auto& [name, way] :
                 {std::pair{"print command", Way::PrintCommand}, std::pair{"Print Checks", Way::PrintChecks},
                  std::pair{"print dialog", Way::PrintDialog}})
                QTest::addRow("%s, %s", q.label, name) << q.queue << q.paper << q.corner << way << q.fits;
        }
    }
    void pagesOnTheQueuesPaperAtItsPrintableArea()
    {
        QFETCH(QString, queue);
        QFETCH(QSizeF, paper);
        QFETCH(QPointF, corner);
        QFETCH(Way, way);
        QFETCH(bool, checkFits);
        const QString reference = path(QStringLiteral("reference.pdf"));
        const ProgramRun pdf = run({QStringLiteral("print"), QStringLiteral("--record"), QStringLiteral("1"),
                                    QStringLiteral("--pdf"), reference, QStringLiteral("--force")});
        QVERIFY2(pdf.exitCode == 0, qPrintable(pdf.err));
        m_mark = PdfReadback::lastCupsJobId();
        if (way == Way::PrintCommand) {
            const ProgramRun printed = run({QStringLiteral("print"), QStringLiteral("--record"),
                                            QStringLiteral("1"), QStringLiteral("--printer"), queue,
                                            QStringLiteral("--reprint"), QStringLiteral("--force")});
            QVERIFY2(printed.exitCode == 0, qPrintable(printed.err));
            QCOMPARE(printed.out.trimmed(),
                     QStringLiteral("Printed 1 check on the printer \"%1\".").arg(queue).toUtf8());
        } else {
            const Result<CheckSender::Sent> sent = sendThrough(way, queue);
            QVERIFY2(sent, qPrintable(sent.error()));
            QCOMPARE(CheckSender::sentMessage(sent.value()),
                     QStringLiteral("Printed 1 check on the printer \"%1\".").arg(queue));
        }
        const QList<PdfReadback::CupsJob> jobs = jobsOn(queue);
        QCOMPARE(jobs.size(), 1);
        const Result<QList<PrintRegister::Entry>> entries = PrintRegister(*store()).entries();
        const PrintRegister::Entry latest = entries.value().first();
        QCOMPARE(latest.jobId, jobs.first().id);
        QCOMPARE(latest.stateText(), QStringLiteral("printed"));
        QCOMPARE(latest.destination, queue);

        const QString printed = jobPdf(jobs.first().id);
        QVERIFY(!printed.isEmpty());
        QCOMPARE(PdfReadback::pageSizePoints(printed).toSize(), paper.toSize());
        // Every word at its place: across by its left edge; up and down by the ink below.
        const PdfReadback::Document expected = PdfReadback::read(reference);
        QList<PdfReadback::Word> words = PdfReadback::read(printed).words;
        QCOMPARE(words.size(), expected.words.size());
        for (const PdfReadback::Word& wanted : expected.words) {
            const auto found = std::find_if(words.begin(), words.end(), [&](const PdfReadback::Word& w) {
                return w.text == wanted.text && std::abs(w.xMin - (wanted.xMin + corner.x())) <= 0.72 &&
                       std::abs(w.yMin - (wanted.yMin + corner.y())) <= 3;
            });
            QVERIFY2(found != words.end(), qPrintable(QStringLiteral("\"%1\" not at %2 pt across")
                                                          .arg(wanted.text)
                                                          .arg(wanted.xMin + corner.x())));
            words.erase(found);
        }
        // The ink of the check (texts, underlines, the MICR line) at 300 dpi: the same box, moved by the
        // corner, within 3 dots (0.01 in).
        const auto inkBox = [this](const QString& file, const QString& name) {
            bool ok = false;
            PdfReadback::run(QStringLiteral("pdftoppm"),
                             {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                              QStringLiteral("-png"), QStringLiteral("-singlefile"), file, path(name)},
                             &ok);
            const QImage image(path(name) + QStringLiteral(".png"));
            QRect box;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 128)
                        box |= QRect(x, y, 1, 1);
            }
            return box;
        };
        const QRect wantedInk = inkBox(reference, QStringLiteral("reference"));
        const QRect printedInk = inkBox(printed, QStringLiteral("printed"));
        QVERIFY(!wantedInk.isEmpty());
        const QPoint moved = (corner * 300.0 / 72.0).toPoint();
        for (const auto& [got, want, edge] :
             {std::tuple{printedInk.left(), wantedInk.left() + moved.x(), "left"},
              std::tuple{printedInk.top(), wantedInk.top() + moved.y(), "top"},
              std::tuple{printedInk.right(), wantedInk.right() + moved.x(), "right"},
              std::tuple{printedInk.bottom(), wantedInk.bottom() + moved.y(), "bottom (the MICR line)"}})
            QVERIFY2(std::abs(got - want) <= 3, qPrintable(QStringLiteral("ink's %1 edge at %2 dots, not %3")
                                                               .arg(QString::fromLatin1(edge))
                                                               .arg(got)
                                                               .arg(want)));

        // Printer Alignment and the page-bounds warnings measure the same paper.
        const Result<PrintableArea> area = Printers::printableArea(queue);
        QVERIFY(area);
        QCOMPARE(area->inches.topLeft(), QPointF(0, 0));
        QCOMPARE(qRound(area->inches.width() * 72), qRound(paper.width() - 2 * corner.x()));
        PrinterAlignmentWindow window;
        window.printerChoice()->setCurrentText(queue);
        QCOMPARE(window.printerChoice()->currentText(), queue);
        // Its note on the paper speaks of the queue's own paper: none on Letter; larger paper is
        // advised only where the paper itself is narrower than the check, not where margins take the rest.
        bool paperNote = false;
        bool advisesLetter = false;
        for (const QLabel* label : window.findChildren<QLabel*>()) {
            paperNote = paperNote ||
                        label->text().contains(QStringLiteral("does not fit the paper of %1").arg(queue));
            advisesLetter = advisesLetter || label->text().contains(QStringLiteral("to letter-size paper"));
        }
        QCOMPARE(paperNote, !checkFits);
        QCOMPARE(advisesLetter, paper.width() < 612);
        // The alignment test page goes out as one job on the same paper.
        const int beforeTestPage = PdfReadback::lastCupsJobId();
        if (!checkFits)
            m_port->queueAnswer(MessagePort::Answer::Yes); // print the test page anyway
        QVERIFY(window.printTestPage());
        const QList<PdfReadback::CupsJob> testPage = PdfReadback::ourJobsAfter(beforeTestPage);
        QCOMPARE(testPage.size(), 1);
        QCOMPARE(testPage.first().title, QStringLiteral("Checkwright alignment test page"));
        QCOMPARE(PdfReadback::pageSizePoints(jobPdf(testPage.first().id)).toSize(), paper.toSize());
    }

    // A job cancelled before the printer printed it is no print: the command says so and fails, the
    // register shows it as not printed, the reprint guard lets the check be printed again without
    // asking, and only the print that came out goes on a deposit list.
    void cancelledJobIsNotPrinted()
    {
        QProcess program;
        program.start(QStringLiteral(CHECKWRIGHT_EXECUTABLE),
                      {QStringLiteral("--data-dir"), m_dir->path(), QStringLiteral("print"),
                       QStringLiteral("--record"), QStringLiteral("1"), QStringLiteral("--printer"), kHeld});
        program.closeWriteChannel();
        QList<PdfReadback::CupsJob> held;
        for (int waited = 0; waited < 20000 && held.isEmpty(); waited += 100) {
            QTest::qWait(100);
            held = jobsOn(kHeld);
        }
        QCOMPARE(held.size(), 1);
        QVERIFY(runTool(QStringLiteral("cancel"), {QString::number(held.first().id)}));
        QVERIFY(program.waitForFinished(60000));
        const QString said = QString::fromUtf8(program.readAllStandardError());
        QCOMPARE(program.exitCode(), 1);
        QVERIFY2(said.contains(QStringLiteral("not printed: job %1 on the printer \"%2\" was cancelled")
                                   .arg(held.first().id)
                                   .arg(kHeld)),
                 qPrintable(said));
        QCOMPARE(states(), QStringList{QStringLiteral("not printed: cancelled")});

        const ProgramRun again = run({QStringLiteral("print"), QStringLiteral("--record"),
                                      QStringLiteral("1"), QStringLiteral("--printer"), kPlain});
        QVERIFY2(again.exitCode == 0, qPrintable(again.err));
        QCOMPARE(states(),
                 (QStringList{QStringLiteral("not printed: cancelled"), QStringLiteral("printed")}));
        const QList<PrintRegister::Entry> depositable = DepositSender(*store(), {}).depositable().value();
        QCOMPARE(depositable.size(), 1);
        QCOMPARE(depositable.first().jobId, jobsOn(kPlain).first().id);
    }

    // A job still held when following it ends stays "sent, job N": the message says so, the check is
    // not yet depositable, and the register brings it up to date from CUPS when it is read later:
    // printed once released, not printed once cancelled.
    void sentJobIsBroughtUpToDateWhenRead_data()
    {
        QTest::addColumn<bool>("release");
        QTest::addColumn<QString>("later");
        QTest::newRow("released") << true << QStringLiteral("printed");
        QTest::newRow("cancelled") << false << QStringLiteral("not printed: cancelled");
    }
    void sentJobIsBroughtUpToDateWhenRead()
    {
        QFETCH(bool, release);
        QFETCH(QString, later);
        const Result<CheckSender::Sent> sent = sendThrough(Way::PrintChecks, kHeld, 300);
        QVERIFY2(sent, qPrintable(sent.error()));
        QVERIFY(sent->pending);
        const int job = sent->jobId;
        QCOMPARE(jobsOn(kHeld).size(), 1);
        QCOMPARE(jobsOn(kHeld).first().id, job);
        QCOMPARE(
            CheckSender::sentMessage(sent.value()),
            QStringLiteral("Sent 1 check on the printer \"%1\" as job %2; the printer has not printed it "
                           "yet. The print register shows the check as sent until it has.")
                .arg(kHeld)
                .arg(job));
        QCOMPARE(states(), QStringList{QStringLiteral("sent, job %1").arg(job)});
        QVERIFY(DepositSender(*store(), {}).depositable().value().isEmpty());

        if (release)
            QVERIFY(runTool(QStringLiteral("lp"), {QStringLiteral("-i"), QString::number(job),
                                                   QStringLiteral("-H"), QStringLiteral("resume")}));
        else
            QVERIFY(runTool(QStringLiteral("cancel"), {QString::number(job)}));
        QVERIFY(awaitJobEnd(job));
        QCOMPARE(states(), QStringList{later});
        QCOMPARE(DepositSender(*store(), {}).depositable().value().size(), release ? 1 : 0);
    }

    // A deposit list is a deposit only once its job printed: a list whose job is still held is not
    // marked (and says so), and the list that prints marks its checks and keeps its job's number.
    void depositListIsMarkedWhenItsJobPrinted()
    {
        printIntoFile();
        const Result<DepositSender::Sent> held = depositThrough(kHeld, 500);
        QVERIFY(!held);
        const QList<PdfReadback::CupsJob> heldJobs = jobsOn(kHeld);
        QCOMPARE(heldJobs.size(), 1);
        QVERIFY2(held.error().contains(
                     QStringLiteral("as job %1, but the job has not been printed yet: its checks "
                                    "are not marked deposited")
                         .arg(heldJobs.first().id)),
                 qPrintable(held.error()));
        QCOMPARE(states(), (QStringList{QStringLiteral("printed"), QStringLiteral("printed")}));

        const ProgramRun deposited = run({QStringLiteral("deposit"), QStringLiteral("--printer"), kPlain});
        QVERIFY2(deposited.exitCode == 0, qPrintable(deposited.err));
        QCOMPARE(states(), (QStringList{QStringLiteral("deposited 1"), QStringLiteral("deposited 1")}));
        const QList<PdfReadback::CupsJob> printed = jobsOn(kPlain);
        QCOMPARE(printed.size(), 1);
        auto opened = store();
        QSqlQuery query = opened->query();
        QVERIFY(query.exec(QStringLiteral("SELECT DISTINCT jobid FROM depositregister")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), printed.first().id);
        QVERIFY(!query.next());
    }
};

QTEST_MAIN(TestCupsJobs)
#include "test_cupsjobs.moc"
