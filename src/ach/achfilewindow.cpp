/*
 * Lets the user choose clients, shows how many debits they make and saves those debits as an ACH
 * file. A change of the choice goes through refresh to m_count, which runs countChoice; that asks
 * AchSender::countReady and fills the summary, the list of clients left out and m_counted.
 * saveFile relies on m_counted only for its question and the decision to go on, then chooses the
 * clients afresh and hands them to AchSender::send with a callback that writes the bytes. Both
 * paths build their request in senderChoice, so count and file follow the same rules, apart from
 * the user's answer about debiting again.
 */
#include "ach/achfilewindow.h"

#include "common/clock.h"
#include "common/messageport.h"
#include "common/outputfile.h"
#include "print/savefilechooser.h"
#include "register/printregister.h"
#include "store/clientstore.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("ACH File");
// Given to chosenRecords by the count and the save alike, so that both choose under the same
// bound.
constexpr int kMostFound = 100000;
} // namespace

// The callbacks given to m_count capture `this` and use the widgets, so they must not run before
// the widgets exist; m_count is the last member declared and so the last one made. Its closing
// callback names QDialog::reject outright, because a virtual call would come back to this class's
// reject and from there to m_count again.
AchFileWindow::AchFileWindow(ClientStore& store, AchSender::Settings settings, QWidget* parent)
    : QDialog(parent), m_store(store), m_settings(std::move(settings)),
      m_choice(new RecordChoiceBox(
          {QStringLiteral("Clients"), QStringLiteral("&All clients"), QStringLiteral("&Records from"),
           QStringLiteral("Clients &not yet printed or debited"), QStringLiteral("AchFindText")},
          &m_store)),
      m_sec(new QComboBox), m_paymentType(new QComboBox), m_effective(new QDateEdit), m_summary(new QLabel),
      m_leftOut(new QListWidget), m_save(new QPushButton(QStringLiteral("&Save ACH File..."))),
      m_count({QStringLiteral("clients"), [this] { countChoice(); },
               [this](const QString& line) { m_summary->setText(line); }, [this] { return isVisible(); },
               [this] { QDialog::reject(); }})
{
    setObjectName(QStringLiteral("AchFileWindow"));
    setWindowTitle(kTitle);
    m_sec->setObjectName(QStringLiteral("SecBox"));
    m_paymentType->setObjectName(QStringLiteral("PaymentTypeBox"));
    m_effective->setObjectName(QStringLiteral("EffectiveDateBox"));
    m_summary->setObjectName(QStringLiteral("AchSummary"));
    m_leftOut->setObjectName(QStringLiteral("AchLeftOut"));
    m_save->setObjectName(QStringLiteral("SaveAchFile"));

    // A table that cannot be counted does not stop the window from opening: the error is kept in
    // m_problem, the record count stays 0, and countChoice shows the error in place of a count for
    // as long as this window lives.
    if (const Result<int> count = m_store.count())
        m_recordCount = count.value();
    else
        m_problem = count.error();
    m_choice->setRecordCount(m_recordCount);

    // The item data is what senderChoice turns into the SEC code. It has to be a text that
    // NachaFile::secFromText knows, since anything else falls back to WEB there.
    m_sec->addItem(QStringLiteral("TEL: authorized by telephone"), QStringLiteral("TEL"));
    m_sec->addItem(QStringLiteral("WEB: authorized on the internet"), QStringLiteral("WEB"));
    m_sec->addItem(QStringLiteral("PPD: authorized in writing"), QStringLiteral("PPD"));
    // senderChoice goes by position: index 1 is recurring and any other index is single, so the
    // order of these two items matters.
    m_paymentType->addItem(QStringLiteral("Single payment"));
    m_paymentType->addItem(QStringLiteral("Recurring payments"));
    const QDate today = Clock::today();
    m_effective->setCalendarPopup(true);
    m_effective->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Days before today cannot be picked, but weekends, holidays and days too far ahead can;
    // saveFile refuses those through effectiveDateProblem.
    m_effective->setMinimumDate(today);
    m_effective->setDate(AchSender::nextBankingDay(today));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Authori&zation (SEC code):"), m_sec);
    form->addRow(QStringLiteral("&Payment type:"), m_paymentType);
    form->addRow(QStringLiteral("&Effective date:"), m_effective);

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(m_save, QDialogButtonBox::AcceptRole);
    m_close = buttons->addButton(QDialogButtonBox::Close);
    m_close->setObjectName(QStringLiteral("CloseAchFile"));
    connect(m_save, &QPushButton::clicked, this, [this] { saveFile(); });
    // QDialog::reject is virtual, so this click arrives at the override below and can stop a
    // running count first.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_choice);
    layout->addLayout(form);
    layout->addWidget(m_summary);
    layout->addWidget(new QLabel(QStringLiteral("Left out:")));
    layout->addWidget(m_leftOut);
    layout->addWidget(buttons);

    // Connected only now, after setRecordCount above, so that filling in the window starts no
    // count of its own.
    connect(m_choice, &RecordChoiceBox::changed, this, [this] { refresh(); });
    // The SEC code, the payment type and the date do not decide which clients are ready, so
    // changing them needs no recount. For PPD the payment type is only disabled; its selection
    // stays and is there again when another code is picked.
    connect(m_sec, &QComboBox::currentIndexChanged, this,
            [this] { m_paymentType->setEnabled(m_sec->currentData().toString() != u"PPD"); });
    setMinimumWidth(640);
    // A large table is counted once the window is shown, so that it answers while the records are read.
    m_save->setEnabled(false);
    m_count.countFirst(m_recordCount, this);
}

AchFileWindow::Choice AchFileWindow::currentChoice() const
{
    return m_choice->choice();
}

void AchFileWindow::choose(Choice choice)
{
    m_choice->choose(choice);
}

void AchFileWindow::setRange(int from, int to)
{
    m_choice->setRange(from, to);
}

void AchFileWindow::setFindText(const QString& text)
{
    m_choice->setFindText(text);
}

// Run anew for each count and each save, so a save sees the records as they are then and not as
// they were when the summary was made. A failure is passed on as its message and no partial list
// is returned.
Result<QList<AchSender::Client>> AchFileWindow::chosenClients()
{
    const Result<QList<RecordChoice::Record>> records = m_choice->chosenRecords(kMostFound);
    if (!records)
        return Result<QList<AchSender::Client>>::failure(records.error());
    QList<AchSender::Client> clients;
    clients.reserve(records.value().size());
    for (const RecordChoice::Record& record : records.value())
        clients.append({record.number, record.key});
    return Result<QList<AchSender::Client>>::success(std::move(clients));
}

// Used with false for the count, so that clients sent before show up as left out, and with the
// user's answer for the save.
AchSender::Choice AchFileWindow::senderChoice(bool reprint) const
{
    AchSender::Choice choice;
    choice.sec = NachaFile::secFromText(m_sec->currentData().toString()).value_or(NachaFile::Sec::Web);
    choice.paymentType = m_paymentType->currentIndex() == 1 ? NachaFile::PaymentType::Recurring
                                                            : NachaFile::PaymentType::Single;
    choice.effective = m_effective->date();
    choice.reprint = reprint;
    // With this set, clients sent before are passed over without an entry in the left out list,
    // because the choice itself excludes them; with any other choice they are listed with their
    // reason.
    choice.notSentOnly = currentChoice() == Choice::NotYetSent;
    return choice;
}

void AchFileWindow::refresh()
{
    // A change while the choice is counted stops that count, which begins again with the change.
    m_count.recount();
}

// The old result is dropped and Save disabled before anything can fail, so each early return
// leaves a window that shows the problem and offers nothing to save. A count that is stopped ends
// as a failure of countReady and takes the same way out.
void AchFileWindow::countChoice()
{
    m_counted = {};
    m_leftOut->clear();
    m_save->setEnabled(false);
    if (!m_problem.isEmpty()) {
        m_summary->setText(m_problem);
        return;
    }
    const Result<QList<AchSender::Client>> clients = chosenClients();
    if (!clients) {
        m_summary->setText(clients.error());
        return;
    }
    // Many clients are counted with the window answering: the summary says how far the count has got,
    // and a change of the choice or Close stops it.
    const Result<AchSender::Prepared> counted =
        AchSender(m_store, m_settings)
            .countReady(clients.value(), senderChoice(false),
                        [this](int done, int total) { return m_count.proceed(done, total); });
    if (!counted) {
        m_summary->setText(counted.error());
        return;
    }
    m_counted = counted.value();
    m_summary->setText(AchSender::countAndTotal(m_counted.readyCount, m_counted.totalCents));
    bool anySentBefore = false;
    for (const AchSender::LeftOut& out : std::as_const(m_counted.leftOut)) {
        // Name and reason are filled in by one call, so a name that happens to contain "%3" is not
        // taken for the place of the reason.
        m_leftOut->addItem(
            QStringLiteral("Record %1 (%2): %3").arg(out.client.number).arg(out.name, out.reason));
        anySentBefore = anySentBefore || out.why == AchSender::LeftOut::Why::SentBefore;
    }
    // Save is offered even with no client ready when some were sent before, since the user may
    // agree to debit those again. With 3 clients chosen and all 3 printed earlier, the summary
    // counts 0 debits and the button still works.
    m_save->setEnabled(m_counted.readyCount > 0 || anySentBefore);
}

// Closing is left to m_count, which ends in the last callback given to it in the constructor.
void AchFileWindow::reject()
{
    m_count.close();
}

// Everything that can refuse without touching the database comes first: a running count, the date,
// the question, the path. A false return covers a cancelled question or file dialog, a failure,
// and a run in which no client was debited.
bool AchFileWindow::saveFile()
{
    // The question below is asked of the count the window shows; the clients are judged again under
    // the printing lock as the file is made, and what changed meanwhile is said after.
    if (m_count.isCounting())
        return false;
    // Read once, so that the date check and the suggested file name agree even around midnight.
    const QDate today = Clock::today();
    if (const std::optional<QString> problem = AchSender::effectiveDateProblem(m_effective->date(), today)) {
        MessagePort::inform(this, *problem, kTitle, MessagePort::Icon::Exclamation);
        return false;
    }
    // Only clients left out as sent before are counted; unfit records and repeated checks stay out
    // whatever the user answers.
    int sentBefore = 0;
    for (const AchSender::LeftOut& out : std::as_const(m_counted.leftOut))
        sentBefore += out.why == AchSender::LeftOut::Why::SentBefore ? 1 : 0;
    bool reprint = false;
    if (sentBefore > 0) {
        MessagePort::Message question;
        question.title = kTitle;
        question.icon = MessagePort::Icon::Question;
        question.buttons = MessagePort::Buttons::YesNo;
        question.defaultAnswer = MessagePort::Answer::No;
        question.text =
            QStringLiteral("%1 of the chosen clients %2 printed or debited before (see the list). Debit "
                           "%3 again?")
                .arg(sentBefore)
                .arg(sentBefore == 1 ? QStringLiteral("was") : QStringLiteral("were"))
                .arg(sentBefore == 1 ? QStringLiteral("it") : QStringLiteral("them"));
        reprint = MessagePort::instance().ask(this, question) == MessagePort::Answer::Yes;
        // No still writes the clients that are ready. With 5 ready and 2 sent before, No goes on
        // with the 5 and Yes asks for all 7; with 0 ready, No leaves nothing to write and ends
        // here.
        if (!reprint && m_counted.readyCount == 0)
            return false;
    }
    const QString suggested =
        QDir(QDir::homePath())
            .filePath(QStringLiteral("ach-%1.txt").arg(today.toString(QStringLiteral("yyyyMMdd"))));
    const QString path = SaveFileChooser::choose(this, QStringLiteral("Save ACH File"), suggested,
                                                 QStringLiteral("ACH files (*.txt *.ach);;All files (*)"));
    if (path.isEmpty())
        return false;
    // The absolute path goes into the messages and also into the print register as the file's
    // destination, so that it can be found later whatever the program's working folder was.
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // Asked before send, so that an unusable path is reported without taking the printing lock or
    // preparing any debits.
    if (const std::optional<QString> refused = OutputFile::refusal(path)) {
        MessagePort::inform(this, QStringLiteral("Cannot write %1: %2").arg(shown, *refused), kTitle,
                            MessagePort::Icon::Exclamation);
        return false;
    }
    const Result<QList<AchSender::Client>> clients = chosenClients();
    if (!clients) {
        MessagePort::inform(this, clients.error(), kTitle, MessagePort::Icon::Exclamation);
        return false;
    }
    const Result<AchSender::Written> written =
        AchSender(m_store, m_settings)
            .send(clients.value(), senderChoice(reprint), PrintRegister::achFileDestination(shown),
                  [&path, &shown](const QByteArray& bytes) {
                      // send calls this after the debits are entered in its transaction and before
                      // that transaction is committed. A failure returned here therefore keeps the
                      // debits from being recorded, and success must not be returned until the
                      // file is complete.
                      OutputFile out(path);
                      if (const Status opened = out.open(); !opened)
                          return failed(QStringLiteral("Cannot write %1: %2").arg(shown, opened.error()));
                      // A short write counts as a failure as much as an error does, since a file
                      // with only some of its records must not be kept.
                      if (out.device().write(bytes) != bytes.size()) {
                          // The reason is taken before cancel touches the device, which could
                          // change its error text.
                          const QString reason = out.device().errorString();
                          out.cancel();
                          return failed(QStringLiteral("Cannot write %1: %2").arg(shown, reason));
                      }
                      if (const Status committed = out.commit(); !committed)
                          return failed(QStringLiteral("Cannot write %1: %2").arg(shown, committed.error()));
                      return succeeded();
                  });
    if (!written) {
        MessagePort::inform(this, written.error(), kTitle, MessagePort::Icon::Exclamation);
        // The database may have changed since the last count, and that may be why the save failed,
        // so the summary and the list are brought up to date.
        refresh();
        return false;
    }
    const AchSender::Prepared& sent = written->prepared;
    // With nothing ready, send returns success without calling the callback, so no file exists and
    // the message must say so.
    QString text = sent.ready.isEmpty() ? QStringLiteral("No client was debited: no ACH file is written.")
                                        : AchSender::sentMessage(int(sent.ready.size()), sent.totalCents,
                                                                 QStringLiteral("into ") + shown);
    if (!sent.leftOut.isEmpty())
        text +=
            QStringLiteral("\n%1 chosen %2 left out (see the list).")
                .arg(sent.leftOut.size())
                .arg(sent.leftOut.size() == 1 ? QStringLiteral("client is") : QStringLiteral("clients are"));
    MessagePort::inform(this, text, kTitle, MessagePort::Icon::Information);
    // The clients just debited now count as sent before, so the numbers shown until now no longer
    // hold.
    refresh();
    return !sent.ready.isEmpty();
}
