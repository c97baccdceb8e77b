#include "page/checktexts.h"

CheckTexts CheckTexts::fromRecord(const ClientRecord& record)
{
    CheckTexts texts;
    for (std::size_t line = 0; line < ClientRecord::kAddressLines.size(); ++line) {
        texts.address[line] = record[ClientRecord::kAddressLines[line]];
        texts.bank[line] = record[ClientRecord::kBankLines[line]];
    }
    texts.branch = record[ClientRecord::branch];
    texts.checknumber = record[ClientRecord::checknumber];
    texts.checkdate = record[ClientRecord::checkdate];
    texts.payee = record[ClientRecord::payee];
    texts.amount = record[ClientRecord::amount];
    texts.longhand = record[ClientRecord::longhand];
    texts.memo1 = record[ClientRecord::memo1];
    texts.memo2 = record[ClientRecord::memo2];
    texts.sig1 = record[ClientRecord::sig1];
    texts.sig2 = record[ClientRecord::sig2];
    texts.transit = record[ClientRecord::transit];
    texts.account = record[ClientRecord::account];
    return texts;
}

CheckTexts CheckTexts::sample()
{
    CheckTexts texts;
    texts.address[0] = QStringLiteral("Sample Client Ltd.");
    texts.address[1] = QStringLiteral("100 Main Street");
    texts.address[2] = QStringLiteral("Springfield, ST 12345");
    texts.address[3] = QStringLiteral("(555) 555-0100");
    texts.bank[0] = QStringLiteral("First Sample Bank");
    texts.bank[1] = QStringLiteral("1 Bank Plaza");
    texts.bank[2] = QStringLiteral("Springfield, ST 12345");
    texts.branch = QStringLiteral("12-345/678");
    texts.checknumber = QStringLiteral("1001");
    texts.checkdate = QStringLiteral("01/02/2025");
    texts.payee = QStringLiteral("Sample Payee Inc.");
    texts.amount = QStringLiteral("$123.45");
    texts.longhand = QStringLiteral("One Hundred Twenty  Three and 45/100");
    texts.memo1 = QStringLiteral("Memo line 1");
    texts.memo2 = QStringLiteral("Memo line 2");
    texts.sig1 = QStringLiteral("Authorized signature");
    texts.sig2 = QStringLiteral("Second signature");
    texts.transit = QStringLiteral("123456789");
    texts.account = QStringLiteral("123456");
    return texts;
}
