#pragma once

#include "formats/checkformat.h"
#include "page/checkpage.h"
#include "page/checktexts.h"
#include "page/draftoptions.h"

#include <array>
#include <optional>
#include <QLocale>

// Builds the page of one check from a check format, the draft options and the texts of the main
// window's boxes: the 26 elements in printing order, widget-free, so printer, preview, PDF and the
// command line share it.
class CheckPageBuilder
{
public:
    // The format's positions are read once here, for as many checks as are built with it. The locale is
    // the user's: checkno_x and checkno_y may use its decimal comma.
    explicit CheckPageBuilder(const CheckFormat& format, const QLocale& locale = QLocale(),
                              const DraftOptions& options = {});
    CheckPage build(const CheckTexts& texts) const;

    static CheckPage build(const CheckFormat& format, const CheckTexts& texts,
                           const QLocale& locale = QLocale(), const DraftOptions& options = {})
    {
        return CheckPageBuilder(format, locale, options).build(texts);
    }

    // The MICR line's fields keep their positions: the transit field lies where transit_x puts it for
    // a check number of the options' length, and the line starts one character further left for every
    // further character of the check number. So many check number characters fit before the line
    // leaves the auxiliary on-us field or the check's left edge.
    int longestCheckNumber() const { return m_longestCheckNumber; }
    // Where the MICR line of a check number of so many characters starts.
    float micrLineX(int checkNumberCharacters) const;

    // The MICR line: on-us, check number, on-us, blank, transit, transit number, transit, blank,
    // account number, on-us ("C" + number + "C A" + transit + "A " + account + "C"), texts trimmed and
    // kept to the characters the MICR font draws (BankNumbers::micrCharacters). An external
    // processing code takes the blank before the transit field (position 44).
    static QString micrText(const QString& checknumber, const QString& transit, const QString& account,
                            const QString& epc = {});

private:
    float at(CheckFormat::Field field) const { return m_at[field]; }

    std::array<float, CheckFormat::FieldCount> m_at{};
    float m_checknoX = 0;
    float m_checknoY = 0;
    std::optional<PrintFailure> m_checkNumberFailure; // the check number's position is no number
    float m_dollarsY = 0;
    DraftOptions m_options;
    int m_longestCheckNumber = 0;
};
