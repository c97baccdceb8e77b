#include "import/importorderwindow.h"
#include "common/namedfont.h"
#include "common/twips.h"

#include "common/datafolder.h"
#include "common/messageport.h"
#include "common/text.h"
#include "import/orderimport.h"
#include "import/ordersave.h"
#include "records/banknumbermarker.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

using F = ImportedOrder::Field;

// The window measures 9390 by 6975 twips: 15 twips to a pixel at 96 dpi.
const QSize kWindowSize(twips(9390), twips(6975));

// The option buttons of optimport: 1 reads the plain layout, 0 the Outlook 98 layout.
constexpr int kNormalImport = 1;
constexpr int kOutlookImport = 0;

QFont windowFont()
{
    return NamedFont::verdana();
}

QFont boxFont()
{
    return NamedFont::windowDefault();
}

// Makes a bold caption tied to its box. The box must exist by now, which is why buildOrderFrame
// creates the boxes before it lays anything out.
QLabel* boxLabel(const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text);
    label->setFont(NamedFont::make(QStringLiteral("Verdana"), 8.25, true));
    label->setBuddy(buddy);
    return label;
}

} // namespace

// Builds the widgets from the outside in, then sizes the window, then fills the lists. At 96 dpi
// the written size is 626 by 465 pixels; width and height are enlarged separately, so contents
// needing 700 by 400 would give a window of 700 by 465.
ImportOrderWindow::ImportOrderWindow(Services services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_services(std::move(services))
{
    // The object name tests and accessibility tools know the window by.
    setObjectName(QStringLiteral("FrmImportEmail"));
    setWindowTitle(QStringLiteral("Importing Online Order"));
    setFont(windowFont());

    // A panel fills the window and holds the one frame that holds everything else.
    auto* panel = new QFrame;
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(buildOrderFrame());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);

    // The written size holds everything at the usual font; a bigger font or scale gets what the
    // contents need at the least, so that no label is cut.
    setFixedSize(kWindowSize.expandedTo(minimumSizeHint()));
    // Has to wait until the panel is inside the window: findChild searches only the window's
    // descendants, and setTabOrder needs both widgets in the same window.
    orderTabs();

    // The drives go in before the first folder, because setFolder looks up its drive in this list.
    // Filled afterwards, the list would show its first entry whatever drive the folder is on.
    fillDrives();
    setFolder(startFolder());
}

namespace {
// The folder the last order was read from, while the program runs.
QString& lastFolderUsed()
{
    // Belongs to no window, so that a newly made one can open where an earlier one read. It is
    // handed out by reference: importNow assigns to it and forgetLastFolder empties it.
    static QString folder;
    return folder;
}
} // namespace

QString ImportOrderWindow::startFolder()
{
    if (!lastFolderUsed().isEmpty() && QFileInfo(lastFolderUsed()).isDir())
        return lastFolderUsed();
    const QString data = DataFolder::path();
    if (!data.isEmpty()) {
        const QString orders = QDir(data).filePath(DataFile::orders);
        if (QFileInfo(orders).isDir())
            return orders;
        if (QFileInfo(data).isDir())
            return data;
    }
    return QDir::currentPath();
}

void ImportOrderWindow::forgetLastFolder()
{
    lastFolderUsed().clear();
}

// Lays the form out on a grid of four columns: row 0 holds the top line, rows 1 to 5 the address
// lines, rows 6 and 7 the numbers with product and total, and row 8 the file lists and buttons.
QWidget* ImportOrderWindow::buildOrderFrame()
{
    // A box's place in m_boxes is the value of its field, so the loop counter can be cast to a
    // field. This needs the fields to run from 0 to FieldCount - 1 without gaps; order() and
    // showOrder() rely on the same match.
    for (int f = 0; f < ImportedOrder::FieldCount; ++f) {
        auto* edit = new QLineEdit;
        edit->setObjectName(ImportedOrder::boxName(F(f)));
        edit->setFont(boxFont());
        // A screen reader names the box with the words of the label beside it.
        edit->setAccessibleName(ImportedOrder::label(F(f)));
        m_boxes[f] = edit;
    }
    // Transit and account numbers show in the bank's MICR characters, never emboldened.
    for (const F f : {F::transit, F::account})
        m_boxes[f]->setFont(NamedFont::make(QStringLiteral("MICR E13B"), 12));
    // A number that a bank's reader would refuse is marked as it is read or typed; it is saved as read.
    BankNumberMarker::watch(m_boxes[F::transit], BankNumbers::Kind::Transit);
    BankNumberMarker::watch(m_boxes[F::account], BankNumbers::Kind::Account);
    BankNumberMarker::watch(m_boxes[F::checkNumber], BankNumbers::Kind::CheckNumber);

    auto* frame = new QGroupBox(QStringLiteral("Imported Check Information"));
    auto* grid = new QGridLayout(frame);
    // The rows stand as close as on the written form (a box every 300 twips), so that the window keeps
    // its written size.
    grid->setVerticalSpacing(2);

    // This row has a layout of its own across all four columns, so its three boxes share the width
    // without following the columns below.
    auto* top = new QHBoxLayout;
    for (const F f : {F::branch, F::checkNumber, F::checkDate}) {
        top->addWidget(boxLabel(ImportedOrder::label(f), m_boxes[f]));
        top->addWidget(m_boxes[f], 1);
    }
    grid->addLayout(top, 0, 0, 1, 4);

    // The line number serves as the grid row too, which works because row 0 is already taken by
    // the top line.
    for (int line = 1; line <= 5; ++line) {
        const F client = ImportedOrder::clientLine(line);
        const F bank = ImportedOrder::bankLine(line);
        grid->addWidget(boxLabel(ImportedOrder::label(client), m_boxes[client]), line, 0);
        grid->addWidget(m_boxes[client], line, 1);
        grid->addWidget(boxLabel(ImportedOrder::label(bank), m_boxes[bank]), line, 2);
        grid->addWidget(m_boxes[bank], line, 3);
    }
    const std::pair<F, F> numberRows[] = {{F::transit, F::productName}, {F::account, F::total}};
    // Continues below the five address lines. After the two pairs row stands at 8, and the bottom
    // part is placed there; another pair in numberRows moves it down by itself.
    int row = 6;
    for (const auto& [left, right] : numberRows) {
        grid->addWidget(boxLabel(ImportedOrder::label(left), m_boxes[left]), row, 0);
        grid->addWidget(m_boxes[left], row, 1);
        grid->addWidget(boxLabel(ImportedOrder::label(right), m_boxes[right]), row, 2);
        grid->addWidget(m_boxes[right], row, 3, Qt::AlignLeft);
        ++row;
    }
    m_boxes[F::total]->setFixedWidth(78);
    // Columns 1 and 3, the boxes, share the spare width three parts to two, while the label
    // columns have no stretch.
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 2);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(buildPathFrame(), 1);
    bottom->addWidget(buildFileFrame(), 1);
    auto* right = new QVBoxLayout;
    right->addWidget(buildImportTypeFrame());
    right->addWidget(buildButtonFrame(), 1);
    bottom->addLayout(right);
    grid->addLayout(bottom, row, 0, 1, 4);
    grid->setRowStretch(row, 1);
    return frame;
}

// Tab walks the form as it reads: the top row, the client's lines, the bank's lines, the MICR numbers,
// the product and total, then the file lists, the import type and the buttons.
void ImportOrderWindow::orderTabs()
{
    // The list is collected first and chained afterwards, so changing the tab order means changing
    // only the sequence of these appends.
    QList<QWidget*> order;
    for (const F f : {F::branch, F::checkNumber, F::checkDate})
        order.append(m_boxes[f]);
    for (int line = 1; line <= 5; ++line)
        order.append(m_boxes[ImportedOrder::clientLine(line)]);
    for (int line = 1; line <= 5; ++line)
        order.append(m_boxes[ImportedOrder::bankLine(line)]);
    for (const F f : {F::transit, F::account, F::productName, F::total})
        order.append(m_boxes[f]);
    order << m_drive << m_dir << m_file << m_layoutChoice->button(kNormalImport)
          << m_layoutChoice->button(kOutlookImport);
    // These must match the object names given in buildButtonFrame. A name that finds no button
    // would put a null pointer into the list.
    for (const char* name : {"cmdimportemail", "cmdSaveImport", "CmdClearFields"})
        order.append(findChild<QPushButton*>(QString::fromLatin1(name)));
    // The pairs are linked from front to back, because setTabOrder moves the second widget to just
    // behind the first. A, B and then B, C gives A, B, C; the other way round, B would be moved
    // away from C again.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

QWidget* ImportOrderWindow::buildPathFrame()
{
    auto* frame = new QGroupBox(QStringLiteral("Select import file path"));
    frame->setFont(windowFont());
    auto* layout = new QVBoxLayout(frame);

    m_drive = new QComboBox;
    m_drive->setObjectName(QStringLiteral("Drive1"));
    m_drive->setAccessibleName(QStringLiteral("Drive"));
    layout->addWidget(m_drive);

    m_dirModel = new QFileSystemModel(this);
    m_dirModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_dirModel->setRootPath(QString());
    m_dir = new QTreeView;
    m_dir->setObjectName(QStringLiteral("Dir1"));
    m_dir->setAccessibleName(QStringLiteral("Folder"));
    m_dir->setModel(m_dirModel);
    m_dir->setHeaderHidden(true);
    for (int column = 1; column < m_dirModel->columnCount(); ++column)
        m_dir->hideColumn(column);
    layout->addWidget(m_dir, 1);

    // Folders are listed and sorted as they are read, moving the rows below them: the current folder is
    // kept in view until the user scrolls the list.
    const auto keepInViewSoon = [this] { QTimer::singleShot(0, this, &ImportOrderWindow::keepFolderInView); };
    connect(m_dirModel, &QFileSystemModel::directoryLoaded, this, keepInViewSoon);
    connect(m_dirModel, &QFileSystemModel::layoutChanged, this, keepInViewSoon);
    connect(m_dirModel, &QFileSystemModel::rowsInserted, this, keepInViewSoon);
    connect(m_dir->verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { m_folderListScrolledByUser = true; });
    connect(m_drive, &QComboBox::activated, this, &ImportOrderWindow::driveChanged);
    connect(m_dir->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { folderPicked(current); });
    return frame;
}

QWidget* ImportOrderWindow::buildFileFrame()
{
    auto* frame = new QGroupBox;
    auto* layout = new QGridLayout(frame);

    auto* caption = new QLabel(QStringLiteral("Filename"));
    m_fileNameLabel = new QLabel;
    m_fileNameLabel->setObjectName(QStringLiteral("lblfilename"));
    m_fileNameLabel->setFrameShape(QFrame::Box);
    m_fileNameLabel->setFont(boxFont());
    layout->addWidget(caption, 0, 0);
    layout->addWidget(m_fileNameLabel, 0, 1);

    m_fileModel = new QFileSystemModel(this);
    m_fileModel->setFilter(QDir::Files);
    // Saved order e-mails: text files, messages as mail programs save them, and mbox mail folders.
    m_fileModel->setNameFilters({QStringLiteral("*.txt"), QStringLiteral("*.eml"), QStringLiteral("*.mbox"),
                                 QStringLiteral("*.mbx")});
    // Files that do not match the name filters are left out of the list; by default the model
    // would show them greyed.
    m_fileModel->setNameFilterDisables(false);
    m_file = new QListView;
    m_file->setObjectName(QStringLiteral("File1"));
    m_file->setAccessibleName(QStringLiteral("Files"));
    m_file->setFont(boxFont());
    m_file->setModel(m_fileModel);
    layout->addWidget(m_file, 1, 0, 1, 2);
    layout->setRowStretch(1, 1);

    // A click and an activation, such as the Enter key, both choose the file. A double click may
    // arrive through both signals, which just writes the same name again.
    connect(m_file, &QListView::clicked, this, &ImportOrderWindow::fileClicked);
    connect(m_file, &QListView::activated, this, &ImportOrderWindow::fileClicked);
    return frame;
}

QWidget* ImportOrderWindow::buildImportTypeFrame()
{
    auto* frame = new QGroupBox(QStringLiteral("Import type"));
    frame->setFont(windowFont());
    auto* layout = new QVBoxLayout(frame);
    // The group draws nothing; it maps the buttons to their ids, so that importNow and
    // importMailbox can ask for checkedId().
    m_layoutChoice = new QButtonGroup(this);
    const std::pair<int, const char*> options[] = {{kNormalImport, "Normal import"},
                                                   {kOutlookImport, "Outllook 98 import"}};
    for (const auto& [id, caption] : options) {
        auto* option = new QRadioButton(QString::fromLatin1(caption));
        option->setObjectName(QStringLiteral("optimport_%1").arg(id));
        option->setAccessibleName(option->text());
        option->setFont(boxFont());
        m_layoutChoice->addButton(option, id);
        layout->addWidget(option);
    }
    // With one option checked from the start and the group exclusive, checkedId() always gives one
    // of the two layouts and never the -1 for no choice.
    m_layoutChoice->button(kNormalImport)->setChecked(true);
    return frame;
}

QWidget* ImportOrderWindow::buildButtonFrame()
{
    auto* frame = new QGroupBox;
    auto* layout = new QVBoxLayout(frame);
    // Each row ties an object name and a caption to the method its button runs. The object names
    // are looked up again in orderTabs.
    const std::tuple<const char*, const char*, void (ImportOrderWindow::*)()> buttons[] = {
        {"cmdimportemail", "Import Now", &ImportOrderWindow::importNow},
        {"cmdSaveImport", "Save Import", &ImportOrderWindow::saveImport},
        {"CmdClearFields", "Clear Fields", &ImportOrderWindow::clearFields},
    };
    for (const auto& [name, caption, handler] : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(caption));
        button->setObjectName(QString::fromLatin1(name));
        button->setFont(boxFont());
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a text box
        // would then press one of them, for instance starting an import while a value is being
        // corrected.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, handler);
        layout->addWidget(button);
    }
    layout->addStretch();
    return frame;
}

// Lists the root paths of the volumes that are ready. They are kept exactly as QStorageInfo spells
// them, because setFolder finds its drive by comparing this text.
void ImportOrderWindow::fillDrives()
{
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady())
            roots.append(volume.rootPath());
    }
    // Several volumes can be mounted at the same path, and each path should be offered once.
    roots.removeDuplicates();
    roots.sort();
    m_drive->addItems(roots);
}

void ImportOrderWindow::driveChanged(int index)
{
    const QString root = m_drive->itemText(index);
    const QStorageInfo volume(root);
    if (!volume.isValid() || !volume.isReady() || !QDir(root).isReadable()) {
        MessagePort::inform(
            this, QStringLiteral("The drive %1 cannot be read.").arg(QDir::toNativeSeparators(root)),
            QString(), MessagePort::Icon::Exclamation);
        // The list already shows the drive that failed, so it is put back to the one the folder
        // tree still stands on. m_driveRoot is unchanged, as setFolder has not run.
        m_drive->setCurrentIndex(m_drive->findText(m_driveRoot));
        return;
    }
    setFolder(root);
}

// Brings the drive list, the folder tree and the file list to one folder. The file list is not
// touched here directly: it follows through folderPicked.
void ImportOrderWindow::setFolder(const QString& path)
{
    // Makes the path absolute and removes detours, so that /data/orders/../in/ becomes /data/in.
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    const QString root = QStorageInfo(folder).rootPath();
    // The tree's root is moved only when the drive changes; within one drive the tree keeps its
    // root.
    if (root != m_driveRoot) {
        m_driveRoot = root;
        // A folder can lie on a volume that was not listed, for example one mounted after the
        // window opened. The index is then -1 and the drive list keeps its selection.
        const int index = m_drive->findText(root);
        if (index >= 0)
            m_drive->setCurrentIndex(index);
        m_dir->setRootIndex(m_dirModel->index(QDir(root).path()));
    }
    const QModelIndex index = m_dirModel->index(folder);
    // A folder shows in the tree only when all folders above it are open, so each parent up to the
    // top is expanded.
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        m_dir->expand(parent);
    // The tree reports a change only when the current index really differs. For the same index
    // folderPicked is called by hand, so that m_folder and the file list are set in either case.
    if (m_dir->currentIndex() != index)
        m_dir->setCurrentIndex(index); // reaches folderPicked
    else
        folderPicked(index);
    m_dir->scrollTo(index);
}

void ImportOrderWindow::keepFolderInView()
{
    if (m_folderListScrolledByUser)
        return;
    m_dir->scrollTo(m_dir->currentIndex(), QAbstractItemView::PositionAtCenter);
}

void ImportOrderWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Before the window is shown the list has no height to scroll in; once it is laid out, the
    // current folder is scrolled into the middle of it.
    keepFolderInView();
    QTimer::singleShot(0, this, &ImportOrderWindow::keepFolderInView);
}

// The one place that sets m_folder, so the folder used for reading and the one listed stay the
// same. An invalid index, as when the tree has no current item, leaves both as they were.
void ImportOrderWindow::folderPicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    m_folder = m_dirModel->filePath(index);
    // Setting the model's root does not move the view; the returned index has to be given to the
    // view as well.
    m_file->setRootIndex(m_fileModel->setRootPath(m_folder));
}

// Just names the file; nothing is read before importNow.
void ImportOrderWindow::fileClicked(const QModelIndex& index)
{
    if (index.isValid())
        m_fileNameLabel->setText(Text::trimSpaces(m_fileModel->fileName(index)));
}

// One slash is put between the parts unless the folder already ends in one: /mail and a.txt give
// /mail/a.txt, while the root / gives /a.txt.
QString ImportOrderWindow::filePath() const
{
    return OrderFileReader::importFilePath(m_folder, m_fileNameLabel->text());
}

// Takes the texts as they stand, without trimming or checking; saveImport looks for missing values
// afterwards.
ImportedOrder ImportOrderWindow::order() const
{
    ImportedOrder order;
    for (int f = 0; f < ImportedOrder::FieldCount; ++f)
        order[F(f)] = m_boxes[f]->text();
    return order;
}

void ImportOrderWindow::showOrder(const ImportedOrder& order)
{
    for (int f = 0; f < ImportedOrder::FieldCount; ++f) {
        // An unchanged box is left alone, since setText would move its cursor and drop its undo
        // history even for the same text.
        if (m_boxes[f]->text() != order[F(f)])
            m_boxes[f]->setText(order[F(f)]);
    }
}

void ImportOrderWindow::runReader(OrderImport::OpenedFile& file, bool outlook)
{
    ImportedOrder values = order();
    const auto report = OrderImport::readOrder(file, outlook, values, m_services.isKnownClient);
    // The duplicate message comes before the boxes are emptied; every other message follows the read.
    const bool messageFirst = report.outcome == OrderFileReader::Report::Outcome::Duplicate;
    if (messageFirst && report.message)
        MessagePort::instance().ask(this, *report.message);
    showOrder(values);
    if (!messageFirst && report.message)
        MessagePort::instance().ask(this, *report.message);
}

void ImportOrderWindow::readPlainOrder()
{
    OrderImport::OpenedFile file(filePath());
    runReader(file, false);
}

void ImportOrderWindow::readOutlook98Order()
{
    OrderImport::OpenedFile file(filePath());
    runReader(file, true);
}

void ImportOrderWindow::importNow()
{
    // With no file clicked, a Maildir or MH folder chosen in the tree is imported as one mail folder.
    if (Text::trimSpaces(m_fileNameLabel->text()).isEmpty() && OrderMessages::isMailFolder(m_folder)) {
        lastFolderUsed() = m_folder;
        OrderImport::OpenedFile folder(m_folder);
        importMailbox(folder, QDir::toNativeSeparators(m_folder));
        return;
    }
    if (Text::trimSpaces(m_fileNameLabel->text()).isEmpty()) {
        MessagePort::inform(this, QStringLiteral("Please click a filename in the file list box to import."),
                            QStringLiteral("No filename given"), MessagePort::Icon::Stop);
        return;
    }
    lastFolderUsed() = m_folder;
    // The file is opened once: its kind decides how its orders are read from that opening.
    OrderImport::OpenedFile file(filePath());
    if (file.isMailbox())
        importMailbox(file, m_fileNameLabel->text());
    else
        runReader(file, m_layoutChoice->checkedId() == kOutlookImport);
}

void ImportOrderWindow::importMailbox(OrderImport::OpenedFile& file, const QString& shownName)
{
    if (!MessagePort::confirm(
            this,
            QStringLiteral("\"%1\" is a mailbox: each message in it is one order. Save the order of every "
                           "message as a new client record?")
                .arg(shownName),
            QStringLiteral("Import mailbox"), MessagePort::Icon::Question))
        return;

    OrderImport::Services services;
    services.isKnownClient = m_services.isKnownClient;
    services.saveOrder = [this](const ImportedOrder& order) {
        // The main window has shown the database's error itself.
        return m_services.saveOrder(order)
                   ? succeeded()
                   : failed(QStringLiteral("The record could not be written to the database of clients."));
    };
    services.beginWrite = m_services.beginWrite;
    QStringList lines;
    int saved = 0;
    ImportedOrder lastShown;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    OrderImport::importFile(file, m_layoutChoice->checkedId() == kOutlookImport, services,
                            [&](const OrderImport::Outcome& outcome) {
                                QString line = OrderImport::source(shownName, outcome) +
                                               QStringLiteral(": ") + outcome.text;
                                for (const QString& problem : outcome.bankNumberProblems)
                                    line += QLatin1Char(' ') + problem +
                                            QStringLiteral(" Correct it before printing the check.");
                                lines.append(line);
                                if (outcome.saved)
                                    ++saved;
                                lastShown = outcome.order;
                            });
    QApplication::restoreOverrideCursor();
    // The boxes show the order of the last message, the one the report ends with; a refused last
    // message leaves them empty, never holding another message's values.
    showOrder(lastShown);
    showMailboxReport(QStringLiteral("%1 of %2 orders saved.").arg(saved).arg(lines.size()), lines);
}

void ImportOrderWindow::showMailboxReport(const QString& summary, const QStringList& lines)
{
    QDialog report(this);
    report.setObjectName(QStringLiteral("mailboxReport"));
    report.setWindowTitle(QStringLiteral("Import mailbox"));
    auto* layout = new QVBoxLayout(&report);
    auto* heading = new QLabel(summary);
    heading->setObjectName(QStringLiteral("mailboxSummary"));
    layout->addWidget(heading);
    auto* list = new QPlainTextEdit;
    list->setObjectName(QStringLiteral("mailboxLines"));
    list->setReadOnly(true);
    // Long lines wrap at the list's width: a source and its reason are read whole.
    list->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    list->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    list->setPlainText(lines.join(QLatin1Char('\n')));
    heading->setBuddy(list);
    layout->addWidget(list, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, &report, &QDialog::accept);
    layout->addWidget(buttons);
    report.resize(twips(9000), twips(4500));
    report.exec();
}

void ImportOrderWindow::saveImport()
{
    const ImportedOrder values = order();
    if (const auto missing = OrderSave::firstMissingValue(values)) {
        MessagePort::instance().ask(this, missing->message);
        m_boxes[missing->field]->setFocus();
        return;
    }
    // The message follows the write it reports; a failed write was reported by the record store, and
    // the values stay in the boxes to be saved again.
    if (!m_services.saveOrder(values))
        return;
    MessagePort::instance().ask(this, OrderSave::savedMessage());
}

// Empties the boxes after a confirmation; the chosen folder, file name and import type stay, so
// the same file can be read again at once.
void ImportOrderWindow::clearFields()
{
    if (!MessagePort::confirm(this, QStringLiteral("Continue with clearing the import fields?"),
                              QStringLiteral("Clear all fields?")))
        return;
    for (QLineEdit* edit : m_boxes)
        edit->clear();
}
