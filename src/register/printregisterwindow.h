#pragma once

#include "register/printregister.h"

#include <optional>
#include <QDialog>
#include <QList>

class ClientStore;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class RegisterEntryModel;

// "Print Register": every check printed or saved as PDF, newest first, with its state (printed, void,
// deposited), filtered by client, by the dates printed and by check number. A printed check chosen in
// the table can be made void.
class PrintRegisterWindow : public QDialog
{
    Q_OBJECT

public:
    PrintRegisterWindow(ClientStore& store, QWidget* parent = nullptr);

    QLineEdit* clientBox() const { return m_client; }
    QLineEdit* checkNumberBox() const { return m_checknumber; }
    QCheckBox* fromBox() const { return m_useFrom; }
    QCheckBox* toBox() const { return m_useTo; }
    QDateEdit* fromDate() const { return m_from; }
    QDateEdit* toDate() const { return m_to; }
    QTableView* table() const { return m_table; }
    QLabel* statusLabel() const { return m_status; }
    QPushButton* voidButton() const { return m_void; }

    // Lists the entries the filters choose now.
    void refresh();
    // Asks for the reason and makes the check chosen in the table void.
    void voidChosenCheck();

    // How long voiding waits for a deposit list or printing of another program to end.
    static constexpr int kLockWaitMs = 3000;

private:
    // The entry of the row chosen in the table; nothing when none is chosen.
    std::optional<PrintRegister::Entry> chosenEntry() const;
    void updateVoidButton();

    ClientStore& m_store;
    PrintRegister m_register;
    RegisterEntryModel* m_shown;
    QLineEdit* m_client;
    QLineEdit* m_checknumber;
    QCheckBox* m_useFrom;
    QDateEdit* m_from;
    QCheckBox* m_useTo;
    QDateEdit* m_to;
    QTableView* m_table;
    QLabel* m_status;
    QPushButton* m_void;
};
