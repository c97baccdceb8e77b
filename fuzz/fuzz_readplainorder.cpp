// Feeds arbitrary bytes as an order file to OrderFileReader::readPlainOrder: no crash, no hang, no
// unbounded memory, and the outcome always matches what happened to the order.
#include "orderfuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace OrderFuzzing;
    writeOrderFile(data, size);
    ImportedOrder order = filledOrder();
    const auto report = OrderFileReader::readPlainOrder(orderFilePath(), order);
    checkOutcome(size, report, order);
    return 0;
}
