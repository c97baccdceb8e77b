#pragma once

#include "deposit/depositsender.h"

#include <memory>
#include <QDialog>

class CheckOutput;
class ClientStore;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class RegisterEntryModel;
class SendProgress;
class SettledMarksFiller;

// "Deposit List": the checks printed, neither void nor deposited yet, each with a tick (all ticked at
// first), the count and total of the ticked ones, and the deposit list of the ticked checks printed on
// the printer chosen there or saved as PDF, with a progress bar and Cancel. Only a list sent whole marks
// its checks deposited (DepositSender); the window then lists the checks still to deposit.
class DepositListWindow : public QDialog
{
    Q_OBJECT

public:
    DepositListWindow(ClientStore& store, DepositSender::Settings settings, QWidget* parent = nullptr);
    ~DepositListWindow() override;

    // The depositable checks shown, in the order of the rows.
    const QList<PrintRegister::Entry>& checks() const;
    // The register entries of the ticked rows.
    QList<qint64> tickedIds() const;
    int tickedCount() const;
    qint64 tickedCents() const;

    QTableView* table() const { return m_table; }
    QLabel* summaryLabel() const { return m_summary; }
    QPushButton* selectAllButton() const { return m_selectAll; }
    QPushButton* selectNoneButton() const { return m_selectNone; }
    QComboBox* printerBox() const { return m_printer; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* savePdfButton() const { return m_savePdf; }
    QPushButton* cancelButton() const { return m_cancel; }
    QProgressBar* progressBar() const { return m_progress; }

    // Reads the depositable checks again, all ticked.
    void refresh();
    void setAllTicked(bool ticked);
    // Prints the list of the ticked checks on the printer chosen, or saves it as PDF into a file asked
    // for; the outcome is shown in a message box.
    void printList();
    void saveListAsPdf();
    // Stops a list being sent: nothing of it is sent or marked.
    void cancelSending();
    bool isSending() const;

signals:
    // After each page painted while sending (pages done, pages in all).
    void pagePainted(int done, int total);

protected:
    void reject() override;

private:
    void showSummary();
    void setBusy(bool busy);
    bool send(CheckOutput& output);

    ClientStore& m_store;
    DepositSender::Settings m_settings;
    RegisterEntryModel* m_checks;
    QString m_readError;

    QTableView* m_table;
    QLabel* m_summary;
    QPushButton* m_selectAll;
    QPushButton* m_selectNone;
    QComboBox* m_printer;
    QProgressBar* m_progress;
    QPushButton* m_print;
    QPushButton* m_savePdf;
    QPushButton* m_cancel;
    QPushButton* m_close;
    SendProgress* m_sending;
    // Fills the settled marks of a register made before them, while the window is open.
    std::unique_ptr<SettledMarksFiller> m_settledMarks;
};
