/*
 * Lays out four exclusive choices with their range and find fields, and turns the current setting
 * into records on request. Edits by hand and the setters report through changed(), except
 * setRecordCount(), which is silent; range and find edits count only while their own button is
 * checked. chosenRecords() copies the controls into a RecordChoice and runs it on the store. After
 * a find it also looks at the index, which a timer then polls until it is filled.
 */
#include "recordset/recordchoicebox.h"

#include "recordset/clientsearch.h"
#include "store/clientstore.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>

RecordChoiceBox::RecordChoiceBox(const Texts& texts, ClientStore* store, QWidget* parent)
    : QGroupBox(texts.title, parent), m_store(store), m_all(new QRadioButton(texts.all, this)),
      m_range(new QRadioButton(texts.range, this)),
      m_found(new QRadioButton(QStringLiteral("Clients &found by"), this)),
      m_notYet(new QRadioButton(texts.notYet, this)), m_from(new QSpinBox(this)), m_to(new QSpinBox(this)),
      m_findText(new QLineEdit(this)), m_filling(new QLabel(this)), m_fillWatch(new QTimer(this)),
      m_typingPause(new QTimer(this)), m_grid(new QGridLayout(this))
{
    m_all->setObjectName(QStringLiteral("ChooseAll"));
    m_range->setObjectName(QStringLiteral("ChooseRange"));
    m_found->setObjectName(QStringLiteral("ChooseFound"));
    m_notYet->setObjectName(QStringLiteral("ChooseNotYetSent"));
    m_from->setObjectName(QStringLiteral("RangeFrom"));
    m_to->setObjectName(QStringLiteral("RangeTo"));
    m_from->setAccessibleName(QStringLiteral("First record number"));
    m_to->setAccessibleName(QStringLiteral("Last record number"));
    m_findText->setObjectName(texts.findName);
    m_findText->setAccessibleName(QStringLiteral("Find clients"));
    m_findText->setPlaceholderText(QStringLiteral("name, address, check, transit or account number"));
    m_filling->setObjectName(QStringLiteral("FindIndexFilling"));
    m_filling->setWordWrap(true);
    m_filling->hide();
    setRecordCount(1);
    // Without a store there is no search either; chosenRecords() returns before it would need one.
    if (m_store) {
        m_search = std::make_unique<ClientSearch>(*m_store);
        m_search->setFillInBackground(true); // the window never waits for the index
    }

    auto* choices = new QButtonGroup(this);
    for (QRadioButton* button : {m_all, m_range, m_found, m_notYet})
        choices->addButton(button);
    // Checked before the signals are connected, so that building the box sends no changed().
    m_notYet->setChecked(true);

    m_grid->addWidget(m_all, 0, 0, 1, 4);
    m_grid->addWidget(m_range, 1, 0);
    m_grid->addWidget(m_from, 1, 1);
    m_grid->addWidget(new QLabel(QStringLiteral("to"), this), 1, 2);
    m_grid->addWidget(m_to, 1, 3);
    m_grid->addWidget(m_found, 2, 0);
    m_grid->addWidget(m_findText, 2, 1, 1, 3);
    m_grid->addWidget(m_filling, 3, 1, 1, 3);
    m_grid->addWidget(m_notYet, 4, 0, 1, 4);

    // A new choice toggles two buttons, the old one off and the new one on. Passing on the second
    // alone gives one changed().
    connect(choices, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
        if (on)
            emit changed();
    });
    const auto rangeChanged = [this] {
        if (m_range->isChecked())
            emit changed();
    };
    connect(m_from, &QSpinBox::valueChanged, this, rangeChanged);
    connect(m_to, &QSpinBox::valueChanged, this, rangeChanged);
    // What is typed is found once the typing pauses: until the find's index is ready each find reads
    // the whole table, and a find at every key would keep the typing waiting.
    m_typingPause->setSingleShot(true);
    // A key restarts the pause: keys at 0, 200 and 400 ms lead to one changed() at 700 ms.
    m_typingPause->setInterval(300);
    connect(m_findText, &QLineEdit::textEdited, m_typingPause, qOverload<>(&QTimer::start));
    connect(m_typingPause, &QTimer::timeout, this, [this] {
        if (m_found->isChecked())
            emit changed();
    });
    // Left stopped here; showIndexFilling() starts it when a find has met an index still being
    // filled.
    m_fillWatch->setInterval(250);
    connect(m_fillWatch, &QTimer::timeout, this, &RecordChoiceBox::showIndexFilling);
}

RecordChoiceBox::~RecordChoiceBox() = default;

// While the index is filled the line says how far it has got; once it is there, the find is made
// again through it.
void RecordChoiceBox::showIndexFilling()
{
    const std::optional<int> percent = m_search ? m_search->fillPercent() : std::nullopt;
    if (percent) {
        m_filling->setText(ClientSearch::fillingText(*percent));
        m_filling->show();
        m_fillWatch->start();
        return;
    }
    m_fillWatch->stop();
    // Read before the line is hidden: changed() goes out only when the line was showing. Otherwise
    // a find through a ready index would send changed() after itself and be asked for again
    // without end.
    const bool wasFilling = m_filling->isVisible();
    m_filling->hide();
    m_filling->clear();
    if (wasFilling && m_found->isChecked())
        emit changed();
}

void RecordChoiceBox::setRecordCount(int count)
{
    const QSignalBlocker blockFrom(m_from);
    const QSignalBlocker blockTo(m_to);
    // An empty table still gives the range 1 to 1.
    const int most = std::max(1, count);
    m_from->setRange(1, most);
    m_to->setRange(1, most);
    m_from->setValue(1);
    m_to->setValue(most);
}

RecordChoiceBox::Choice RecordChoiceBox::choice() const
{
    if (m_all->isChecked())
        return Choice::All;
    if (m_range->isChecked())
        return Choice::Range;
    if (m_found->isChecked())
        return Choice::Found;
    return Choice::NotYetSent;
}

void RecordChoiceBox::choose(Choice choice)
{
    QRadioButton* button = choice == Choice::All     ? m_all
                           : choice == Choice::Range ? m_range
                           : choice == Choice::Found ? m_found
                                                     : m_notYet;
    // Checking a button that is checked already toggles nothing, so changed() is sent by hand
    // here; in the other case buttonToggled sends it.
    if (button->isChecked())
        emit changed();
    else
        button->setChecked(true);
}

void RecordChoiceBox::setRange(int from, int to)
{
    {
        // Blocked so that two new values give one changed(), sent when both are in place. The
        // boxes clamp: with 50 records, 10 to 80 becomes 10 to 50.
        const QSignalBlocker blockFrom(m_from);
        const QSignalBlocker blockTo(m_to);
        m_from->setValue(from);
        m_to->setValue(to);
    }
    if (m_range->isChecked())
        emit changed();
}

void RecordChoiceBox::setFindText(const QString& text)
{
    // A pause left over from typing would send a second changed() for a text that is already
    // replaced. setText() starts none, as textEdited reports typing only.
    m_typingPause->stop();
    m_findText->setText(text);
    if (m_found->isChecked())
        emit changed();
}

Result<QList<RecordChoice::Record>> RecordChoiceBox::chosenRecords(int mostFound)
{
    using Chosen = Result<QList<RecordChoice::Record>>;
    if (!m_store)
        return Chosen::success({});
    RecordChoice chosen;
    chosen.kind = choice();
    chosen.from = m_from->value();
    chosen.to = m_to->value();
    chosen.findText = m_findText->text();
    Chosen records = chosen.records(*m_store, *m_search, mostFound);
    // Looked at after the find, so the line shows the index as this find left it. It may send
    // changed() before the records are returned, when a fill has just ended.
    if (chosen.kind == Choice::Found)
        showIndexFilling();
    return records;
}
