/*
 * Turns an opened order file into an order, or into stored client records with one outcome per
 * order. Text files and single e-mails take one path: readOrder fetches the text, a layout reader
 * fills the order, and saveOrder checks and stores it. Mailboxes are walked message by message
 * through the same saveOrder, with the orders grouped under a shared write and their outcomes held
 * in a queue until that write has committed. The store is reached only through the functions in
 * Services, which storingInto binds to a ClientStore.
 */
#include "import/orderimport.h"

#include "records/banknumbers.h"
#include "store/clientstore.h"

#include <QDir>

namespace {

using Report = OrderFileReader::Report;

// Uses the same outcome as an unreadable file, under an e-mail title. The message must be set,
// because saveOrder recognises a refusal by the message and not by the outcome value.
Report refusal(const QString& text)
{
    Report report;
    report.outcome = Report::Outcome::Unreadable;
    report.message = MessagePort::Message{text, QStringLiteral("E-mail could not be read"),
                                          MessagePort::Icon::Stop, MessagePort::Buttons::Ok};
    return report;
}

Report readBytes(const QByteArray& text, bool outlook, ImportedOrder& order,
                 const OrderFileReader::KnownClientCheck& isKnownClient)
{
    return outlook ? OrderFileReader::readOutlook98OrderText(text, order, isKnownClient)
                   : OrderFileReader::readPlainOrderText(text, order);
}

// A text file's order, from the text read when the file was opened.
Report readTextFile(const OrderMessages& messages, bool outlook, ImportedOrder& order,
                    const OrderFileReader::KnownClientCheck& isKnownClient)
{
    // A text file that could not be opened or read still counts as opened; its error waits in
    // text() and surfaces here.
    if (!messages.text())
        return OrderFileReader::unreadable(messages.text().error());
    return readBytes(messages.text().value(), outlook, order, isKnownClient);
}

// Reads, checks and saves one order read by `read`; the outcome's text says what became of it.
OrderImport::Outcome saveOrder(const std::function<Report(ImportedOrder&)>& read,
                               const OrderImport::Services& services)
{
    OrderImport::Outcome outcome;
    ImportedOrder order;
    const Report report = read(order);
    // A normal read is the one outcome without a message, so this stops for a duplicate, a failed
    // check, missing data and an oversized or unreadable text alike, before anything is stored.
    if (report.message) {
        outcome.text = report.message->text;
        return outcome;
    }
    if (const auto missing = OrderSave::firstMissingValue(order)) {
        outcome.text = missing->message.text;
        return outcome;
    }
    if (const Status saved = services.saveOrder(order); !saved) {
        outcome.text = saved.error();
        return outcome;
    }
    outcome.saved = true;
    outcome.text = OrderSave::savedMessage().text;
    outcome.order = order;
    // The order is kept as read; numbers a bank's reader would refuse are named for correction.
    for (const BankNumbers::Problem& problem : BankNumbers::problems(
             order[ImportedOrder::transit], order[ImportedOrder::account], order[ImportedOrder::checkNumber]))
        outcome.bankNumberProblems.append(problem.reason);
    return outcome;
}

} // namespace

OrderFileReader::Report OrderImport::readOrder(OpenedFile& file, bool outlook, ImportedOrder& order,
                                               const OrderFileReader::KnownClientCheck& isKnownClient)
{
    if (!file.opened)
        return refusal(file.opened.error());
    if (file.messages.kind() == OrderMessages::Kind::Text)
        return readTextFile(file.messages, outlook, order, isKnownClient);
    // Taking the message moves the file on: a second call on the same opened e-mail finds no
    // message left, and on a mailbox it gets the following message.
    OrderMessages::Message message;
    if (!file.messages.next(message))
        return refusal(
            QStringLiteral("\"%1\" holds no e-mail message.").arg(QDir::toNativeSeparators(file.path)));
    if (message.refusal)
        return refusal(*message.refusal);
    return readBytes(message.text, outlook, order, isKnownClient);
}

OrderFileReader::Report OrderImport::readOrder(const QString& path, bool outlook, ImportedOrder& order,
                                               const OrderFileReader::KnownClientCheck& isKnownClient)
{
    OpenedFile file(path);
    return readOrder(file, outlook, order, isKnownClient);
}

bool OrderImport::importFile(OpenedFile& file, bool outlook, const Services& services,
                             const std::function<void(const Outcome&)>& told)
{
    if (!file.opened) {
        Outcome outcome;
        outcome.text = file.opened.error();
        told(outcome);
        return false;
    }
    // readOrder would take just one message from a mailbox, so mailboxes go on to the loop below.
    if (!file.isMailbox()) {
        const Outcome outcome = saveOrder(
            [&](ImportedOrder& order) { return readOrder(file, outlook, order, services.isKnownClient); },
            services);
        told(outcome);
        return outcome.saved;
    }

    bool allSaved = true;
    bool any = false;
    // The write around the messages read since the last commit, and their outcomes, told once it has
    // committed.
    std::unique_ptr<StoreTransaction> write;
    QList<Outcome> pending;
    // Commits first and tells afterwards, so a failed commit can still turn queued successes into
    // refusals.
    const auto tellPending = [&] {
        if (write && write->isOpen()) {
            if (const Status committed = write->commit(); !committed) {
                for (Outcome& outcome : pending) {
                    // A message refused earlier keeps its own reason; the commit failure changes
                    // only those that counted as saved.
                    if (!outcome.saved)
                        continue;
                    outcome.saved = false;
                    outcome.text = QStringLiteral("Not stored: the client database refused the write of "
                                                  "this and the messages around it: %1")
                                       .arg(committed.error());
                    outcome.bankNumberProblems.clear();
                    outcome.order.clear();
                }
            }
        }
        // With the write gone, the loop begins a new one for the next message.
        write.reset();
        for (const Outcome& outcome : pending) {
            allSaved = allSaved && outcome.saved;
            told(outcome);
        }
        pending.clear();
    };
    bool oneWriteForMany = bool(services.beginWrite);
    OrderMessages::Message message;
    while (file.messages.next(message)) {
        any = true;
        // A write that cannot begin (the store is locked) leaves each order to a write of its own,
        // which reports its own failure.
        if (oneWriteForMany && !write) {
            write = services.beginWrite();
            if (!write || !write->isOpen()) {
                write.reset();
                // Stays off for the rest of this file, so a store that refused once is not asked
                // again for each message.
                oneWriteForMany = false;
            }
        }
        Outcome outcome;
        if (message.refusal) {
            outcome.text = *message.refusal;
        } else {
            outcome = saveOrder(
                [&](ImportedOrder& order) {
                    return readBytes(message.text, outlook, order, services.isKnownClient);
                },
                services);
        }
        // Set after saveOrder, whose result replaces the whole outcome and would wipe the number
        // and subject.
        outcome.message = message.number;
        outcome.subject = message.subject;
        pending.append(outcome);
        // With a shared write, 4,500 messages are told after 2,000, after 4,000 and, by the call
        // behind the loop, after the last 500. Without one, each message is told at once.
        if (!write || pending.size() >= kMessagesPerWrite)
            tellPending();
    }
    // Commits and tells the last, partly filled group; it does nothing when the queue is empty and
    // no write is held.
    tellPending();
    if (!any) {
        Outcome outcome;
        outcome.text = QStringLiteral("The mailbox holds no message.");
        told(outcome);
        return false;
    }
    return allSaved;
}

bool OrderImport::importFile(const QString& path, bool outlook, const Services& services,
                             const std::function<void(const Outcome&)>& told)
{
    OpenedFile file(path);
    return importFile(file, outlook, services, told);
}

// The returned functions hold the store by reference, so it must outlive them.
OrderImport::Services OrderImport::storingInto(ClientStore& store)
{
    Services services;
    services.isKnownClient = [&store](const QString& name) { return store.hasClientWithFirstLine(name); };
    // The amount limit and the payee are read once for every order imported with these services.
    services.saveOrder = [&store, settings = OrderSave::StoreSettings::fromDataFolder()](
                             const ImportedOrder& order) -> Status {
        const Result<qint64> stored = OrderSave::storeClient(store, order, settings);
        return stored ? succeeded() : failed(stored.error());
    };
    services.beginWrite = [&store] { return std::make_unique<StoreTransaction>(store); };
    return services;
}

QString OrderImport::source(const QString& path, const Outcome& outcome)
{
    QString name = QDir::toNativeSeparators(path);
    // Mailbox messages are numbered from 1, so 0 marks a file that is itself the order and needs
    // only its path.
    if (outcome.message == 0)
        return name;
    name += QStringLiteral(", message %1").arg(outcome.message);
    if (!outcome.subject.isEmpty())
        name += QStringLiteral(" (%1)").arg(outcome.subject);
    return name;
}
