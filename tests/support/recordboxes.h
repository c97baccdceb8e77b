#pragma once

#include "records/clientrecord.h"

#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

// The object name of a field's box in the main window ("txtFields_13" for the payee), as tests and
// accessibility tools find it.
inline QString recordBoxName(ClientRecord::Field field)
{
    return QStringLiteral("txtFields_%1").arg(int(field));
}
// The object name of the visible amount box.
inline const QString kAmountBoxName = QStringLiteral("txtamount");

// Types a record into the main window's boxes, found by the object names users' tools know them by:
// each field's box, except that the amount goes into the visible amount box (the amount field's own box
// stays hidden). The record's format name is left out, as the user cannot type it. Fails the running
// test when a box is missing.
inline void fillRecordBoxes(QWidget* window, const ClientRecord& record)
{
    for (const ClientRecord::Field field : ClientRecord::kAllFields) {
        if (field == ClientRecord::checkcoordname)
            continue;
        const QString name = field == ClientRecord::amount ? kAmountBoxName : recordBoxName(field);
        auto* box = window->findChild<QLineEdit*>(name);
        QVERIFY2(box, qPrintable(name));
        box->setText(record[field]);
    }
}
