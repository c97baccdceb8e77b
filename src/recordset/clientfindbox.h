#pragma once

#include "common/result.h"
#include "recordset/clientsearch.h"

#include <functional>
#include <optional>
#include <QFrame>

class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;

// The find box over the main window: what is typed lists the matching clients at once (the best
// first), and Enter or a click on one makes that client current. Escape, or choosing a client, closes
// it.
class ClientFindBox : public QFrame
{
    Q_OBJECT

public:
    // The find itself, and the position (from 0) of a found client in the table's order.
    struct Services
    {
        std::function<Result<QList<ClientSearch::Found>>(const QString& typed)> find;
        std::function<int(qint64 key)> positionOf;
        // While the find's index is being filled: how much of the table it holds (0 to 100).
        std::function<std::optional<int>()> indexFillPercent;
    };

    ClientFindBox(Services services, QWidget* parent);

    // Shows the box over the top of its parent window, the typed text selected, ready for typing.
    void open();

    QLineEdit* textBox() const { return m_text; }
    QListWidget* list() const { return m_list; }
    QLabel* statusLabel() const { return m_status; }

signals:
    // The client with this key was chosen.
    void clientChosen(qint64 key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search();
    void showIndexFilling();
    void chooseRow(int row);
    void placeOverParent();

    Services m_services;
    QLineEdit* m_text;
    QListWidget* m_list;
    QLabel* m_status;
    QTimer* m_fillWatch;
    QString m_foundText; // the status line's count of the clients found
    bool m_filling = false;
};
