#pragma once

#include <QString>

// The texts of the main window's boxes that a printed check shows, as the boxes hold them (unsaved
// edits included). The page builder trims each one; nothing else is changed.
struct CheckTexts
{
    QString address[5];  // txtFields(0) to txtFields(4)
    QString bank[5];     // txtFields(5) to txtFields(9)
    QString branch;      // txtFields(10)
    QString checknumber; // txtFields(11)
    QString checkdate;   // txtFields(12)
    QString payee;       // txtFields(13)
    QString amount;      // txtamount, the visible amount box
    QString longhand;    // txtFields(15)
    QString memo1;       // txtFields(16)
    QString memo2;       // txtFields(17)
    QString sig1;        // txtFields(18)
    QString sig2;        // txtFields(19)
    QString transit;     // txtFields(20)
    QString account;     // txtFields(21)
};
