/*
 * Supplies the column names of the client table as one shared list, built on the first call and
 * indexed by the Field values.
 */
#include "records/clientrecord.h"

const QStringList& ClientRecord::columnNames()
{
    // The order must match the Field enum, because columnName() uses the field's number as the
    // index: transit is 20 and must be the 21st name here.
    static const QStringList names = {
        QStringLiteral("address1"),  QStringLiteral("address2"),       QStringLiteral("address3"),
        QStringLiteral("address4"),  QStringLiteral("address5"),       QStringLiteral("bank1"),
        QStringLiteral("bank2"),     QStringLiteral("bank3"),          QStringLiteral("bank4"),
        QStringLiteral("bank5"),     QStringLiteral("branch"),         QStringLiteral("checknumber"),
        QStringLiteral("checkdate"), QStringLiteral("payee"),          QStringLiteral("amount"),
        QStringLiteral("longhand"),  QStringLiteral("memo1"),          QStringLiteral("memo2"),
        QStringLiteral("sig1"),      QStringLiteral("sig2"),           QStringLiteral("transit"),
        QStringLiteral("account"),   QStringLiteral("checkcoordname"),
    };
    return names;
}
