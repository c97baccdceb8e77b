#pragma once

#include "register/printregister.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Void Check": names the check to be made void, takes the reason and says that voiding is never undone.
// Accepted through its "Make Void" button, or Enter once a reason is typed.
class VoidCheckDialog : public QDialog
{
    Q_OBJECT

public:
    VoidCheckDialog(const PrintRegister::Entry& entry, QWidget* parent = nullptr);

    QString reason() const;
    QLineEdit* reasonBox() const { return m_reason; }
    QPushButton* voidButton() const { return m_void; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* m_reason;
    QPushButton* m_void;
};
