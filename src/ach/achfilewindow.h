#pragma once

#include "ach/achsender.h"
#include "recordset/choicecount.h"
#include "recordset/recordchoicebox.h"

#include <QDialog>

class ClientStore;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;

// "ACH File": the chosen clients' debits written as a NACHA file for the merchant's bank. The window
// chooses the clients as Print Checks does (all, a range of record numbers, the clients a find finds, or
// those the print register holds neither as printed nor as debited), the SEC code (how the customers
// authorized the debits), the payment type of TEL and WEB entries and the effective date; it shows how
// many debits that makes and their total, lists the clients left out with their reason, and saves the
// file where the user chooses. Clients printed or debited before are debited again only when the user
// says so. A large table is counted with the window answering, as Print Checks counts its checks: the
// summary says how far the count has got, and a new choice or Close stops it.
class AchFileWindow : public QDialog
{
    Q_OBJECT

public:
    // Not yet sent: clients neither printed nor debited yet.
    using Choice = RecordChoiceBox::Choice;

    AchFileWindow(ClientStore& store, AchSender::Settings settings, QWidget* parent = nullptr);

    void choose(Choice choice);
    void setRange(int from, int to);
    void setFindText(const QString& text);

    // What the choice comes to: its clients left out, the count and total of those ready (`ready` is
    // not kept: Save judges the chosen clients again and makes the file of them).
    const AchSender::Prepared& counted() const { return m_counted; }

    QComboBox* secBox() const { return m_sec; }
    QComboBox* paymentTypeBox() const { return m_paymentType; }
    QDateEdit* effectiveBox() const { return m_effective; }
    QLabel* summaryLabel() const { return m_summary; }
    QListWidget* leftOutList() const { return m_leftOut; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* closeButton() const { return m_close; }

    // Asks about clients sent before, then for the file's name, and writes it; the outcome is shown in
    // a message box. True when a file was written.
    bool saveFile();

protected:
    // Escape, the close box or Close while the choice is counted stop the count, and the window closes.
    void reject() override;

private:
    void refresh();
    void countChoice();
    Choice currentChoice() const;
    Result<QList<AchSender::Client>> chosenClients();
    AchSender::Choice senderChoice(bool reprint) const;

    ClientStore& m_store;
    AchSender::Settings m_settings;
    QString m_problem;
    int m_recordCount = 0;
    AchSender::Prepared m_counted;

    RecordChoiceBox* m_choice;
    QComboBox* m_sec;
    QComboBox* m_paymentType;
    QDateEdit* m_effective;
    QLabel* m_summary;
    QListWidget* m_leftOut;
    QPushButton* m_save;
    QPushButton* m_close = nullptr;
    ChoiceCount m_count;
};
