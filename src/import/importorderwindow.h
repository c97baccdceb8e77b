#pragma once

#include "import/importedorder.h"
#include "import/orderfilereader.h"
#include "import/orderimport.h"
#include "import/ordersave.h"

#include <array>
#include <functional>
#include <QDialog>

class QButtonGroup;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QPushButton;
class QRadioButton;
class QTreeView;

// The import window: the user picks a saved order e-mail with the drive, folder and file lists, reads it
// into the 17 boxes with Import Now, reviews the values, and saves them as a new client with Save
// Import. It is made afresh for every opening.
class ImportOrderWindow : public QDialog
{
    Q_OBJECT

public:
    // What the window needs from the rest of the program.
    struct Services
    {
        // Is a client with this first address line (trimmed, lower-cased) already stored?
        OrderFileReader::KnownClientCheck isKnownClient;
        // Stores the order as a new client record (OrderSave::storeClient, in the main window's client
        // database), makes it the current record of the main window and sets the status text. False
        // when it could not be stored; the main window has shown the database's error.
        std::function<bool(const ImportedOrder& order)> saveOrder;
        // Begins one write around a mailbox's orders, as the import command stores them (see
        // OrderImport::Services::beginWrite); empty: each order is a write of its own.
        OrderImport::WriteBeginner beginWrite;
    };

    explicit ImportOrderWindow(Services services, QWidget* parent = nullptr);

    QLineEdit* box(ImportedOrder::Field field) const { return m_boxes[field]; }
    // The folder list's current folder.
    QString folder() const { return m_folder; }
    // Moves the folder list to a folder, as a user picking it there.
    void setFolder(const QString& path);
    // Where the window opens: the folder the last order was read from while the program runs, else the
    // data folder's "orders" folder, else the data folder itself.
    static QString startFolder();
    // A new start: the next window opens on the data folder's orders again.
    static void forgetLastFolder();

    // The readers run on the file the window names, into the window's boxes.
    void readPlainOrder();
    void readOutlook98Order();

    // The buttons Import Now, Save Import and Clear Fields.
    void importNow();
    void saveImport();
    void clearFields();

protected:
    // The folder list shows the current folder once the window is on screen and laid out.
    void showEvent(QShowEvent* event) override;

private:
    void keepFolderInView();
    QWidget* buildOrderFrame();
    QWidget* buildPathFrame();
    QWidget* buildFileFrame();
    QWidget* buildImportTypeFrame();
    QWidget* buildButtonFrame();
    void orderTabs();
    void fillDrives();
    void driveChanged(int index);
    void folderPicked(const QModelIndex& index);
    void fileClicked(const QModelIndex& index);
    QString filePath() const;
    ImportedOrder order() const;
    void showOrder(const ImportedOrder& order);
    void runReader(OrderImport::OpenedFile& file, bool outlook);
    // Import Now on an mbox mail folder: after a question, each message's order is saved or refused on
    // its own, and a report lists a line for each.
    void importMailbox(OrderImport::OpenedFile& file, const QString& shownName);
    void showMailboxReport(const QString& summary, const QStringList& lines);

    Services m_services;
    std::array<QLineEdit*, ImportedOrder::FieldCount> m_boxes{};
    QComboBox* m_drive = nullptr;
    QTreeView* m_dir = nullptr;
    QListView* m_file = nullptr;
    QFileSystemModel* m_dirModel = nullptr;
    QFileSystemModel* m_fileModel = nullptr;
    QLabel* m_fileNameLabel = nullptr;
    QButtonGroup* m_layoutChoice = nullptr;
    QString m_folder;
    QString m_driveRoot;
    bool m_folderListScrolledByUser = false;
};
