#pragma once

#include "register/printregister.h"

#include <QDialog>

class ClientStore;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableWidget;

// "Print Register": every check printed or saved as PDF, newest first, filtered by client, by the
// dates printed and by check number.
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
    QTableWidget* table() const { return m_table; }
    QLabel* statusLabel() const { return m_status; }

    // Lists the entries the filters choose now.
    void refresh();

private:
    PrintRegister m_register;
    QLineEdit* m_client;
    QLineEdit* m_checknumber;
    QCheckBox* m_useFrom;
    QDateEdit* m_from;
    QCheckBox* m_useTo;
    QDateEdit* m_to;
    QTableWidget* m_table;
    QLabel* m_status;
};
