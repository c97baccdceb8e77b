#include "ach/achfilewindow.h"

#include "common/clock.h"
#include "common/messageport.h"
#include "common/outputfile.h"
#include "print/savefilechooser.h"
#include "recordset/clientsearch.h"
#include "register/printregister.h"
#include "store/clientstore.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("ACH File");
constexpr int kMostFound = 100000;
} // namespace

AchFileWindow::AchFileWindow(ClientStore& store, AchSender::Settings settings, QWidget* parent)
    : QDialog(parent), m_store(store), m_settings(std::move(settings)),
      m_all(new QRadioButton(QStringLiteral("&All clients"))),
      m_range(new QRadioButton(QStringLiteral("&Records from"))),
      m_found(new QRadioButton(QStringLiteral("Clients &found by"))),
      m_notSent(new QRadioButton(QStringLiteral("Clients &not yet printed or debited"))),
      m_from(new QSpinBox), m_to(new QSpinBox), m_findText(new QLineEdit), m_sec(new QComboBox),
      m_paymentType(new QComboBox), m_effective(new QDateEdit), m_summary(new QLabel),
      m_leftOut(new QListWidget), m_save(new QPushButton(QStringLiteral("&Save ACH File...")))
{
    setObjectName(QStringLiteral("AchFileWindow"));
    setWindowTitle(kTitle);
    m_all->setObjectName(QStringLiteral("ChooseAll"));
    m_range->setObjectName(QStringLiteral("ChooseRange"));
    m_found->setObjectName(QStringLiteral("ChooseFound"));
    m_notSent->setObjectName(QStringLiteral("ChooseNotSent"));
    m_from->setObjectName(QStringLiteral("RangeFrom"));
    m_to->setObjectName(QStringLiteral("RangeTo"));
    m_findText->setObjectName(QStringLiteral("AchFindText"));
    m_findText->setAccessibleName(QStringLiteral("Find clients"));
    m_findText->setPlaceholderText(QStringLiteral("name, address, check, transit or account number"));
    m_sec->setObjectName(QStringLiteral("SecBox"));
    m_paymentType->setObjectName(QStringLiteral("PaymentTypeBox"));
    m_effective->setObjectName(QStringLiteral("EffectiveDateBox"));
    m_summary->setObjectName(QStringLiteral("AchSummary"));
    m_leftOut->setObjectName(QStringLiteral("AchLeftOut"));
    m_save->setObjectName(QStringLiteral("SaveAchFile"));

    if (const Result<QList<qint64>> keys = m_store.keys())
        m_keys = keys.value();
    else
        m_problem = keys.error();
    const int count = std::max(1, int(m_keys.size()));
    m_from->setRange(1, count);
    m_to->setRange(1, count);
    m_to->setValue(count);

    auto* choice = new QGroupBox(QStringLiteral("Clients"));
    auto* grid = new QGridLayout(choice);
    grid->addWidget(m_all, 0, 0, 1, 4);
    grid->addWidget(m_range, 1, 0);
    grid->addWidget(m_from, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("to")), 1, 2);
    grid->addWidget(m_to, 1, 3);
    grid->addWidget(m_found, 2, 0);
    grid->addWidget(m_findText, 2, 1, 1, 3);
    grid->addWidget(m_notSent, 3, 0, 1, 4);
    auto* group = new QButtonGroup(this);
    for (QRadioButton* button : {m_all, m_range, m_found, m_notSent})
        group->addButton(button);
    m_notSent->setChecked(true);

    m_sec->addItem(QStringLiteral("TEL: authorized by telephone"), QStringLiteral("TEL"));
    m_sec->addItem(QStringLiteral("WEB: authorized on the internet"), QStringLiteral("WEB"));
    m_sec->addItem(QStringLiteral("PPD: authorized in writing"), QStringLiteral("PPD"));
    m_paymentType->addItem(QStringLiteral("Single payment"));
    m_paymentType->addItem(QStringLiteral("Recurring payments"));
    const QDate today = Clock::today();
    m_effective->setCalendarPopup(true);
    m_effective->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_effective->setMinimumDate(today);
    m_effective->setDate(AchSender::nextBankingDay(today));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Authori&zation (SEC code):"), m_sec);
    form->addRow(QStringLiteral("&Payment type:"), m_paymentType);
    form->addRow(QStringLiteral("&Effective date:"), m_effective);

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(m_save, QDialogButtonBox::AcceptRole);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("CloseAchFile"));
    connect(m_save, &QPushButton::clicked, this, [this] { saveFile(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(choice);
    layout->addLayout(form);
    layout->addWidget(m_summary);
    layout->addWidget(new QLabel(QStringLiteral("Left out:")));
    layout->addWidget(m_leftOut);
    layout->addWidget(buttons);

    connect(group, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
        if (on)
            refresh();
    });
    connect(m_from, &QSpinBox::valueChanged, this, [this] { refresh(); });
    connect(m_to, &QSpinBox::valueChanged, this, [this] { refresh(); });
    connect(m_findText, &QLineEdit::textChanged, this, [this] {
        if (m_found->isChecked())
            refresh();
    });
    connect(m_sec, &QComboBox::currentIndexChanged, this,
            [this] { m_paymentType->setEnabled(m_sec->currentData().toString() != u"PPD"); });
    setMinimumWidth(640);
    refresh();
}

AchFileWindow::Choice AchFileWindow::currentChoice() const
{
    if (m_all->isChecked())
        return Choice::All;
    if (m_range->isChecked())
        return Choice::Range;
    if (m_found->isChecked())
        return Choice::Found;
    return Choice::NotYetSent;
}

void AchFileWindow::choose(Choice choice)
{
    QRadioButton* button = choice == Choice::All     ? m_all
                           : choice == Choice::Range ? m_range
                           : choice == Choice::Found ? m_found
                                                     : m_notSent;
    button->setChecked(true);
    refresh();
}

void AchFileWindow::setRange(int from, int to)
{
    m_from->setValue(from);
    m_to->setValue(to);
}

void AchFileWindow::setFindText(const QString& text)
{
    m_findText->setText(text);
}

QList<AchSender::Client> AchFileWindow::chosenClients()
{
    QList<int> numbers;
    const int count = int(m_keys.size());
    switch (currentChoice()) {
    case Choice::All:
    case Choice::NotYetSent:
        for (int n = 1; n <= count; ++n)
            numbers.append(n);
        break;
    case Choice::Range:
        for (int n = m_from->value(); n <= std::min(count, m_to->value()); ++n)
            numbers.append(n);
        break;
    case Choice::Found:
        if (const Result<QList<int>> found =
                ClientSearch(m_store).foundNumbers(m_keys, m_findText->text(), kMostFound))
            numbers = found.value();
        break;
    }
    QList<AchSender::Client> clients;
    clients.reserve(numbers.size());
    for (const int n : numbers)
        clients.append({n, m_keys.at(n - 1)});
    return clients;
}

AchSender::Choice AchFileWindow::senderChoice(bool reprint) const
{
    AchSender::Choice choice;
    choice.sec = NachaFile::secFromText(m_sec->currentData().toString()).value_or(NachaFile::Sec::Web);
    choice.paymentType = m_paymentType->currentIndex() == 1 ? NachaFile::PaymentType::Recurring
                                                            : NachaFile::PaymentType::Single;
    choice.effective = m_effective->date();
    choice.reprint = reprint;
    choice.notSentOnly = currentChoice() == Choice::NotYetSent;
    return choice;
}

void AchFileWindow::refresh()
{
    m_leftOut->clear();
    if (!m_problem.isEmpty()) {
        m_summary->setText(m_problem);
        m_save->setEnabled(false);
        return;
    }
    const Result<AchSender::Prepared> prepared =
        AchSender(m_store, m_settings).prepare(chosenClients(), senderChoice(false));
    if (!prepared) {
        m_prepared = {};
        m_summary->setText(prepared.error());
        m_save->setEnabled(false);
        return;
    }
    m_prepared = prepared.value();
    m_summary->setText(AchSender::countAndTotal(int(m_prepared.ready.size()), m_prepared.totalCents));
    for (const AchSender::LeftOut& out : std::as_const(m_prepared.leftOut))
        m_leftOut->addItem(
            QStringLiteral("Record %1 (%2): %3").arg(out.client.number).arg(out.name, out.reason));
    bool anySentBefore = false;
    for (const AchSender::LeftOut& out : std::as_const(m_prepared.leftOut))
        anySentBefore = anySentBefore || out.why == AchSender::LeftOut::Why::SentBefore;
    m_save->setEnabled(!m_prepared.ready.isEmpty() || anySentBefore);
}

bool AchFileWindow::saveFile()
{
    const QDate today = Clock::today();
    if (const std::optional<QString> problem = AchSender::effectiveDateProblem(m_effective->date(), today)) {
        MessagePort::inform(this, *problem, kTitle, MessagePort::Icon::Exclamation);
        return false;
    }
    refresh();
    int sentBefore = 0;
    for (const AchSender::LeftOut& out : std::as_const(m_prepared.leftOut))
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
        if (!reprint && m_prepared.ready.isEmpty())
            return false;
    }
    const QString suggested =
        QDir(QDir::homePath())
            .filePath(QStringLiteral("ach-%1.txt").arg(today.toString(QStringLiteral("yyyyMMdd"))));
    const QString path = SaveFileChooser::choose(this, QStringLiteral("Save ACH File"), suggested,
                                                 QStringLiteral("ACH files (*.txt *.ach);;All files (*)"));
    if (path.isEmpty())
        return false;
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (const std::optional<QString> refused = OutputFile::refusal(path)) {
        MessagePort::inform(this, QStringLiteral("Cannot write %1: %2").arg(shown, *refused), kTitle,
                            MessagePort::Icon::Exclamation);
        return false;
    }
    const Result<AchSender::Written> written =
        AchSender(m_store, m_settings)
            .send(chosenClients(), senderChoice(reprint), PrintRegister::achFileDestination(shown),
                  [&path, &shown](const QByteArray& bytes) {
                      OutputFile out(path);
                      if (const Status opened = out.open(); !opened)
                          return failed(QStringLiteral("Cannot write %1: %2").arg(shown, opened.error()));
                      if (out.device().write(bytes) != bytes.size()) {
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
        refresh();
        return false;
    }
    const AchSender::Prepared& sent = written->prepared;
    QString text = sent.ready.isEmpty() ? QStringLiteral("No client was debited: no ACH file is written.")
                                        : AchSender::sentMessage(int(sent.ready.size()), sent.totalCents,
                                                                 QStringLiteral("into ") + shown);
    if (!sent.leftOut.isEmpty())
        text +=
            QStringLiteral("\n%1 chosen %2 left out (see the list).")
                .arg(sent.leftOut.size())
                .arg(sent.leftOut.size() == 1 ? QStringLiteral("client is") : QStringLiteral("clients are"));
    MessagePort::inform(this, text, kTitle, MessagePort::Icon::Information);
    refresh();
    return !sent.ready.isEmpty();
}
