#include "print/checktexts.h"

CheckTexts CheckTexts::fromRecord(const ClientRecord& record)
{
    CheckTexts texts;
    // One index walks four arrays, so kBankLines needs as many entries as kAddressLines, and
    // neither may outgrow the five places of address and bank.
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
