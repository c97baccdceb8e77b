#include "recordset/recordchoicebox.h"

#include "recordset/clientsearch.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

RecordChoiceBox::RecordChoiceBox(const Texts& texts, QWidget* parent)
    : QGroupBox(texts.title, parent), m_all(new QRadioButton(texts.all, this)),
      m_range(new QRadioButton(texts.range, this)),
      m_found(new QRadioButton(QStringLiteral("Clients &found by"), this)),
      m_notYet(new QRadioButton(texts.notYet, this)), m_from(new QSpinBox(this)), m_to(new QSpinBox(this)),
      m_findText(new QLineEdit(this)), m_grid(new QGridLayout(this))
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
    setRecordCount(1);

    auto* choices = new QButtonGroup(this);
    for (QRadioButton* button : {m_all, m_range, m_found, m_notYet})
        choices->addButton(button);
    m_notYet->setChecked(true);

    m_grid->addWidget(m_all, 0, 0, 1, 4);
    m_grid->addWidget(m_range, 1, 0);
    m_grid->addWidget(m_from, 1, 1);
    m_grid->addWidget(new QLabel(QStringLiteral("to"), this), 1, 2);
    m_grid->addWidget(m_to, 1, 3);
    m_grid->addWidget(m_found, 2, 0);
    m_grid->addWidget(m_findText, 2, 1, 1, 3);
    m_grid->addWidget(m_notYet, 3, 0, 1, 4);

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
    connect(m_findText, &QLineEdit::textChanged, this, [this] {
        if (m_found->isChecked())
            emit changed();
    });
}

void RecordChoiceBox::setRecordCount(int count)
{
    const QSignalBlocker blockFrom(m_from);
    const QSignalBlocker blockTo(m_to);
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
    if (button->isChecked())
        emit changed();
    else
        button->setChecked(true);
}

void RecordChoiceBox::setRange(int from, int to)
{
    {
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
    m_findText->setText(text);
}

QList<int> RecordChoiceBox::chosenNumbers(const QList<qint64>& keys, ClientStore* store, int mostFound) const
{
    QList<int> numbers;
    const int count = int(keys.size());
    switch (choice()) {
    case Choice::All:
    case Choice::NotYetSent:
        numbers.reserve(count);
        for (int n = 1; n <= count; ++n)
            numbers.append(n);
        break;
    case Choice::Range:
        for (int n = std::max(1, m_from->value()); n <= std::min(count, m_to->value()); ++n)
            numbers.append(n);
        break;
    case Choice::Found:
        if (!store)
            break;
        if (const Result<QList<int>> found = ClientSearch(*store).foundNumbers(keys, m_findText->text(), mostFound))
            numbers = found.value();
        break;
    }
    return numbers;
}
