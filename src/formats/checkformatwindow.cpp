#include "formats/checkformatwindow.h"
#include "common/focusscroll.h"
#include "common/namedfont.h"
#include "common/screenfit.h"
#include "common/twips.h"

#include "common/messageport.h"
#include "common/text.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QLabel* caption(const QString& text, const QString& name)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}
} // namespace

CheckFormatWindow::CheckFormatWindow(const QString& filePath,
                                     std::function<void(const QString&)> handOverName, QWidget* parent)
    : QDialog(parent), m_file(filePath), m_handOverName(std::move(handOverName))
{
    buildWindow();
    openFile();
}

void CheckFormatWindow::buildWindow()
{
    setObjectName(QStringLiteral("frmcoordinates"));
    setWindowTitle(QStringLiteral("Coordinates Setup"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);
    setFont(NamedFont::verdana());

    auto* outer = new QVBoxLayout(this);
    m_outer = outer;
    outer->setContentsMargins(0, 0, 0, 6);
    outer->setSpacing(4);

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each button runs its command; its object name carries the button's key.
    const struct
    {
        const char* text;
        const char* key;
        void (CheckFormatWindow::*command)();
    } buttons[] = {{"New", "new", &CheckFormatWindow::addNew},
                   {"Update", "update", &CheckFormatWindow::updateFormat},
                   {"Delete", "removerecord", &CheckFormatWindow::deleteFormat},
                   {"Exit", "exit", &CheckFormatWindow::exitWindow}};
    for (const auto& button : buttons) {
        QAction* action = m_toolbar->addAction(QString::fromLatin1(button.text));
        action->setObjectName(QStringLiteral("Toolbar1_") + QString::fromLatin1(button.key));
        connect(action, &QAction::triggered, this, button.command);
        // The toolbar's buttons are reached with Tab after the boxes, and pressed with Space.
        QWidget* face = m_toolbar->widgetForAction(action);
        face->setObjectName(action->objectName());
        face->setFocusPolicy(Qt::TabFocus);
    }
    outer->addWidget(m_toolbar);

    for (int i = 0; i < kBoxCount; ++i) {
        m_coordinateBoxes[i] = new QLineEdit;
        m_coordinateBoxes[i]->setObjectName(QStringLiteral("txtcoord_%1").arg(i));
        m_coordinateBoxes[i]->setFixedWidth(twips(900));
        m_coordinateBoxes[i]->setFixedHeight(QFontMetrics(font()).height() +
                                             6); // rows as compact as the font allows
        connect(m_coordinateBoxes[i], &QLineEdit::textChanged, this, &CheckFormatWindow::boxesEdited);
    }

    // The panels and the panes below them scroll when the screen is too small for them (a large scale
    // factor); on any other screen the window is as large as they are and shows no scroll bar.
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("coordinatesBody"));
    auto* bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(4);
    m_bodyLayout = bodyLayout;
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("coordinatesScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes from box to box, never to the scrolling area itself.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_body);
    FocusScroll::follow(m_scroll);
    outer->addWidget(m_scroll, 1);

    auto* panels = new QHBoxLayout;
    panels->setContentsMargins(6, 0, 6, 0);
    panels->setSpacing(6);
    bodyLayout->addLayout(panels);

    // Left panel: the client's part of the check.
    auto* left = new QFrame;
    left->setObjectName(QStringLiteral("leftPanel"));
    left->setFrameShape(QFrame::StyledPanel);
    auto* leftGrid = new QGridLayout(left);
    m_leftPanel = leftGrid;
    leftGrid->setVerticalSpacing(1);
    leftGrid->addWidget(
        caption(QStringLiteral("All coordinates are in INCHES."), QStringLiteral("lblinches")), 0, 0, 1, 3);
    leftGrid->addWidget(caption(QStringLiteral("To disable an option, insert a 0.000 in it's field."),
                                QStringLiteral("lbldisable")),
                        1, 0, 1, 3);
    addRow(leftGrid, "Branch #  x,y", {0, 1});
    addRow(leftGrid, "Check #  x,y", {2, 3});
    addRow(leftGrid, "Check date x,y", {4, 5});
    addRow(leftGrid, "Account 1  x,y", {6, 7});
    addRow(leftGrid, "Account 2  x,y", {8, 9});
    addRow(leftGrid, "Account 3  x,y", {10, 11});
    addRow(leftGrid, "Account 4  x,y", {12, 13});
    addRow(leftGrid, "Account 5  x,y", {14, 15});
    addRow(leftGrid, "Pay to Order  x,y", {26, 27});
    addRow(leftGrid, "Payee Name  x,y", {28, 29});
    addRow(leftGrid, "Underline  x,y", {30, 31});
    addRow(leftGrid, "Underline length", {52});
    addRow(leftGrid, "Longhand  x,y", {36, 37});
    addRow(leftGrid, "Underline  x,y", {38, 39});
    addRow(leftGrid, "Underline length", {53});
    addRow(leftGrid, "Memo 1  x,y", {44, 45});
    addRow(leftGrid, "Memo 2  x,y", {46, 47});

    // The format name is kept with the record but not shown: formats are not named in this window.
    auto* nameLabel = new QLabel(QStringLiteral("Format Name"));
    nameLabel->setObjectName(QStringLiteral("lblformatname"));
    m_formatNameBox = new QLineEdit;
    m_formatNameBox->setObjectName(QStringLiteral("txtformatname"));
    m_formatNameBox->setMaxLength(CheckFormat::kFieldWidth);
    const int nameRow = leftGrid->rowCount();
    leftGrid->addWidget(nameLabel, nameRow, 0);
    leftGrid->addWidget(m_formatNameBox, nameRow, 1, 1, 2);
    nameLabel->hide();
    m_formatNameBox->hide();
    leftGrid->setRowStretch(leftGrid->rowCount(), 1);
    panels->addWidget(left);

    // Right panel: the bank's part, the amount, the MICR line and the signatures.
    auto* right = new QFrame;
    right->setObjectName(QStringLiteral("rightPanel"));
    right->setFrameShape(QFrame::StyledPanel);
    auto* rightGrid = new QGridLayout(right);
    m_rightPanel = rightGrid;
    rightGrid->setVerticalSpacing(1);
    rightGrid->addWidget(
        caption(QStringLiteral("Select a check format to use for this client."), QStringLiteral("lblselect")),
        0, 0, 1, 3);
    m_formatList = new QListWidget;
    m_formatList->setObjectName(QStringLiteral("List1"));
    m_formatList->setAccessibleName(QStringLiteral("Select a check format to use for this client."));
    m_formatList->setSortingEnabled(true);
    m_formatList->addItem(QStringLiteral("This option is not enabled yet."));
    m_formatList->setEnabled(false);
    m_formatList->setFixedHeight(twips(900));
    rightGrid->addWidget(m_formatList, 1, 0, 1, 3);
    rightGrid->setRowMinimumHeight(2, 6);
    addRow(rightGrid, "Bank 1  x,y", {16, 17});
    addRow(rightGrid, "Bank 2  x,y", {18, 19});
    addRow(rightGrid, "Bank 3  x,y", {20, 21});
    addRow(rightGrid, "Bank 4  x,y", {22, 23});
    addRow(rightGrid, "Bank 5  x,y", {24, 25});
    addRow(rightGrid, "Amount  x,y", {32, 33});
    addRow(rightGrid, "Underline x,y", {34, 35});
    addRow(rightGrid, "Underline length", {54});
    addRow(rightGrid, "Transit # x,y", {40, 41});
    addRow(rightGrid, "Account # x,y", {42, 43});
    addRow(rightGrid, "Signature 1 x,y", {48, 49});
    addRow(rightGrid, "Signature 2 x,y", {50, 51});
    rightGrid->setRowStretch(rightGrid->rowCount(), 1);
    panels->addWidget(right);

    orderTabs();
    fitFixedSize();
}

// The window keeps its written size of 8400 x 6570 twips unless its contents need more: a bigger font or
// an added pane. The height is the one the contents need at the window's width, so that a caption that
// wraps onto a second line gets the room for it. On a screen too small for that (a large scale factor)
// the check's picture is shown smaller where that is enough, else the window takes the screen's room and
// its contents scroll.
QSize CheckFormatWindow::wantedSize() const
{
    const QSize written(twips(8400), twips(6570));
    const QMargins margins = m_outer->contentsMargins();
    const int around = margins.left() + margins.right();
    const int width = std::max(m_body->sizeHint().width() + around, written.width());
    // What the contents need at that width: a wrapped caption and a picture whose height follows its
    // width say so through their height for the width.
    const int bodyHeight = m_bodyLayout->hasHeightForWidth()
                               ? m_bodyLayout->totalHeightForWidth(width - around)
                               : m_body->sizeHint().height();
    const int height = std::max(written.height(), margins.top() + m_toolbar->sizeHint().height() +
                                                      m_outer->spacing() + bodyHeight + margins.bottom());
    return {width, height};
}

void CheckFormatWindow::fitFixedSize()
{
    for (QWidget* pane : std::as_const(m_panes)) {
        pane->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        pane->setMinimumHeight(0);
        m_bodyLayout->setAlignment(pane, {});
    }
    m_bodyLayout->invalidate();
    QSize wanted = wantedSize();
    const QSize room = ScreenFit::room(screen());
    if (wanted.height() > room.height()) {
        // Each picture gives up its share of the missing height, keeping its proportions, when no picture
        // has to lose more than a third of its height for it.
        const int paneWidth =
            wanted.width() - m_outer->contentsMargins().left() - m_outer->contentsMargins().right();
        int missing = wanted.height() - room.height();
        QList<std::pair<QWidget*, int>> narrowed;
        for (QWidget* pane : std::as_const(m_panes)) {
            if (missing <= 0 || !pane->hasHeightForWidth())
                continue;
            const int height = pane->heightForWidth(paneWidth);
            const int given = std::min(missing, height / 3);
            narrowed.append({pane, paneWidth * (height - given) / std::max(1, height)});
            missing -= given;
        }
        if (missing <= 0) {
            for (const auto& [pane, width] : std::as_const(narrowed)) {
                // A layout asks a picture its height for the whole width: the height is set with it.
                pane->setMaximumWidth(width);
                pane->setFixedHeight(pane->heightForWidth(width));
                m_bodyLayout->setAlignment(pane, Qt::AlignHCenter);
            }
            // The layout does not hear of a size limit before the window is shown.
            m_bodyLayout->invalidate();
            wanted = wantedSize();
        }
    }
    QSize size = ScreenFit::fitted(wanted, screen());
    // A scroll bar takes room from the other direction: give it that room where the screen has it.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (size.height() < wanted.height())
        size.setWidth(ScreenFit::fitted(QSize(wanted.width() + bar, 0), screen()).width());
    if (size.width() < wanted.width())
        size.setHeight(ScreenFit::fitted(QSize(0, size.height() + bar), screen()).height());
    setFixedSize(size);
}

// Tab walks the left panel's rows top to bottom, then the right panel's, then the toolbar's buttons;
// each row's x box comes before its y box. The window opens in the first box.
void CheckFormatWindow::orderTabs()
{
    QList<QWidget*> order;
    for (QLayout* panel : {m_leftPanel, m_rightPanel}) {
        for (int i = 0; i < panel->count(); ++i) {
            if (auto* box = qobject_cast<QLineEdit*>(panel->itemAt(i)->widget());
                box && box != m_formatNameBox)
                order.append(box);
        }
    }
    for (QAction* action : m_toolbar->actions())
        order.append(m_toolbar->widgetForAction(action));
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void CheckFormatWindow::addRow(QGridLayout* grid, const char* label, std::initializer_list<int> boxes)
{
    const int row = grid->rowCount();
    auto* text = new QLabel(QString::fromLatin1(label));
    text->setObjectName(QStringLiteral("lblcoord_%1").arg(*boxes.begin()));
    grid->addWidget(text, row, 0);
    int column = 1;
    for (const int box : boxes) {
        QLineEdit* edit = m_coordinateBoxes[box];
        text->setBuddy(edit);
        // Both boxes of a row carry the row's words; the description says which coordinate each holds.
        edit->setAccessibleName(text->text());
        if (boxes.size() == 1)
            edit->setAccessibleDescription(QStringLiteral("x where the line ends, in inches"));
        else if (column == 1)
            edit->setAccessibleDescription(QStringLiteral("x, inches from the left edge of the check"));
        else
            edit->setAccessibleDescription(QStringLiteral("y, inches from the top edge of the check"));
        grid->addWidget(edit, row, column++);
    }
}

void CheckFormatWindow::showEvent(QShowEvent* event)
{
    if (!m_centred) {
        m_centred = true;
        if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::showEvent(event);
}

void CheckFormatWindow::openFile()
{
    m_formatCount = 1;
    m_currentFormat = 1;
    if (Status created = m_file.create(); !created) {
        reportFailure(created.error());
        return;
    }
    const Result<int> records = m_file.count();
    if (!records) {
        reportFailure(records.error());
        return;
    }
    if (records.value() == 0) {
        showNoEntries();
        return;
    }
    m_formatCount = records.value();
    showCurrentFormat();
}

void CheckFormatWindow::showNoEntries()
{
    MessagePort::inform(
        this, QStringLiteral("No entries have been recorded. Please create the coordinates file now."),
        QStringLiteral("No entries"), MessagePort::Icon::Stop);
}

void CheckFormatWindow::reportFailure(const QString& message)
{
    MessagePort::inform(this, message, QString(), MessagePort::Icon::Stop);
}

void CheckFormatWindow::clearBoxes()
{
    for (QLineEdit* box : m_coordinateBoxes)
        box->clear();
    m_formatNameBox->clear();
}

void CheckFormatWindow::showCurrentFormat()
{
    Result<CheckFormat> record = m_file.read(m_currentFormat);
    if (!record) {
        reportFailure(record.error());
        return;
    }
    m_buffer = record.value();
    for (int i = 0; i < kBoxCount; ++i)
        m_coordinateBoxes[i]->setText(Text::trimSpaces(m_buffer[kBoxField[i]]));
    m_formatNameBox->setText(Text::trimSpaces(m_buffer[CheckFormat::format_name]));
}

CheckFormat CheckFormatWindow::shownFormat() const
{
    CheckFormat format = m_buffer;
    for (int i = 0; i < kBoxCount; ++i)
        format[kBoxField[i]] = CheckFormatFile::fitted(Text::trimSpaces(m_coordinateBoxes[i]->text()));
    format[CheckFormat::format_name] = CheckFormatFile::fitted(Text::trimSpaces(m_formatNameBox->text()));
    return format;
}

void CheckFormatWindow::addPane(QWidget* pane)
{
    m_panes.append(pane);
    m_bodyLayout->addWidget(pane);
    fitFixedSize();
}

bool CheckFormatWindow::writeShownFormat()
{
    m_buffer = shownFormat();
    if (Status written = m_file.write(m_currentFormat, m_buffer); !written) {
        reportFailure(written.error());
        return false;
    }
    return true;
}

void CheckFormatWindow::updateFormat()
{
    writeShownFormat();
}

void CheckFormatWindow::addNew()
{
    // Without the current record stored the blank one would leave a gap in the file.
    if (!writeShownFormat())
        return;
    m_buffer = CheckFormat::blank();
    if (Status written = m_file.write(m_formatCount + 1, m_buffer); !written) {
        reportFailure(written.error());
        return;
    }
    ++m_formatCount;
    m_currentFormat = m_formatCount;
}

void CheckFormatWindow::deleteFormat()
{
    const Result<int> records = m_file.count();
    if (!records) {
        reportFailure(records.error());
        return;
    }
    if (m_currentFormat > records.value()) {
        MessagePort::inform(
            this, QStringLiteral("No check format has been recorded yet: there is nothing to delete."));
        return;
    }
    if (!MessagePort::confirm(this,
                              QStringLiteral("Delete check format %1? The formats after it move up by one.")
                                  .arg(m_currentFormat),
                              QStringLiteral("Delete"), MessagePort::Icon::Question))
        return;
    if (Status removed = m_file.remove(m_currentFormat); !removed) {
        reportFailure(removed.error());
        return;
    }
    const int remaining = records.value() - 1;
    if (remaining == 0) {
        m_formatCount = 1;
        m_currentFormat = 1;
        m_buffer = CheckFormat::blank();
        clearBoxes();
        showNoEntries();
        return;
    }
    m_formatCount = remaining;
    m_currentFormat = std::min(m_currentFormat, remaining);
    showCurrentFormat();
}

void CheckFormatWindow::exitWindow()
{
    done(QDialog::Accepted);
}

void CheckFormatWindow::done(int result)
{
    // Exit, the close box and Escape all end here: the client record gets the format's name.
    if (m_handOverName)
        m_handOverName(Text::trimSpaces(m_formatNameBox->text()));
    QDialog::done(result);
}
