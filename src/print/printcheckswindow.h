#pragma once

#include "print/checksender.h"
#include "recordset/choicecount.h"
#include "recordset/recordchoicebox.h"

#include <QDialog>

class ClientStore;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class SendProgress;

// "Print Checks": many checks printed as one document. The window chooses the records (all, a range
// of record numbers, the clients a find finds, or those the print register does not list yet), says
// how many checks that makes and their total, lists the refused records with their reason, previews
// the checks and prints them on the printer chosen there, with a progress bar and Cancel. The checks go
// one to a sheet or up to three (stock with three checks a letter sheet), the first sheet beginning in
// the slot chosen, so that a partly used sheet is used up. A cancelled or failed document sends nothing,
// and the register records only the checks sent.
class PrintChecksWindow : public QDialog
{
    Q_OBJECT

public:
    // Not yet sent: the checks the print register does not list yet.
    using Choice = RecordChoiceBox::Choice;

    struct Services
    {
        ClientStore* store = nullptr;
        QString formatPath; // coordinates.dat
    };

    PrintChecksWindow(Services services, QWidget* parent = nullptr);

    // Chooses the records as the controls do; the summary and the refused list follow at once.
    void choose(Choice choice);
    void setRange(int from, int to);
    void setFindText(const QString& text);

    // The checks the choice makes now, composed, and those it leaves out.
    // What the choice comes to: the checks left out, the count and total of those ready (`ready` is not
    // kept), and the ready checks' record numbers.
    const CheckSender::Composed& composed() const { return m_composed; }
    const QList<int>& readyNumbers() const { return m_readyNumbers; }
    // Checks left out because the print register lists them as printed (not refusals).
    int printedBefore() const { return m_printedBefore; }
    int recordCount() const { return m_recordCount; }

    QComboBox* printerBox() const { return m_printer; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* previewButton() const { return m_preview; }
    QPushButton* cancelButton() const { return m_cancel; }
    QProgressBar* progressBar() const { return m_progress; }
    QLabel* summaryLabel() const { return m_summary; }
    QListWidget* refusedList() const { return m_refused; }
    QCheckBox* reprintBox() const { return m_reprint; }
    QSpinBox* perSheetBox() const { return m_perSheet; }
    QSpinBox* startAtBox() const { return m_startAt; }

    // Prints the checks on the printer chosen; the outcome is shown in a message box.
    void printChecks();
    void previewChecks();
    // Stops a printing run in progress: nothing of it is sent.
    void cancelPrinting();
    bool isPrinting() const;

signals:
    // After each page painted while printing (pages done, pages in all).
    void pagePrinted(int done, int total);

protected:
    void reject() override;

private:
    void refresh();
    void countChoice();
    Choice currentChoice() const;
    void setBusy(bool busy);
    Result<CheckSource> chosenChecks();
    // Sends the checks chosen now to the output, with the progress bar and Cancel.
    bool send(CheckOutput& output);
    CheckSender::Settings senderSettings() const;
    void perSheetChanged();

    Services m_services;
    int m_recordCount = 0;
    QString m_openError;
    CheckSender::Composed m_composed;
    QList<int> m_readyNumbers;
    int m_printedBefore = 0;

    RecordChoiceBox* m_choice;
    QCheckBox* m_reprint;
    QSpinBox* m_perSheet;
    QSpinBox* m_startAt;
    QLabel* m_summary;
    QListWidget* m_refused;
    QComboBox* m_printer;
    QProgressBar* m_progress;
    QPushButton* m_preview;
    QPushButton* m_print;
    QPushButton* m_cancel;
    QPushButton* m_close;
    SendProgress* m_sending;
    ChoiceCount m_count;
};
