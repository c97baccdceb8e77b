// Feeds arbitrary bytes as an order file to OrderFileReader::readOutlook98Order: no crash, no hang, no
// unbounded memory, and the outcome always matches what happened to the order.
#include "orderfuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace OrderFuzzing;
    writeOrderFile(data, size);
    ImportedOrder order = filledOrder();
    const auto report = OrderFileReader::readOutlook98Order(orderFilePath(), order, [](const QString& name) {
        return Result<bool>::success(name == QStringLiteral("a. client"));
    });
    checkOutcome(size, report, order);
    // A known client empties every value.
    if (report.outcome == OrderFileReader::Report::Outcome::Duplicate && !(order == ImportedOrder()))
        std::abort();
    return 0;
}
