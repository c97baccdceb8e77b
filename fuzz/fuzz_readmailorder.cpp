// Feeds arbitrary bytes as an order file to the import's reading of e-mail files (OrderMessages, the
// kind of file, each message decoded through GMime, then the plain reader on its text): no crash, no
// hang, no unbounded memory, and every message either gives text within the readers' limit or a
// refusal, and the reader's outcome always matches what happened to the order.
#include "import/ordermessages.h"
#include "orderfuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace OrderFuzzing;
    using Outcome = OrderFileReader::Report::Outcome;
    writeOrderFile(data, size);

    OrderMessages messages;
    if (!messages.open(orderFilePath()))
        std::abort(); // a small regular file just written always opens
    const QByteArray start(reinterpret_cast<const char*>(data), qsizetype(std::min<size_t>(size, 64 * 1024)));
    if (messages.kind() != OrderMessages::kindOf(start))
        std::abort();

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
    if (messages.kind() == OrderMessages::Kind::Message && count != 1)
        std::abort();
    if (messages.kind() == OrderMessages::Kind::Text && count != 0)
        std::abort();
    return 0;
}
