#include "deposit/depositsender.h"

#include "common/money.h"
#include "common/printsystem.h"
#include "print/checkoutput.h"
#include "records/defaultpayee.h"
#include "store/clientstore.h"
#include "store/printinglock.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

DepositSender::DepositSender(ClientStore& store, Settings settings)
    : m_store(store), m_settings(std::move(settings))
{
}

QString DepositSender::sentMessage(const DepositList& list, const QString& placeText)
{
    // The three texts go in through one arg() call, which fills them in a single pass, so a file
    // name containing something like %3 is not taken for a placeholder. The verb follows the start
    // of placeText: "into ..." gives "saved", anything else "printed".
    return QStringLiteral("Deposit list %1 (%2) was %3 %4; its checks are marked deposited.")
        .arg(list.heading().number)
        .arg(DepositList::countAndTotal(list.count(), list.totalCents()),
             placeText.startsWith(QLatin1String("into")) ? QStringLiteral("saved")
                                                         : QStringLiteral("printed"),
             placeText);
}

QString DepositSender::notPrintedMessage(int number, const QString& placeText, int jobId,
                                         const PrintSystem::JobStatus& job)
{
    QString what;
    switch (job.state) {
    case PrintSystem::JobStatus::State::Aborted:
        what = QStringLiteral("was aborted by the printer");
        break;
    case PrintSystem::JobStatus::State::Cancelled:
        what = QStringLiteral("was cancelled");
        break;
    case PrintSystem::JobStatus::State::Unknown:
        what = QStringLiteral("is no longer known to the print system");
        break;
    case PrintSystem::JobStatus::State::Waiting:
    case PrintSystem::JobStatus::State::Completed:
        what = QStringLiteral("has not been printed yet");
        break;
    }
    if (!job.reason.isEmpty())
        what += QStringLiteral(" (%1)").arg(job.reason);
    return QStringLiteral("Deposit list %1 was sent %2 as job %3, but the job %4: its checks are not marked "
                          "deposited. Make the list again once the printer prints.")
        .arg(number)
        .arg(placeText)
        .arg(jobId)
        .arg(what);
}

QString DepositSender::nothingToDepositMessage()
{
    return QStringLiteral("There are no checks to deposit: every check in the print register is deposited "
                          "or void.");
}

QString DepositSender::leftOutText(const QList<LeftOut>& leftOut)
{
    QStringList lines;
    for (const LeftOut& left : leftOut)
        lines.append(left.reason);
    return QStringLiteral("These checks were deposited or voided by another program meanwhile and are left "
                          "out:\n") +
           lines.join(u'\n');
}

// Without a payee from the file the merchant stays empty and the list can still be made. The date
// is only provisional for send(), which replaces it with the moment it records.
DepositList::Heading DepositSender::heading(int number) const
{
    DepositList::Heading heading;
    heading.merchant = DefaultPayee::read(m_settings.payToPath).value_or(QString());
    heading.date = QDate::currentDate();
    heading.number = number;
    return heading;
}

QString DepositSender::leftOutReason(const PrintRegister::Entry& entry) const
{
    const QString check = QStringLiteral("Check %1 of %2 for %3")
                              .arg(entry.checknumber, entry.client, Money::shownAmount(entry.amount));
    switch (entry.state()) {
    case PrintRegister::Entry::State::Void:
        return QStringLiteral("%1 was voided.").arg(check);
    case PrintRegister::Entry::State::Deposited:
        return QStringLiteral("%1 is on deposit list %2.").arg(check).arg(entry.depositNumber);
    case PrintRegister::Entry::State::Superseded:
        return QStringLiteral("%1 was printed again, as entry %2.").arg(check).arg(entry.supersededBy);
    case PrintRegister::Entry::State::Sent:
        return QStringLiteral("%1 has not come out of the printer yet (job %2).").arg(check).arg(entry.jobId);
    case PrintRegister::Entry::State::NotPrinted:
        return QStringLiteral("%1 was %2.").arg(check, entry.stateText());
    case PrintRegister::Entry::State::Printed:
        break;
    }
    return QStringLiteral("%1 cannot be deposited.").arg(check);
}

Status
DepositSender::markSettledChecks(const std::function<bool(const PrintRegister::SettlingStep& step)>& progress)
{
    PrintRegister printRegister(m_store);
    const Result<bool> there = printRegister.exists();
    if (!there)
        return failed(there.error());
    if (!there.value())
        return succeeded();
    if (const Status prepared = printRegister.prepare(); !prepared)
        return prepared;
    return printRegister.markSettledEntries(progress);
}

Status DepositSender::eachDepositable(const std::function<void(const PrintRegister::Entry& entry)>& take)
{
    PrintRegister::Filter filter;
    filter.toDeposit = true;
    const Status read = PrintRegister(m_store).eachEntry(filter, true, [&take](PrintRegister::Entry&& entry) {
        // A client debited through an ACH file has paid by that file: there is no check to take to the
        // bank.
        if (!PrintRegister::isAchDebit(entry))
            take(entry);
    });
    if (!read)
        return failed(QStringLiteral("The print register cannot be read: %1").arg(read.error()));
    return succeeded();
}

Result<QList<PrintRegister::Entry>> DepositSender::depositable()
{
    QList<PrintRegister::Entry> listed;
    if (const Status read = eachDepositable([&listed](const PrintRegister::Entry& entry) { listed.append(entry); });
        !read)
        return Result<QList<PrintRegister::Entry>>::failure(read.error());
    return Result<QList<PrintRegister::Entry>>::success(std::move(listed));
}

Result<DepositList> DepositSender::draft()
{
    const Result<int> number = PrintRegister(m_store).nextDepositNumber();
    if (!number)
        return Result<DepositList>::failure(
            QStringLiteral("The print register cannot be read: %1").arg(number.error()));
    DepositList::Heading heading = this->heading(number.value());
    heading.draft = true;
    DepositList list(heading, {});
    if (const Status read = eachDepositable([&list](const PrintRegister::Entry& entry) { list.append(entry); });
        !read)
        return Result<DepositList>::failure(read.error());
    return Result<DepositList>::success(std::move(list));
}

Result<DepositSender::Sent> DepositSender::send(const std::optional<QList<qint64>>& chosen,
                                                CheckOutput& output, const Hooks& hooks)
{
    using Done = Result<Sent>;
    Sent sent;
    sent.placeText = output.placeText();
    if (const std::optional<QString> refusal = output.refusal())
        return Done::failure(*refusal);
    // A file is chosen before the lock is taken: no other program waits while the user picks one.
    if (!output.choose()) {
        sent.gaveUp = true;
        return Done::success(std::move(sent));
    }
    sent.placeText = output.placeText();
    if (const std::optional<QString> refusal = output.refusal())
        return Done::failure(*refusal);

    // From the checks' states read here to their marks no other program sends or deposits from this
    // database.
    const Result<std::shared_ptr<void>> lock = PrintingLock::take(m_store, m_settings.lockWaitMs);
    if (!lock)
        return Done::failure(lock.error());
    // A register made before it kept the checks' identities gets them now, so that it is read a few
    // hundred entries at a time; where it cannot be written, it is read as it is and the marks say why.
    if (const Result<bool> there = PrintRegister(m_store).exists(); there && there.value())
        PrintRegister(m_store).prepare();
    const Result<int> number = PrintRegister(m_store).nextDepositNumber();
    if (!number)
        return Done::failure(QStringLiteral("The print register cannot be read: %1").arg(number.error()));
    const QDateTime at = QDateTime::currentDateTime();
    DepositList::Heading heading = this->heading(number.value());
    heading.date = at.date();
    DepositList list(heading, {});
    // Every depositable check, or those chosen that still are, in the order chosen.
    const QSet<qint64> wanted = chosen ? QSet<qint64>(chosen->cbegin(), chosen->cend()) : QSet<qint64>();
    QHash<qint64, PrintRegister::Entry> depositableChosen;
    const Status read = eachDepositable([&](const PrintRegister::Entry& entry) {
        if (!chosen)
            list.append(entry);
        else if (wanted.contains(entry.id))
            depositableChosen.insert(entry.id, entry);
    });
    if (!read)
        return Done::failure(read.error());
    if (chosen) {
        QList<qint64> gone;
        for (const qint64 id : *chosen) {
            if (const auto entry = depositableChosen.constFind(id); entry != depositableChosen.cend())
                list.append(entry.value());
            else
                gone.append(id);
        }
        if (!gone.isEmpty()) {
            // How each one left: its state now.
            const Result<QHash<qint64, PrintRegister::Entry>> byId = PrintRegister(m_store).entriesById(gone);
            if (!byId)
                return Done::failure(
                    QStringLiteral("The print register cannot be read: %1").arg(byId.error()));
            for (const qint64 id : gone) {
                if (const auto entry = byId->constFind(id); entry != byId->cend())
                    sent.leftOut.append({entry.value(), leftOutReason(entry.value())});
                else
                    sent.leftOut.append(
                        {{}, QStringLiteral("Entry %1 is no longer in the print register.").arg(id)});
            }
        }
    }
    if (list.count() == 0)
        return Done::success(std::move(sent));

    // The list is sent only as it will be recorded: the user hears of the checks left out first.
    if (!sent.leftOut.isEmpty() && hooks.goOnWithout && !hooks.goOnWithout(sent.leftOut, list)) {
        sent.gaveUp = true;
        return Done::success(std::move(sent));
    }
    // The register must take the marks before the list is sent: its tables are made and written (and
    // taken back), so that a full disk or a foreign table sends nothing.
    if (const Status takes = PrintRegister(m_store).canRecordDeposit(list.ids(), at); !takes)
        return Done::failure(QStringLiteral("Nothing was sent: %1").arg(takes.error()));
    if (hooks.beforeSending) {
        if (const Status ready = hooks.beforeSending(list); !ready)
            return Done::failure(ready.error());
    }
    if (const Status delivered = output.send(list.pageSource(), hooks.progress); !delivered)
        return Done::failure(delivered.error());
    // A list on a printer is a deposit only once the printer has printed it.
    sent.jobId = output.jobId();
    if (sent.jobId > 0) {
        const PrintSystem::JobStatus job = PrintSystem::follow(sent.jobId, m_settings.jobWaitMs);
        if (job.state != PrintSystem::JobStatus::State::Completed)
            return Done::failure(notPrintedMessage(number.value(), sent.placeText, sent.jobId, job));
    }

    const Result<int> recorded = PrintRegister(m_store).recordDeposit(list.ids(), at, sent.jobId);
    if (!recorded) {
        return Done::failure(QStringLiteral("Deposit list %1 was sent %2, but its checks could not be marked "
                                            "deposited: %3")
                                 .arg(number.value())
                                 .arg(sent.placeText, recorded.error()));
    }
    // Every deposit takes the lock, so the number read under it is the one given; should a program
    // that does not take it have deposited meanwhile, the paper must be corrected.
    if (recorded.value() != number.value()) {
        return Done::failure(QStringLiteral("Deposit list %1 was sent %2, but its checks were marked "
                                            "deposited under number %3: write %3 on the list.")
                                 .arg(number.value())
                                 .arg(sent.placeText)
                                 .arg(recorded.value()));
    }
    sent.list = std::move(list);
    return Done::success(std::move(sent));
}
