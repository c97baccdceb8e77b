#pragma once

#include "formats/checkformat.h"
#include "print/checkpage.h"
#include "print/checktexts.h"

#include <QLocale>

// Builds the page of one check from a check format and the texts of the main window's boxes: the 26
// elements in printing order, widget-free, so printer, preview, PDF and the command line share it.
class CheckPageBuilder
{
public:
    // The locale is the user's: checkno_x and checkno_y may use its decimal comma.
    static CheckPage build(const CheckFormat& format, const CheckTexts& texts,
                           const QLocale& locale = QLocale());

    // The MICR line: on-us, check number, on-us, blank, transit, transit number, transit, blank,
    // account number, on-us ("C" + number + "C A" + transit + "A " + account + "C"), texts trimmed and
    // kept to the characters the MICR font draws (BankNumbers::micrCharacters).
    static QString micrText(const QString& checknumber, const QString& transit, const QString& account);
};
