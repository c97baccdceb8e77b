#pragma once

#include "records/clientrecord.h"

#include <QString>

// The texts of a client record that a printed check shows, as the record holds them (for the main
// window, as its boxes show them, unsaved edits included). The page builder trims each one; nothing
// else is changed.
struct CheckTexts
{
    QString address[5]; // the account lines, top to bottom
    QString bank[5];    // the bank lines, top to bottom
    QString branch;
    QString checknumber;
    QString checkdate;
    QString payee;
    QString amount; // the amount as the amount box shows it
    QString longhand;
    QString memo1;
    QString memo2;
    QString sig1;
    QString sig2;
    QString transit;
    QString account;

    // A record's texts, each field as it stands; the amount field is taken as the amount to show.
    static CheckTexts fromRecord(const ClientRecord& record);
    // Texts standing in for a client's boxes, where a check is shown without a client.
    static CheckTexts sample();
};
