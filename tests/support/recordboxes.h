#pragma once

#include "records/clientrecord.h"

#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

// Types a record into the main window's boxes, found by the object names users' tools know them by:
// each field's box, except that the amount goes into the visible amount box (the amount field's own box
// stays hidden). The record's format name is left out, as the user cannot type it. Fails the running
// test when a box is missing.
inline void fillRecordBoxes(QWidget* window, const ClientRecord& record)
{
    for (const ClientRecord::Field field : ClientRecord::kAllFields) {
        if (field == ClientRecord::checkcoordname)
            continue;
        const QString name = field == ClientRecord::amount ? QStringLiteral("txtamount")
                                                           : QStringLiteral("txtFields_%1").arg(int(field));
        auto* box = window->findChild<QLineEdit*>(name);
        QVERIFY2(box, qPrintable(name));
        box->setText(record[field]);
    }
}
