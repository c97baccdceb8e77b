#pragma once

#include "common/result.h"
#include "import/importedorder.h"
#include "import/orderfilereader.h"
#include "import/ordermessages.h"
#include "import/ordersave.h"
#include "store/storetransaction.h"

#include <functional>
#include <memory>
#include <QString>
#include <QStringList>

// Importing the orders of one file, whatever kind it is: a text file, an e-mail message (.eml) or an
// mbox mail folder (OrderMessages tells them apart by content). The import window and the import
// command both go through here; they only show what comes back.
namespace OrderImport {
// One order file, opened once: its kind is known at once, and its orders are read from that opening.
struct OpenedFile
{
    explicit OpenedFile(const QString& filePath) : path(filePath), opened(messages.open(filePath)) {}
    // Whether the file is a mail folder (mbox, MMDF, Babyl, Maildir, MH), whose messages are saved one by one
    // (false also when it cannot be read: reading it then names the reason).
    bool isMailbox() const { return messages.kind() == OrderMessages::Kind::Mailbox; }

    QString path;
    OrderMessages messages;
    Status opened; // why an e-mail file is not read, when it is not
};

// Reads the one order of a text file or an e-mail message into the order, with the plain or the
// Outlook 98 reader, exactly as the reader reads a text file. A mailbox gives its first message.
OrderFileReader::Report readOrder(OpenedFile& file, bool outlook, ImportedOrder& order,
                                  const OrderFileReader::KnownClientCheck& isKnownClient);
OrderFileReader::Report readOrder(const QString& path, bool outlook, ImportedOrder& order,
                                  const OrderFileReader::KnownClientCheck& isKnownClient);

// Begins one write of the store around many orders.
using WriteBeginner = std::function<std::unique_ptr<StoreTransaction>()>;

struct Services
{
    OrderFileReader::KnownClientCheck isKnownClient;
    // Stores the order, which holds every required value, as a new client record
    // (OrderSave::storeClient); a failure carries the reason.
    std::function<Status(const ImportedOrder& order)> saveOrder;
    // Begins one write around the orders of a mailbox: each order's own write is then a savepoint in
    // it, saved or refused on its own, and the orders last when it commits. Empty: every order is a
    // write of its own, as does a write that cannot begin (none, or one that is not open).
    WriteBeginner beginWrite;
};

// What the import command imports with: orders stored into the store by OrderSave::storeClient under
// the data folder's settings read now, a mailbox's orders through few writes, and the duplicate check
// asking the store.
Services storingInto(ClientStore& store);

// A mailbox's orders go into the store in writes of this many messages; their outcomes are told when
// the write has committed, so that "saved" is only said of what is stored.
constexpr int kMessagesPerWrite = 2000;

// What became of one order: of the file, or of one message of a mailbox.
struct Outcome
{
    int message = 0; // the message's number in a mailbox; 0 for a text file or an .eml
    QString subject; // the message's subject, when it has one
    bool saved = false;
    QString text;                   // the saved message, or why the order was refused
    QStringList bankNumberProblems; // numbers of a saved order that a bank's reader would refuse
    ImportedOrder order;            // the saved order's values; empty when it was refused
};

// Reads each order of the file, checks it as Save Import does, and saves it as a new client
// record: one order for a text file or an e-mail, one per message for a mailbox, each saved or
// refused on its own. Each outcome is told as soon as it is known; with a write around a mailbox's
// orders, when that write has committed. A write that fails to commit takes back only its own
// messages, which are then told as not saved, with the database's reason. True when every order was
// saved.
bool importFile(OpenedFile& file, bool outlook, const Services& services,
                const std::function<void(const Outcome&)>& told);
bool importFile(const QString& path, bool outlook, const Services& services,
                const std::function<void(const Outcome&)>& told);

// "orders.mbox, message 2 (Order 1043)": how an outcome names where its order came from.
QString source(const QString& path, const Outcome& outcome);
} // namespace OrderImport
