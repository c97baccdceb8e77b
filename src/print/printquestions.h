#pragma once

#include "print/checkpage.h"
#include "print/checkprintjob.h"
#include "print/checktexts.h"

#include <QList>

class QWidget;

// The questions asked before paper is spent: a check whose transit, account or check number a bank's
// reader would refuse, and elements that would fall outside the check or outside the printable area of
// the printer. Each is one Yes/No message with No as the default; the user may print anyway.
class PrintQuestions
{
public:
    // True when the numbers are right, or the user chose to print anyway.
    static bool bankNumbersAccepted(QWidget* parent, const CheckTexts& texts);
    // True when every element lands on the check and the printable area of the destination (moved by
    // its offsets), or the user chose to print anyway. A destination that cannot be asked (no such
    // printer, an unreadable offsets file) asks nothing: printing reports it.
    static bool areaAccepted(QWidget* parent, const QList<CheckPage>& pages,
                             const CheckPrintJob::Destination& destination);
    // Both for the check the boxes show, placed by record 1 of coordinates.dat. A check format that
    // cannot be read asks nothing: printing reports it.
    static bool checkAccepted(QWidget* parent, const CheckTexts& texts,
                              const CheckPrintJob::Destination& destination);
};
