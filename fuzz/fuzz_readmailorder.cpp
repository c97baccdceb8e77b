// Feeds arbitrary bytes as an order file to the import's reading of e-mail files (OrderMessages, the
// kind of file, each message decoded through GMime, then the plain reader on its text): no crash, no
// hang, no unbounded memory, and every message either gives text within the readers' limit or a
// refusal, and the reader's outcome always matches what happened to the order. The file's first bytes
// choose its form (an e-mail, an mbox, MMDF or Babyl mailbox, or text); the same bytes are also read as
// the one message file of a Maildir and of an MH folder, which give exactly one message.
#include "import/ordermessages.h"
#include "orderfuzzing.h"

namespace {

// Every message of the opened file, checked; how many there were.
int readMessages(OrderMessages& messages)
{
    using namespace OrderFuzzing;
    using Outcome = OrderFileReader::Report::Outcome;
    OrderMessages::Message message;
    int count = 0;
    while (messages.next(message)) {
        if (++count != message.number)
            std::abort();
        if (message.refusal) {
            if (message.refusal->isEmpty())
                std::abort();
            continue;
        }
        ImportedOrder order = filledOrder();
        const auto report = OrderFileReader::readPlainOrderText(message.text, order);
        if ((message.text.size() > OrderFileReader::kMaxFileSize) != (report.outcome == Outcome::TooLarge))
            std::abort();
        if (report.outcome == Outcome::Unreadable)
            std::abort();
        if ((report.outcome == Outcome::Read) == report.message.has_value())
            std::abort();
    }
    return count;
}

// The folders whose one message file holds the input: a Maildir (new/) and an MH folder.
const QStringList& messageFolders()
{
    static const QStringList folders = [] {
        const QString base = OrderFuzzing::orderFilePath() + QStringLiteral(".folders");
        const QString maildir = base + QStringLiteral("/maildir");
        const QString mh = base + QStringLiteral("/mh");
        for (const QString& path : {maildir + QStringLiteral("/new"), maildir + QStringLiteral("/cur"), mh})
            QDir().mkpath(path);
        return QStringList{maildir, mh};
    }();
    static const struct Remover
    {
        ~Remover() { QDir(OrderFuzzing::orderFilePath() + QStringLiteral(".folders")).removeRecursively(); }
    } remover;
    return folders;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace OrderFuzzing;
    writeOrderFile(data, size);

    OrderMessages messages;
    if (!messages.open(orderFilePath()))
        std::abort(); // a small regular file just written always opens
    const QByteArray start(reinterpret_cast<const char*>(data), qsizetype(std::min<size_t>(size, 64 * 1024)));
    if (messages.kind() != OrderMessages::kindOf(start))
        std::abort();
    const int count = readMessages(messages);
    if (messages.kind() == OrderMessages::Kind::Message && count != 1)
        std::abort();
    if (messages.kind() == OrderMessages::Kind::Text && count != 0)
        std::abort();

    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& folder : messageFolders()) {
        const QString file = folder.endsWith(QLatin1String("maildir"))
                                 ? folder + QStringLiteral("/new/1.fuzz")
                                 : folder + QStringLiteral("/1");
        QFile message(file);
        if (!message.open(QIODevice::WriteOnly) || message.write(bytes) != bytes.size())
            std::abort();
        message.close();
        OrderMessages inFolder;
        if (!inFolder.open(folder) || inFolder.kind() != OrderMessages::Kind::Mailbox)
            std::abort();
        if (readMessages(inFolder) != 1)
            std::abort();
    }
    return 0;
}
