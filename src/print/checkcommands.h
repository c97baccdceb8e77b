#pragma once

#include "common/result.h"
#include "print/checkpage.h"
#include "print/checktexts.h"
#include "print/printrecorder.h"

class QWidget;

// The Print Options commands beside Print Check, for the main window: each builds its page with the
// same builder and paints it with the same paint function as the printed check, and shows a failure in
// one message box. The program keeps running whatever fails.
class CheckCommands
{
public:
    // "Print Preview...": the check the boxes show, on the page the default printer would print.
    static void previewCheck(QWidget* parent, const CheckTexts& texts);
    // "Save Check as PDF...": asks for a file name, then writes the check as a one-page PDF. The hooks
    // are asked before the file name (a check printed before) and told of the file written.
    static void saveCheckAsPdf(QWidget* parent, const CheckTexts& texts, const PrintHooks& hooks = {});
    // "Print Order Form": the blank order form on one page of the printer and paper chosen in the print
    // dialog (the default printer first); cancelling the dialog prints nothing.
    static void printOrderForm(QWidget* parent);

    // The complete page of the check the boxes show, placed by record 1 of coordinates.dat; the
    // failure message is ready to be shown.
    static Result<CheckPage> checkPage(const CheckTexts& texts);
};
