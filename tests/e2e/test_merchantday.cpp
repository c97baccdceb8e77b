#include "app/assembly.h"
#include "app/loginwindow.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "app/welcomewindow.h"
#include "common/clock.h"
#include "common/datafolder.h"
#include "formats/checkformat.h"
#include "formats/checkformatfile.h"
#include "formats/checkformatwindow.h"
#include "import/importorderwindow.h"
#include "page/checkpainter.h"
#include "page/micrfont.h"
#include "records/clientrecord.h"
#include "recordset/recordarea.h"
#include "store/clientstore.h"
#include "support/pdfreadback.h"
#include "support/printablecorner.h"
#include "support/scriptedmessageport.h"
#include "support/testprinter.h"

#include "support/fileviewclicks.h"

#include "support/storedrecords.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

// A merchant's whole day with the program, as a user meets it: the real start-up with the login, the
// welcome window and the main window; a check format typed into Coordinates Setup; a client typed in;
// an order e-mail imported; moves with the navigator; the imported client's check printed on the default
// printer (a CUPS queue writing PDF files, read back with pdftotext -bbox); Exit answered Yes; and a
// second start on the same data folder that finds every record as it was left.
//
// The steps run in order on one data folder and build on each other.
namespace {
using F = CheckFormat::Field;

const QString kLoginName = QStringLiteral("merchant");
const QString kPassword = QStringLiteral("Open Sesame 42");
const QString kPayee = QStringLiteral("Sample Merchant Inc.");
// The day the clock is set to, as a check writes it.
const QString kToday = QStringLiteral("03/09/2024");

// The check format the merchant types into Coordinates Setup, in inches.
CheckFormat typedFormat()
{
    CheckFormat format;
    const std::pair<F, const char*> values[] = {
        {F::branch_x, "6.90"},         {F::branch_y, "0.55"},        {F::date_x, "6.40"},
        {F::date_y, "0.95"},           {F::checkno_x, "7.45"},       {F::checkno_y, "0.30"},
        {F::acct1_x, "0.40"},          {F::acct1_y, "0.30"},         {F::acct2_x, "0.40"},
        {F::acct2_y, "0.45"},          {F::acct3_x, "0.40"},         {F::acct3_y, "0.60"},
        {F::acct4_x, "0.40"},          {F::acct4_y, "0.75"},         {F::acct5_x, "0.40"},
        {F::acct5_y, "0.90"},          {F::bank1_x, "3.50"},         {F::bank1_y, "0.30"},
        {F::bank2_x, "3.50"},          {F::bank2_y, "0.45"},         {F::bank3_x, "3.50"},
        {F::bank3_y, "0.60"},          {F::bank4_x, "3.50"},         {F::bank4_y, "0.75"},
        {F::bank5_x, "3.50"},          {F::bank5_y, "0.90"},         {F::amount_x, "6.70"},
        {F::amount_y, "1.38"},         {F::amount_line_x, "6.55"},   {F::amount_line_y, "1.53"},
        {F::amount_line_end_x, "8.0"}, {F::transit_x, "1.9375"},     {F::transit_y, "3.1792"},
        {F::account_x, "3.00"},        {F::account_y, "2.10"},       {F::sig1_x, "5.20"},
        {F::sig1_y, "2.45"},           {F::sig2_x, "5.20"},          {F::sig2_y, "2.60"},
        {F::payto_x, "0.40"},          {F::payto_y, "1.40"},         {F::payee_x, "1.45"},
        {F::payee_y, "1.38"},          {F::payee_line_x, "1.40"},    {F::payee_line_y, "1.53"},
        {F::payee_line_end_x, "6.20"}, {F::longhand_x, "0.40"},      {F::longhand_y, "1.80"},
        {F::longhand_line_x, "0.40"},  {F::longhand_line_y, "1.93"}, {F::longhand_line_end_x, "7.25"},
        {F::memo1_x, "0.40"},          {F::memo1_y, "2.45"},         {F::memo2_x, "0.40"},
        {F::memo2_y, "2.60"},          {F::format_name, "Business"},
    };
    static_assert(std::size(values) == CheckFormat::FieldCount);
    for (const auto& [field, text] : values)
        format[field] = QString::fromLatin1(text);
    return format;
}

double inches(F field)
{
    return typedFormat()[field].toDouble();
}

ClientRecord recordOf(std::initializer_list<std::pair<ClientRecord::Field, QString>> values)
{
    ClientRecord record;
    for (const auto& [field, text] : values)
        record[field] = text;
    return record;
}

// The client the merchant types in after "Add new client".
ClientRecord typedClient()
{
    using R = ClientRecord;
    return recordOf({{R::address1, "Maria L. Ortega"},
                     {R::address2, "Ortega Landscaping"},
                     {R::address3, "77 Birch Lane"},
                     {R::address4, "Eugene, OR 97401"},
                     {R::address5, "Client 0042"},
                     {R::bank1, "Willamette Valley Bank"},
                     {R::bank2, "1200 High Street"},
                     {R::bank3, "Eugene, OR 97401"},
                     {R::branch, "24-1234/1230"},
                     {R::checknumber, "2201"},
                     {R::checkdate, kToday},
                     {R::payee, kPayee},
                     {R::amount, "125.50"},
                     {R::longhand, "One Hundred Twenty  Five and 50/100"},
                     {R::memo1, "Invoice 3317"},
                     {R::sig1, "Signature on file"},
                     {R::sig2, "Authorized by phone"},
                     {R::transit, "123103729"},
                     {R::account, "8800112233"}});
}

// The client of tests/data/e2e/order.txt as the day leaves it: imported (with the longhand of its total),
// its amount box left, a memo and a signature line typed and saved, and a second memo typed just before
// Exit.
ClientRecord importedClient()
{
    using R = ClientRecord;
    return recordOf({{R::address1, "Robert T. Buyer"},
                     {R::address2, "48 Oak Avenue"},
                     {R::address3, "Portland, OR 97201"},
                     {R::bank1, "Cascade Savings Bank"},
                     {R::bank2, "500 River Road"},
                     {R::bank3, "Portland, OR 97204"},
                     {R::branch, "32-7038/3230"},
                     {R::checknumber, "5012"},
                     {R::checkdate, kToday},
                     {R::payee, kPayee},
                     {R::amount, "342.18"},
                     {R::longhand, "Three Hundred Forty  Two and 18/100"},
                     {R::memo1, "Business Checks"},
                     {R::memo2, "Mailed the same day"},
                     {R::sig1, "Signature on file"},
                     {R::transit, "123000220"},
                     {R::account, "4455667788"}});
}

// The first record: the one the empty table got at the first start (today's date and the default
// payee), with the format name Coordinates Setup handed over.
ClientRecord firstRecord()
{
    using R = ClientRecord;
    return recordOf({{R::checkdate, kToday}, {R::payee, kPayee}, {R::checkcoordname, "Business"}});
}

// ---- the print system and the PDF read back ----

// Waits until the test's own queue holds no unfinished job and a new PDF of its jobs holds the word; the
// new files that hold it.
QStringList awaitPrinted(const QStringList& before, const QString& word)
{
    QStringList ours;
    for (int i = 0; i < 600 && ours.isEmpty(); ++i) {
        QTest::qWait(100);
        const QList<PdfReadback::CupsJob> jobs = PdfReadback::ourJobsAfter(0);
        if (std::any_of(jobs.cbegin(), jobs.cend(),
                        [](const PdfReadback::CupsJob& job) { return !job.ended; }))
            continue;
        for (const QString& file : PdfReadback::cupsPdfFiles()) {
            const QString path = QDir(PdfReadback::cupsPdfFolder()).filePath(file);
            if (before.contains(file))
                continue;
            const PdfReadback::Document pdf = PdfReadback::read(path);
            if (std::any_of(pdf.words.cbegin(), pdf.words.cend(),
                            [&](const PdfReadback::Word& w) { return w.text == word; }))
                ours.append(path);
        }
    }
    return ours;
}

// A text the check must show: where the typed format puts it, in inches.
struct Expected
{
    QString name;
    QString text;
    PageElement::Face face;
    double x;
    double y;
};
} // namespace

class TestMerchantDay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void logInToTheFirstRecord();
    void setUpTheCheckFormat();
    void addAClient();
    void importAnOrder();
    void moveWithTheNavigator();
    void printTheImportedClientsCheck();
    void exitAnsweredYes();
    void startAgainAndFindEveryRecord();

private:
    void startAndLogIn();
    MainWindow* main() const { return m_startup ? m_startup->mainWindow() : nullptr; }
    QToolButton* toolbarButton(const QString& tooltip) const;
    void chooseMenuItem(const QString& tooltip, const QString& itemText);
    QLineEdit* box(ClientRecord::Field field) const { return main()->recordArea()->box(field); }
    QLineEdit* amountBox() const { return main()->recordArea()->amountBox(); }
    void type(QLineEdit* box, const QString& text);
    void typeAmountAndLeave(const QString& text);
    void press(const QString& navigatorButton);
    QString caption() const;
    void compareBoxes(const ClientRecord& expected);
    QList<ClientRecord> storedRecords() const;
    template <typename Window>
    void runModal(QAbstractButton* opener, const std::function<void(Window*)>& steps);

    TestPrinter m_printer; // the default printer, a cups-pdf queue of this test's own
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedMessagePort> m_port;
    std::unique_ptr<Startup> m_startup;
    QString m_orders; // the folder of saved order e-mails
    QString m_printed;
};

void TestMerchantDay::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Clock::setToday(QDate(2024, 3, 9));
    MicrFont::registerFont();
    if (m_printer.made())
        QVERIFY(m_printer.makeDefault());
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QString data = m_dir->filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(data));
    QVERIFY(DataFolder::use(data).ok());
    QVERIFY(QFile::copy(QStringLiteral(CHECKWRIGHT_TEST_DATA "/e2e/payto.txt"),
                        DataFolder::filePath(QStringLiteral("payto.txt"))));
    m_orders = m_dir->filePath(QStringLiteral("mail"));
    QVERIFY(QDir().mkpath(m_orders));
    QVERIFY(QFile::copy(QStringLiteral(CHECKWRIGHT_TEST_DATA "/e2e/order.txt"),
                        m_orders + QStringLiteral("/order.txt")));

    // The login file is made as the merchant makes it: checkwright set-login, the password on stdin.
    QProcess setLogin;
    setLogin.start(QStringLiteral(CHECKWRIGHT_EXECUTABLE),
                   {QStringLiteral("--data-dir"), data, QStringLiteral("set-login"), kLoginName});
    QVERIFY(setLogin.waitForStarted());
    setLogin.write((kPassword + QStringLiteral("\n")).toUtf8());
    setLogin.closeWriteChannel();
    QVERIFY(setLogin.waitForFinished(60000));
    QVERIFY2(setLogin.exitCode() == 0, setLogin.readAllStandardError().constData());
    QFile login(DataFolder::filePath(QStringLiteral("login.txt")));
    QVERIFY(login.open(QIODevice::ReadOnly));
    const QByteArray bytes = login.readAll();
    QVERIFY(bytes.contains("login=" + kLoginName.toUtf8()));
    QVERIFY(bytes.contains("password=$argon2id$"));
    QVERIFY(!bytes.contains(kPassword.toUtf8()));

    m_port = std::make_unique<ScriptedMessagePort>();
}

void TestMerchantDay::cleanupTestCase()
{
    m_startup.reset();
    m_port.reset();
    if (!m_printed.isEmpty())
        QFile::remove(m_printed);
}

QToolButton* TestMerchantDay::toolbarButton(const QString& tooltip) const
{
    for (QToolButton* button : main()->toolbar()->findChildren<QToolButton*>())
        if (button->toolTip() == tooltip)
            return button;
    return nullptr;
}

// The arrow of a toolbar button opens its menu; the item is chosen from it.
void TestMerchantDay::chooseMenuItem(const QString& tooltip, const QString& itemText)
{
    QToolButton* button = toolbarButton(tooltip);
    QVERIFY2(button && button->menu(), qPrintable(tooltip));
    QMetaObject::invokeMethod(button->menu(), "aboutToShow");
    for (QAction* action : button->menu()->actions()) {
        if (action->text() == itemText) {
            action->trigger();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no menu item ") + itemText));
}

void TestMerchantDay::type(QLineEdit* box, const QString& text)
{
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    QTest::keyClicks(box, text);
}

void TestMerchantDay::typeAmountAndLeave(const QString& text)
{
    amountBox()->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), amountBox());
    amountBox()->selectAll();
    QTest::keyClicks(amountBox(), text);
    QTest::keyClick(amountBox(), Qt::Key_Tab);
}

void TestMerchantDay::press(const QString& navigatorButton)
{
    auto* button = main()->findChild<QToolButton*>(navigatorButton);
    QVERIFY2(button, qPrintable(navigatorButton));
    QTest::mouseClick(button, Qt::LeftButton);
}

QString TestMerchantDay::caption() const
{
    return main()->findChild<QLabel*>(QStringLiteral("Data1_caption"))->text();
}

// What the boxes show against a record as stored: the amount box in currency form.
void TestMerchantDay::compareBoxes(const ClientRecord& expected)
{
    for (const ClientRecord::Field field : ClientRecord::kAllFields) {
        if (field == ClientRecord::amount)
            continue;
        QVERIFY2(box(field)->text() == expected[field],
                 qPrintable(QStringLiteral("the %1 box shows \"%2\", not \"%3\"")
                                .arg(ClientRecord::columnName(field))
                                .arg(box(field)->text(), expected[field])));
    }
    const QString amount = expected[ClientRecord::amount];
    QCOMPARE(amountBox()->text(), amount.isEmpty() ? QString() : QStringLiteral("$") + amount);
}

QList<ClientRecord> TestMerchantDay::storedRecords() const
{
    return storedRecordsOf(DataFolder::filePath(QStringLiteral("check.mdb")));
}

// Clicks the button that opens a modal window and runs the steps in that window once it is the active
// modal window; the window is closed afterwards in any case, so a failed step cannot leave it open.
template <typename Window>
void TestMerchantDay::runModal(QAbstractButton* opener, const std::function<void(Window*)>& steps)
{
    QVERIFY(opener);
    bool ran = false;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (!window)
            return;
        poll.stop();
        ran = true;
        if (QTest::qWaitForWindowExposed(window) && window->parentWidget() == main())
            steps(window);
        else
            QTest::qFail("the window did not open over the main window", __FILE__, __LINE__);
        if (window->isVisible())
            window->close();
    });
    poll.start();
    QTest::mouseClick(opener, Qt::LeftButton);
    poll.stop();
    QVERIFY2(ran, "no modal window opened");
    QVERIFY(!QApplication::activeModalWidget());
    // A desktop's window manager activates the main window again when the modal window closes; the
    // offscreen platform has none, so the test does it.
    main()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main()));
}

// The real start-up: the login window (typed name and password, the Login button), the welcome
// window, then the main window.
void TestMerchantDay::startAndLogIn()
{
    m_startup = std::make_unique<Startup>(&Assembly::makeMainWindow);
    QSignalSpy mainShown(m_startup.get(), &Startup::mainWindowShown);
    QVERIFY(m_startup->begin());
    LoginWindow* login = m_startup->loginWindow();
    QVERIFY(login && login->isVisible());
    QVERIFY(!m_startup->welcomeWindow());
    QVERIFY(QTest::qWaitForWindowExposed(login));
    QTest::keyClicks(login->nameBox(), kLoginName);
    QTest::keyClicks(login->passwordBox(), kPassword);
    QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("cmdLogin")), Qt::LeftButton);
    QCOMPARE(m_port->texts(), QStringList());

    WelcomeWindow* welcome = m_startup->welcomeWindow();
    QVERIFY(welcome && welcome->isVisible());
    QCOMPARE(welcome->windowTitle(), QStringLiteral("Welcome Screen"));
    QTRY_VERIFY(!m_startup->loginWindow());
    QVERIFY(mainShown.wait(10000));
    QTRY_VERIFY(!m_startup->welcomeWindow());
    QVERIFY(main() && main()->isVisible());
    main()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main()));
}

void TestMerchantDay::logInToTheFirstRecord()
{
    startAndLogIn();
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(main()->windowTitle(), QStringLiteral("Checkwright  v1.0.0"));
    // The empty table got its first record: today's date and the default payee of payto.txt.
    QCOMPARE(caption(), QStringLiteral("Currently viewing client record # 1"));
    QCOMPARE(box(ClientRecord::checkdate)->text(), kToday);
    QCOMPARE(box(ClientRecord::payee)->text(), kPayee);
    QCOMPARE(storedRecords().size(), 1);
    // The password stays a hash in login.txt.
    QFile login(DataFolder::filePath(QStringLiteral("login.txt")));
    QVERIFY(login.open(QIODevice::ReadOnly));
    QVERIFY(login.readAll().contains("password=$argon2id$"));
    QCOMPARE(m_port->texts(), QStringList());
}

// A fresh data folder has no coordinates.dat: Coordinates Setup says so, the merchant types the format
// into the boxes, Update writes it as record 1, Exit hands its name to the current client.
void TestMerchantDay::setUpTheCheckFormat()
{
    QVERIFY(main());
    const CheckFormat format = typedFormat();
    runModal<CheckFormatWindow>(
        toolbarButton(QStringLiteral("Setup Printing Coordinates")), [&](CheckFormatWindow* setup) {
            QCOMPARE(setup->windowTitle(), QStringLiteral("Coordinates Setup"));
            for (int i = 0; i < CheckFormatWindow::kBoxCount; ++i) {
                QLineEdit* box = setup->coordinateBox(i);
                QCOMPARE(box->objectName(), QStringLiteral("txtcoord_%1").arg(i));
                type(box, format[CheckFormatWindow::kBoxField[i]]);
            }
            type(setup->formatNameBox(), format[F::format_name]);
            for (const char* key : {"Toolbar1_update", "Toolbar1_exit"}) {
                auto* action = setup->findChild<QAction*>(QString::fromLatin1(key));
                QVERIFY(action);
                QTest::mouseClick(setup->toolbar()->widgetForAction(action), Qt::LeftButton);
            }
            QVERIFY(!setup->isVisible());
        });
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(m_port->texts(), QStringList{QStringLiteral(
                                  "No entries have been recorded. Please create the coordinates file now.")});
    m_port->clear();

    // coordinates.dat holds the typed format as its one record, each field in its 8 characters.
    const CheckFormatFile file(DataFolder::filePath(QStringLiteral("coordinates.dat")));
    QCOMPARE(file.count().value(), 1);
    const Result<CheckFormat> stored = file.read(1);
    QVERIFY(stored.ok());
    for (int f = 0; f < CheckFormat::FieldCount; ++f)
        QCOMPARE(stored.value().fields[f], CheckFormatFile::fitted(format.fields[f]));
    QCOMPARE(QFileInfo(file.path()).size(), qint64(CheckFormat::kRecordSize));

    // The format's name went to the first client, and the main window wrote it into its record.
    QCOMPARE(box(ClientRecord::checkcoordname)->text(), QStringLiteral("Business"));
    QCOMPARE(caption(), QStringLiteral("Currently viewing client record # 1"));
    QCOMPARE(storedRecords().value(0)[ClientRecord::checkcoordname], QStringLiteral("Business"));
}

// "Add new client", the lines and numbers typed in, the amount typed and left (the words appear),
// "Update current record".
void TestMerchantDay::addAClient()
{
    QVERIFY(main());
    chooseMenuItem(QStringLiteral("Add new client"), QStringLiteral("Add new client"));
    QCOMPARE(caption(), QStringLiteral("Currently viewing client record # 2"));
    QCOMPARE(box(ClientRecord::checkdate)->text(), kToday);
    QCOMPARE(box(ClientRecord::payee)->text(), kPayee);

    const ClientRecord client = typedClient();
    for (const ClientRecord::Field field : ClientRecord::kAllFields) {
        if (field == ClientRecord::checkcoordname || field == ClientRecord::checkdate ||
            field == ClientRecord::payee || field == ClientRecord::amount ||
            field == ClientRecord::longhand || client[field].isEmpty())
            continue;
        type(box(field), client[field]);
    }
    typeAmountAndLeave(QStringLiteral("125.5"));
    QCOMPARE(amountBox()->text(), QStringLiteral("$125.50"));
    QCOMPARE(box(ClientRecord::longhand)->text(), client[ClientRecord::longhand]);
    QCOMPARE(QApplication::focusWidget(), box(ClientRecord::longhand));
    chooseMenuItem(QStringLiteral("Update current record"), QStringLiteral("Update current record"));
    QCOMPARE(m_port->texts(), QStringList());

    const QList<ClientRecord> stored = storedRecords();
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored[1], client);
    QCOMPARE(stored[0], firstRecord());
}

// The import window from the toolbar: the folder picked in Dir1, the file in File1, Import Now, Save
// Import, the close box. The order becomes the third client.
void TestMerchantDay::importAnOrder()
{
    QVERIFY(main());
    runModal<ImportOrderWindow>(
        toolbarButton(QStringLiteral("Import E-mail Order")), [&](ImportOrderWindow* window) {
            clickPath(window->findChild<QTreeView*>(QStringLiteral("Dir1")), m_orders);
            QCOMPARE(window->folder(), m_orders);
            clickPath(window->findChild<QListView*>(QStringLiteral("File1")),
                      m_orders + QStringLiteral("/order.txt"));
            QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lblfilename"))->text(),
                     QStringLiteral("order.txt"));
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdimportemail")),
                              Qt::LeftButton);
            QCOMPARE(window->box(ImportedOrder::clientLine1)->text(), QStringLiteral("Robert T. Buyer"));
            QCOMPARE(window->box(ImportedOrder::total)->text(), QStringLiteral("342.18"));
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdSaveImport")),
                              Qt::LeftButton);
            QCOMPARE(m_port->texts(), QStringList{QStringLiteral("Record saved to database of clients.")});
            window->close();
        });
    QVERIFY(!QTest::currentTestFailed());
    m_port->clear();

    // The main window is active again on the first record; the order is the third client.
    QCOMPARE(caption(), QStringLiteral("Currently viewing client record # 1"));
    const QList<ClientRecord> stored = storedRecords();
    QCOMPARE(stored.size(), 3);
    ClientRecord imported = importedClient(); // stored with the words of its total
    imported[ClientRecord::memo1].clear();
    imported[ClientRecord::memo2].clear();
    imported[ClientRecord::sig1].clear();
    QCOMPARE(stored[2], imported);
    QCOMPARE(m_port->texts(), QStringList());
}

// Next, Last, First, Previous along the bottom: each record's boxes as stored. On the imported client
// the merchant leaves the amount box (its words stay), types a memo and a signature line and saves.
void TestMerchantDay::moveWithTheNavigator()
{
    QVERIFY(main());
    press(QStringLiteral("Data1_next"));
    QCOMPARE(caption(), QStringLiteral("Currently viewing client record # 2"));
    compareBoxes(typedClient());
    press(QStringLiteral("Data1_last"));
    QCOMPARE(caption(), QStringLiteral("Currently viewing client record # 3"));
    QCOMPARE(box(ClientRecord::address1)->text(), QStringLiteral("Robert T. Buyer"));
    press(QStringLiteral("Data1_first"));
    QCOMPARE(caption(), QStringLiteral("Currently viewing client record # 1"));
    compareBoxes(firstRecord());
    press(QStringLiteral("Data1_last"));
    press(QStringLiteral("Data1_previous"));
    QCOMPARE(caption(), QStringLiteral("Currently viewing client record # 2"));
    compareBoxes(typedClient());
    press(QStringLiteral("Data1_next"));
    QCOMPARE(caption(), QStringLiteral("Currently viewing client record # 3"));

    const ClientRecord imported = importedClient();
    QCOMPARE(amountBox()->text(), QStringLiteral("$342.18"));
    QCOMPARE(box(ClientRecord::longhand)->text(), imported[ClientRecord::longhand]);
    typeAmountAndLeave(QStringLiteral("342.18"));
    QCOMPARE(box(ClientRecord::longhand)->text(), imported[ClientRecord::longhand]);
    type(box(ClientRecord::memo1), imported[ClientRecord::memo1]);
    type(box(ClientRecord::sig1), imported[ClientRecord::sig1]);
    chooseMenuItem(QStringLiteral("Update current record"), QStringLiteral("Update current record"));
    QCOMPARE(m_port->texts(), QStringList());
    ClientRecord saved = imported;
    saved[ClientRecord::memo2].clear(); // typed just before Exit
    QCOMPARE(storedRecords().value(2), saved);
}

// "Print Check" from Print Options sends the imported client's check to the default printer. The PDF
// the queue writes is read back: every text where the typed format puts it, nothing else, and the MICR
// line in the MICR font.
void TestMerchantDay::printTheImportedClientsCheck()
{
    QVERIFY(main());
    if (!m_printer.made())
        QSKIP(TestPrinter::kNoQueue);
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    const QPointF origin = printableCorner(printer.printerName());
    QCOMPARE(caption(), QStringLiteral("Currently viewing client record # 3"));

    const QStringList before = PdfReadback::cupsPdfFiles();
    chooseMenuItem(QStringLiteral("Print Options"), QStringLiteral("Print Check"));
    QCOMPARE(m_port->texts(), QStringList());
    const QStringList files = awaitPrinted(before, QStringLiteral("4455667788C"));
    QCOMPARE(files.size(), 1);
    m_printed = files.first();
    const PdfReadback::Document pdf = PdfReadback::read(m_printed);
    QCOMPARE(pdf.pages, 1);

    using Face = PageElement::Face;
    const ClientRecord client = storedRecords().value(2);
    QList<Expected> expected;
    const F accountX[5] = {F::acct1_x, F::acct2_x, F::acct3_x, F::acct4_x, F::acct5_x};
    const F bankX[5] = {F::bank1_x, F::bank2_x, F::bank3_x, F::bank4_x, F::bank5_x};
    for (int i = 0; i < 5; ++i) {
        expected.append({QStringLiteral("account line %1").arg(i + 1), client[ClientRecord::kAddressLines[i]],
                         Face::Sans8, inches(accountX[i]), inches(F(accountX[i] + 1))});
        expected.append({QStringLiteral("bank line %1").arg(i + 1), client[ClientRecord::kBankLines[i]],
                         Face::Sans8, inches(bankX[i]), inches(F(bankX[i] + 1))});
    }
    expected.append({"check number", "5012", Face::Sans8, inches(F::checkno_x), inches(F::checkno_y)});
    expected.append({"branch", "32-7038/3230", Face::Sans8, inches(F::branch_x), inches(F::branch_y)});
    expected.append({"date", kToday, Face::Sans8, inches(F::date_x), inches(F::date_y)});
    expected.append({"pay-to", "Pay To Order Of", Face::Sans8, inches(F::payto_x), inches(F::payto_y)});
    expected.append({"payee", kPayee, Face::Times10, inches(F::payee_x), inches(F::payee_y)});
    expected.append({"amount", "$342.18", Face::Times10, inches(F::amount_x), inches(F::amount_y)});
    expected.append({"longhand", "Three Hundred Forty  Two and 18/100", Face::Sans8, inches(F::longhand_x),
                     inches(F::longhand_y)});
    expected.append({"dollars", " DOLLARS", Face::Sans8, inches(F::longhand_line_end_x),
                     inches(F::longhand_line_y) - 0.1});
    expected.append({"memo 1", "Business Checks", Face::Sans8, inches(F::memo1_x), inches(F::memo1_y)});
    expected.append({"signature 1", "Signature on file", Face::Sans8, inches(F::sig1_x), inches(F::sig1_y)});
    const QString micr = QStringLiteral("C5012C A123000220A 4455667788C");
    expected.append({"MICR line", micr, Face::Micr12, inches(F::transit_x), inches(F::transit_y)});

    QPdfWriter points(m_dir->filePath(QStringLiteral("metrics.pdf")));
    points.setResolution(72);
    QList<PdfReadback::Word> unclaimed = pdf.words;
    QList<PdfReadback::Word> micrWords;
    for (const Expected& e : expected) {
        const QStringList words = e.text.split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        const QFont font = CheckPainter::font(e.face, 72, points.logicalDpiY());
        const QString pdfName = QFontInfo(font).family().remove(u' ');
        QString fontKey;
        for (auto it = pdf.ascents.cbegin(); it != pdf.ascents.cend(); ++it)
            if (it.key().startsWith(pdfName))
                fontKey = it.key();
        QVERIFY2(!fontKey.isEmpty(), qPrintable(QStringLiteral("no embedded font ") + pdfName));
        // The text's cell top lies at the typed y: its baseline a full ascent of the font below it, and
        // pdftotext reports the top of a word the descriptor's ascent above the baseline.
        const double baseline = origin.y() + e.y * 72.0 + QFontMetricsF(font, &points).ascent();
        const double top = baseline - pdf.ascents.value(fontKey) * font.pointSizeF();
        const QString leading = e.text.left(e.text.indexOf(words.first()));
        const double left = origin.x() + e.x * 72.0 + QFontMetricsF(font, &points).horizontalAdvance(leading);
        bool first = true;
        for (const QString& wanted : words) {
            qsizetype found = -1;
            for (qsizetype i = 0; i < unclaimed.size() && found < 0; ++i) {
                const PdfReadback::Word& w = unclaimed[i];
                if (w.text != wanted || std::abs(w.yMin - top) > (first ? 0.72 : 1.44))
                    continue;
                if (!first || std::abs(w.xMin - left) <= 0.72)
                    found = i;
            }
            QVERIFY2(found >= 0, qPrintable(QStringLiteral("%1: \"%2\" not found at (%3, %4) pt")
                                                .arg(e.name, wanted)
                                                .arg(left)
                                                .arg(top)));
            if (e.face == Face::Micr12)
                micrWords.append(unclaimed[found]);
            unclaimed.removeAt(found);
            first = false;
        }
    }
    // Nothing else is printed: no memo 2, no second signature, nothing at the unused account position.
    QStringList extra;
    for (const PdfReadback::Word& w : unclaimed)
        extra << QStringLiteral("%1 at (%2, %3)").arg(w.text).arg(w.xMin).arg(w.yMin);
    QCOMPARE(extra, QStringList());

    // The MICR line reads back, left to right, as the bank's reader takes it.
    std::sort(micrWords.begin(), micrWords.end(),
              [](const PdfReadback::Word& a, const PdfReadback::Word& b) { return a.xMin < b.xMin; });
    QStringList line;
    for (const PdfReadback::Word& w : micrWords)
        line << w.text;
    QCOMPARE(line.join(u' '), micr);
}

// A second memo typed and not saved, then Exit answered Yes: the program ends and keeps the edit.
void TestMerchantDay::exitAnsweredYes()
{
    QVERIFY(main());
    type(box(ClientRecord::memo2), importedClient()[ClientRecord::memo2]);
    QSignalSpy ending(main(), &MainWindow::aboutToEnd);
    m_port->queueAnswer(MessagePort::Answer::Yes);
    QTest::mouseClick(toolbarButton(QStringLiteral("Exit Program")), Qt::LeftButton);
    QCOMPARE(m_port->shown().size(), 1);
    QCOMPARE(m_port->shown().first().text, QStringLiteral("Exit Checkwright ?"));
    QCOMPARE(m_port->shown().first().buttons, MessagePort::Buttons::YesNo);
    QCOMPARE(ending.count(), 1);
    QVERIFY(!main()->isVisible());
    m_port->clear();
    QCOMPARE(storedRecords().value(2), importedClient());
}

// The program starts again on the same data folder: the same login, the welcome window, and every
// record as the day left it, read through the navigator and in check.mdb.
void TestMerchantDay::startAgainAndFindEveryRecord()
{
    m_startup.reset();
    startAndLogIn();
    QVERIFY(!QTest::currentTestFailed());

    const QList<ClientRecord> expected = {firstRecord(), typedClient(), importedClient()};
    QCOMPARE(storedRecords(), expected);
    for (int i = 0; i < expected.size(); ++i) {
        if (i > 0)
            press(QStringLiteral("Data1_next"));
        QCOMPARE(caption(), QStringLiteral("Currently viewing client record # %1").arg(i + 1));
        compareBoxes(expected[i]);
    }
    // Past the last record the navigator stays on it.
    press(QStringLiteral("Data1_next"));
    QCOMPARE(caption(), QStringLiteral("Currently viewing client record # 3"));
    QCOMPARE(m_port->texts(), QStringList());
    QCOMPARE(storedRecords(), expected);

    const CheckFormatFile file(DataFolder::filePath(QStringLiteral("coordinates.dat")));
    QCOMPARE(file.count().value(), 1);
    QCOMPARE(file.read(1).value().fields[F::format_name],
             CheckFormatFile::fitted(QStringLiteral("Business")));
}

QTEST_MAIN(TestMerchantDay)
#include "test_merchantday.moc"
