#pragma once

#include "page/checkpage.h"
#include "page/checkpainter.h"

#include <optional>
#include <QList>
#include <QString>

// How checks are laid on sheets of check stock that hold one, two or three checks one below the other
// (laser stock: three checks on a letter sheet). A sheet's slot 1 is the check format's own place; slot
// 2 lies one check height lower, slot 3 two. The first sheet may be one partly used already: its first
// check then takes slot `startAt`, and every later sheet begins in slot 1. The check height belongs to
// the stock in a printer and is kept with that printer's alignment.
struct SheetLayout
{
    static constexpr int kMostPerSheet = 3;
    // A check's height in hundredths of an inch: a standard business check is 3.50 in; the highest is
    // the check of stock with three checks a letter sheet, a third of 11 in (3.667 in) written to the
    // hundredth. Three such checks measure 11 in; three of 3.67 in would reach 11.01 in, but a height is
    // written in hundredths, and 3.67 in places the third check 0.007 in from where it lies (3.66 in would
    // place it 0.013 in away).
    static constexpr int kDefaultCheckHeight = 350;
    static constexpr int kLeastCheckHeight = 250;
    static constexpr int kMostCheckHeight = 367;

    int perSheet = 1;
    int startAt = 1;
    int checkHeightHundredths = kDefaultCheckHeight;

    double checkHeightInches() const { return checkHeightHundredths / 100.0; }
    // The slot (1 to perSheet) the check at `index` (from 0, in sending order) takes.
    int slotOf(int index) const;
    // How far a slot lies below slot 1, in inches.
    double slotOffsetInches(int slot) const { return (slot - 1) * checkHeightInches(); }
    // The number of sheets `checks` checks take.
    int sheetCount(int checks) const;
    // The checks' pages laid on sheets: each check's elements moved down by its slot's offset, the
    // checks of one sheet on one page. One check per sheet gives the pages as they are.
    QList<CheckPage> sheets(const QList<CheckPage>& checks) const;
    // The same, each sheet made of its checks' pages only when it is painted.
    PageSource sheets(const PageSource& checks) const;

    // What is wrong with a number of checks per sheet and the slot the first check takes; nothing when
    // they fit together.
    static std::optional<QString> problem(int perSheet, int startAt);

    // A check height in inches written with "." ("3.5", "3.67"), in hundredths; nothing when it is no
    // such number, has more than two decimals or lies outside 2.50 to 3.67 in.
    static std::optional<int> parseCheckHeight(const QString& text);
    // "3.50"
    static QString checkHeightText(int hundredths);
    // Why a check height is refused: "The check height 3.80 in lies outside 2.50 to 3.67 in: ...".
    static QString checkHeightRefusal(const QString& given);
    static bool checkHeightAllowed(int hundredths)
    {
        return hundredths >= kLeastCheckHeight && hundredths <= kMostCheckHeight;
    }
};
