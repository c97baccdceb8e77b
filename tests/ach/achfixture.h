#pragma once

#include <QByteArray>

// The ach.txt of the tests: a merchant of a bank with routing number 091000019, with or without an
// offset account.
inline QByteArray sampleAchSettings(bool offset = false)
{
    return QByteArray("immediate destination: 091000019\n"
                      "destination name: First Bank\n"
                      "immediate origin: 1234567890\n"
                      "origin name: Sample Merchant\n"
                      "company name: Sample Merchant\n"
                      "company id: 1234567890\n"
                      "originating dfi: 09100001\n"
                      "entry description: PURCHASE\n") +
           (offset ? "offset account: 123456789\n" : "offset account:\n");
}
