#pragma once

#include "records/clientrecord.h"

class CheckOutput;
class ClientStore;
class QWidget;

// What the Print Options menu of the main window does with the check its boxes show (unsaved edits included):
// each sends it through the one sending path, which asks its questions in message boxes, keeps the
// print register and shows a failure in one message box. The program keeps running whatever fails.
// The amount box was checked first, as leaving it checks it. Each command answers what it printed, in
// the sending path's words ("Printed 1 check on the printer "CheckPDF"."), for the main window's
// status bar; empty when nothing was printed.
class CheckActions
{
public:
    // "Print Check": one page on the default printer.
    static QString printCheck(QWidget* parent, ClientStore* store, const ClientRecord& boxes);
    // "Print Preview...": the check on the page the default printer would print; the preview's own
    // Print sends it through the same path to the printer chosen there.
    static QString previewCheck(QWidget* parent, ClientStore* store, const ClientRecord& boxes);
    // "Save Check as PDF...": asks for a file name once the questions are answered, then writes the
    // check as a one-page PDF.
    static QString saveCheckAsPdf(QWidget* parent, ClientStore* store, const ClientRecord& boxes);
    // "Print Order Form": the blank order form on one page of the printer and paper chosen in the print
    // dialog (the default printer first); cancelling the dialog prints nothing.
    static void printOrderForm(QWidget* parent);

    // Sends the boxes' check to the output: what was printed, as above; empty when nothing was sent.
    static QString sendCheck(QWidget* parent, ClientStore* store, const ClientRecord& boxes,
                             CheckOutput& output);
};
