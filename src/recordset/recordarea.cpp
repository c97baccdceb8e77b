#include "recordset/recordarea.h"
#include "common/namedfont.h"
#include "common/twips.h"

#include "common/messageport.h"
#include "common/money.h"
#include "recordset/recordbox.h"
#include "recordset/recordnavigator.h"

#include <algorithm>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
using NamedFont::verdana;
using NamedFont::windowDefault;

// The longest texts the amount boxes are given: the largest amount with the longest words there are
// (73,373,373.77), and those words; the boxes show them whole.
const char* const kLongestAmount = "$99,999,999.99";
const char* const kLongestWords =
    "Seventy  Three  Million Three Hundred Seventy  Three Thousand Three Hundred "
    "Seventy  Three and 77/100";

// The width a line box needs to show the text whole in its own font, frame and margins included.
int widthFor(const QLineEdit* box, const QString& text)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->rect();
    option.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    const QFontMetrics metrics(box->font());
    const QSize content(metrics.horizontalAdvance(text) + 2 * 2 /* the text margins of a line edit */ + 2,
                        metrics.height());
    return box->style()->sizeFromContents(QStyle::CT_LineEdit, &option, content, box).width();
}

// Posted to the record area when a box was given a text: the boxes lay their texts out.
const QEvent::Type kShowPendingTexts = static_cast<QEvent::Type>(QEvent::registerEventType());

QFont withoutShaping(QFont font)
{
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

struct BoxSpec
{
    const char* label;
    int typingLimit; // 0: none
    bool verdana;
};

// The boxes in field order.
const BoxSpec kBoxes[ClientRecord::kFieldCount] = {
    {"Account Line 1", 50, true},
    {"Account Line 2", 50, true},
    {"Account Line 3", 50, true},
    {"Account Line 4", 50, true},
    {"Account Line 5", 50, true},
    {"Bank Line 1", 50, false},
    {"Bank Line 2", 50, false},
    {"Bank Line 3", 50, false},
    {"Bank Line 4", 50, false},
    {"Bank Line 5", 50, false},
    {"Branch", 15, true},
    {"Check #", 0, true},
    {"Check Date", 10, true},
    {"Pay To The Order Of:", 60, false},
    {"", 0, false},
    {"Longhand Format", 101, false}, // the longest words of an amount (73,373,373.77)
    {"Memo 1", 30, false},
    {"Memo 2", 30, false},
    {"Signature 1", 50, false},
    {"Signature 2", 50, false},
    {"Transit Number (9 digits)", 9, false},
    {"Account Number", 50, false},
    {"Format Name", 8, false},
};
} // namespace

RecordArea::RecordArea(QWidget* parent)
    : QWidget(parent), m_recordset(*this), m_actions(m_recordset, *this, this)
{
    setObjectName(QStringLiteral("recordArea"));
    setFont(windowDefault());
    buildBoxes();
    layOut();

    connect(&m_recordset, &ClientRecordset::repositioned, this, &RecordArea::onReposition);
    connect(&m_recordset, &ClientRecordset::errorOccurred, this, &RecordArea::onError);
    connect(&m_recordset, &ClientRecordset::captionChanged, m_navigator, &RecordNavigator::setCaption);

    connect(m_navigator, &RecordNavigator::firstClicked, this,
            [this] { m_recordset.navigate(ClientRecordset::Move::First); });
    connect(m_navigator, &RecordNavigator::previousClicked, this,
            [this] { m_recordset.navigate(ClientRecordset::Move::Previous); });
    connect(m_navigator, &RecordNavigator::nextClicked, this,
            [this] { m_recordset.navigate(ClientRecordset::Move::Next); });
    connect(m_navigator, &RecordNavigator::lastClicked, this,
            [this] { m_recordset.navigate(ClientRecordset::Move::Last); });
}

RecordArea::~RecordArea() = default;

void RecordArea::buildBoxes()
{
    // The MICR boxes show the numbers in the bank's own type; never emboldened, for readability.
    const QFont micr = NamedFont::make(QStringLiteral("MICR E13B"), 9.75);
    // The boxes' texts are laid out at every move to another record: without the typographic extras
    // (kerning, ligatures) that Latin text can do without, that takes a fraction of the time. Each box
    // is given its font once: every font it is given lays its text out again.
    for (const ClientRecord::Field field : ClientRecord::kAllFields) {
        auto* fieldBox = new RecordBox(this);
        // The object names are those tests and accessibility tools already know the boxes by.
        fieldBox->setObjectName(QStringLiteral("txtFields_%1").arg(int(field)));
        fieldBox->setTypingLimit(kBoxes[field].typingLimit);
        const bool isMicr = field == ClientRecord::transit || field == ClientRecord::account;
        fieldBox->setFont(withoutShaping(isMicr                  ? micr
                                         : kBoxes[field].verdana ? verdana()
                                                                 : windowDefault()));
        fieldBox->setAccessibleName(QString::fromLatin1(kBoxes[field].label));
        m_boxes[static_cast<std::size_t>(field)] = fieldBox;
    }
    m_amount = new RecordBox(this);
    m_amount->setObjectName(QStringLiteral("txtamount"));
    m_amount->setFont(withoutShaping(windowDefault()));
    m_amount->setAccessibleName(QStringLiteral("Amount"));

    // Shown only until a record is bound to the boxes.
    box(ClientRecord::branch)->setText(QStringLiteral("11-1111/1111"));
    box(ClientRecord::amount)->setText(QStringLiteral("1.00"));

    // The second amount box and the format name box are kept for the record but not shown.
    box(ClientRecord::amount)->hide();
    box(ClientRecord::amount)->setFocusPolicy(Qt::NoFocus);
    box(ClientRecord::checkcoordname)->hide();
    box(ClientRecord::checkcoordname)->setEnabled(false);
    m_formatNameLabel =
        label(QStringLiteral("Format Name"), windowDefault(), QStringLiteral("lblFormatName"));
    m_formatNameLabel->hide();
}

QLabel* RecordArea::label(const QString& text, const QFont& font, const QString& name)
{
    auto* label = new QLabel(text, this);
    label->setFont(font);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

QLabel* RecordArea::requiredMark(ClientRecord::Field field)
{
    QLabel* mark = label(QStringLiteral("*"), verdana());
    QPalette red = mark->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    mark->setPalette(red);
    const QLineEdit* marked = field == ClientRecord::amount ? m_amount : box(field);
    mark->setObjectName(marked->objectName() + QStringLiteral("_required"));
    mark->setToolTip(QStringLiteral("A check needs this to be printed"));
    // Shown once the fields a check needs are known (markRequired); its place is kept meanwhile, so
    // that the boxes stand where they always stand.
    QSizePolicy keep = mark->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    mark->setSizePolicy(keep);
    mark->hide();
    m_marks[field] = mark;
    return mark;
}

void RecordArea::markRequired(const QList<ClientRecord::Field>& fields)
{
    for (const auto& [field, mark] : m_marks)
        mark->setVisible(fields.contains(field));
}

QLabel* RecordArea::requiredMarkOf(ClientRecord::Field field) const
{
    const auto found = m_marks.find(field);
    return found == m_marks.end() ? nullptr : found->second;
}

void RecordArea::layOut()
{
    const auto boxLabel = [this](ClientRecord::Field field) {
        QLabel* l = label(QString::fromLatin1(kBoxes[field].label),
                          kBoxes[field].verdana ? verdana() : windowDefault());
        l->setBuddy(box(field));
        return l;
    };
    const auto sized = [this](ClientRecord::Field field, int widthTwips) {
        QLineEdit* sizedBox = box(field);
        sizedBox->setFixedWidth(twips(widthTwips));
        return sizedBox;
    };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* form = new QVBoxLayout;
    form->setContentsMargins(twips(75), twips(150), twips(75), twips(120));
    form->setSpacing(twips(90));
    outer->addLayout(form, 1);

    // Branch, check number and check date along the top.
    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    const std::pair<ClientRecord::Field, int> topBoxes[] = {
        {ClientRecord::branch, 1290}, {ClientRecord::checknumber, 990}, {ClientRecord::checkdate, 1125}};
    for (const auto& [field, width] : topBoxes) {
        top->addWidget(boxLabel(field));
        top->addWidget(sized(field, width));
        top->addWidget(requiredMark(field));
        top->addSpacing(twips(150));
    }
    top->addStretch(1);
    form->addLayout(top);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(twips(30));
    grid->setColumnMinimumWidth(3, twips(240));
    grid->setColumnStretch(7, 1);
    form->addLayout(grid);
    const auto place = [&](int row, int column, ClientRecord::Field field, int widthTwips) {
        grid->addWidget(boxLabel(field), row, column);
        // The required mark stands right beside its box.
        auto* boxAndMark = new QHBoxLayout;
        boxAndMark->setSpacing(4);
        boxAndMark->addWidget(sized(field, widthTwips));
        boxAndMark->addWidget(requiredMark(field));
        boxAndMark->addStretch(1);
        grid->addLayout(boxAndMark, row, column + 1, 1, 2);
    };
    for (int line = 0; line < 5; ++line) {
        place(line, 0, ClientRecord::kAddressLines[line], 3090);
        place(line, 4, ClientRecord::kBankLines[line], 3375);
    }

    // Payee and amount.
    QLabel* payTo = label(QString::fromLatin1(kBoxes[ClientRecord::payee].label),
                          NamedFont::make(QStringLiteral("Arial"), 9.75, true, true));
    payTo->setBuddy(box(ClientRecord::payee));
    grid->addWidget(payTo, 5, 0);
    auto* payeeRow = new QHBoxLayout;
    payeeRow->setSpacing(4);
    payeeRow->addWidget(sized(ClientRecord::payee, 3375));
    payeeRow->addWidget(requiredMark(ClientRecord::payee));
    payeeRow->addStretch(1);
    grid->addLayout(payeeRow, 5, 1, 1, 2);
    QLabel* amountLabel = label(QStringLiteral("Amount"), verdana());
    amountLabel->setBuddy(m_amount);
    grid->addWidget(amountLabel, 5, 4, Qt::AlignRight);
    auto* amountRow = new QHBoxLayout;
    amountRow->setSpacing(4);
    m_amount->setFixedWidth(std::max(twips(1215), widthFor(m_amount, QString::fromLatin1(kLongestAmount))));
    amountRow->addWidget(m_amount);
    amountRow->addWidget(requiredMark(ClientRecord::amount));
    amountRow->addStretch(1);
    grid->addLayout(amountRow, 5, 5, 1, 2);

    // Longhand words, then the stars and "DOLLARS" that close the line on the check. The box is wide
    // enough for the longest words of any amount: it begins below its label at the form's left edge, as
    // the line does on the check, so that the row is no wider than the two columns of boxes above it.
    grid->addWidget(boxLabel(ClientRecord::longhand), 6, 0, 1, 2);
    auto* longhandRow = new QHBoxLayout;
    longhandRow->setSpacing(4);
    QLineEdit* longhand = box(ClientRecord::longhand);
    longhand->setFixedWidth(std::max(twips(3375), widthFor(longhand, QString::fromLatin1(kLongestWords))));
    longhandRow->addWidget(longhand);
    longhandRow->addWidget(requiredMark(ClientRecord::longhand));
    longhandRow->addSpacing(twips(150));
    longhandRow->addWidget(label(QStringLiteral("**********"), verdana()));
    longhandRow->addSpacing(twips(300));
    longhandRow->addWidget(label(QStringLiteral("DOLLARS"), verdana(), QStringLiteral("lblDollars")));
    longhandRow->addStretch(1);
    grid->addLayout(longhandRow, 7, 0, 1, 8);

    // Memo and signature lines under their headings.
    const QFont heading = NamedFont::make(QStringLiteral("Verdana"), 9.75, true);
    grid->addWidget(label(QStringLiteral("Memo"), heading), 8, 0);
    grid->addWidget(label(QStringLiteral("Signature"), heading), 8, 4);
    place(9, 0, ClientRecord::memo1, 3375);
    place(9, 4, ClientRecord::sig1, 3375);
    place(10, 0, ClientRecord::memo2, 3375);
    place(10, 4, ClientRecord::sig2, 3375);

    // The MICR numbers.
    auto* transitRow = new QHBoxLayout;
    transitRow->setSpacing(4);
    transitRow->addWidget(sized(ClientRecord::transit, 1680));
    transitRow->addWidget(requiredMark(ClientRecord::transit));
    transitRow->addStretch(1);
    grid->addWidget(boxLabel(ClientRecord::transit), 11, 0);
    grid->addLayout(transitRow, 11, 1, 1, 2);
    place(11, 4, ClientRecord::account, 3375);
    form->addStretch(1);

    m_navigator = new RecordNavigator(this);
    outer->addWidget(m_navigator);

    // Tab order follows the form: top row, the account and bank lines, payee and amount, longhand,
    // memos, signatures, the MICR numbers, then the navigator.
    const QList<QWidget*> order = {
        box(ClientRecord::branch),   box(ClientRecord::checknumber), box(ClientRecord::checkdate),
        box(ClientRecord::address1), box(ClientRecord::address2),    box(ClientRecord::address3),
        box(ClientRecord::address4), box(ClientRecord::address5),    box(ClientRecord::bank1),
        box(ClientRecord::bank2),    box(ClientRecord::bank3),       box(ClientRecord::bank4),
        box(ClientRecord::bank5),    box(ClientRecord::payee),       m_amount,
        box(ClientRecord::longhand), box(ClientRecord::memo1),       box(ClientRecord::memo2),
        box(ClientRecord::sig1),     box(ClientRecord::sig2),        box(ClientRecord::transit),
        box(ClientRecord::account),  m_navigator->firstButton(),     m_navigator->previousButton(),
        m_navigator->nextButton(),   m_navigator->lastButton(),
    };
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

RecordBox* RecordArea::boxOf(ClientRecord::Field field) const
{
    return m_boxes.at(static_cast<std::size_t>(field));
}

QLineEdit* RecordArea::box(ClientRecord::Field field) const
{
    showPendingTexts();
    return boxOf(field);
}

QLineEdit* RecordArea::amountBox() const
{
    showPendingTexts();
    return m_amount;
}

void RecordArea::showPendingTexts() const
{
    for (RecordBox* fieldBox : m_boxes)
        fieldBox->showPendingText();
    m_amount->showPendingText();
}

bool RecordArea::event(QEvent* event)
{
    if (event->type() != kShowPendingTexts)
        return QWidget::event(event);
    m_showingPosted = false;
    showPendingTexts();
    return true;
}

ClientRecord RecordArea::recordInBoxes() const
{
    ClientRecord record;
    for (const ClientRecord::Field field : ClientRecord::kAllFields)
        record[field] = fieldText(field);
    record[ClientRecord::amount] = amountText();
    return record;
}

QString RecordArea::fieldText(ClientRecord::Field field) const
{
    return boxOf(field)->currentText();
}

// Laying out a box's text is most of the work of showing a record: a box that already shows the text,
// untouched since it was last given one, is left as it is (giving it the same text again would change
// nothing in it). Any other box gets its text now; a box given texts of several records before the event
// loop turns lays out only the last of them, when the loop turns: the event that shows the texts is
// posted ahead of the window's painting, which waits behind the other posted events.
void RecordArea::showText(RecordBox* shown, const QString& text)
{
    if (shown->currentText() == text && !shown->isUndoAvailable() && !shown->isRedoAvailable() &&
        !shown->isModified() && !shown->hasSelectedText() && shown->cursorPosition() == text.size())
        return;
    shown->setRecordText(text);
    if (!m_showingPosted) {
        m_showingPosted = true;
        QCoreApplication::postEvent(this, new QEvent(kShowPendingTexts), Qt::HighEventPriority);
    }
}

void RecordArea::setFieldText(ClientRecord::Field field, const QString& text)
{
    showText(boxOf(field), text);
}

QString RecordArea::amountText() const
{
    return m_amount->currentText();
}

// The box shows a stored amount in currency form at once, instead of its stored form first: each text
// given to a box is laid out again.
void RecordArea::setAmountText(const QString& text)
{
    showText(m_amount, Money::shownAmount(text));
}

QString RecordArea::statusText() const
{
    return m_navigator->caption();
}

bool RecordArea::writePendingEdits()
{
    return m_recordset.writePendingEdits().ok();
}

void RecordArea::onReposition()
{
    showText(m_amount, Money::shownAmount(m_amount->currentText()));
    const int position = m_recordset.position();
    m_recordset.setCaption(position == -1 ? QStringLiteral("No clients entered in this database.")
                                          : RecordActions::statusText(position));
}

void RecordArea::onError(const QString& description)
{
    MessagePort::inform(this, QStringLiteral("Error: ") + description);
}
