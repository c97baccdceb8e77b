/*
 * Lays out a deposit list as printable pages and writes the same lines as CSV. append() stores a
 * check as an id and a row of five texts at the same index and adds its amount to the running
 * total; check() turns that row back into an entry for both outputs. page() builds a single page
 * on its own, with a ListComposer placing the texts and a TextMeasure telling it how wide they
 * are. pages() and pageSource() both rely on page(), the one at once and the other when a page is
 * asked for.
 */
#include "deposit/depositlist.h"

#include "common/clock.h"
#include "common/money.h"
#include "page/checkpainter.h"
#include "page/pagecomposer.h"

#include <algorithm>
#include <QFontMetricsF>
#include <QImage>
#include <QIODevice>
#include <utility>

namespace {
using Face = PageElement::Face;

// Inches on a US Letter page, inside half-inch margins.
constexpr float kLeft = 0.5f;
constexpr float kRight = 8.0f;
constexpr float kTitleY = 0.5f;
constexpr float kMerchantY = 0.9f;
constexpr float kNumberY = 1.2f;
constexpr float kDateY = 1.4f;
constexpr float kDraftY = 1.6f;
constexpr float kColumnsY = 1.9f;
constexpr float kColumnsRuleY = 2.12f;
constexpr float kFirstLineY = 2.2f;
// A full page has 36 lines: the last begins at 2.2 + 35 * 0.215 = 9.725 inches and the totals at
// 10.045, still above the bottom margin at 10.5. A change to this height or to kLinesPerPage has
// to keep that true.
constexpr float kLineHeight = 0.215f;
constexpr float kTotalsRuleGap = 0.25f; // from the last line's top to the rule above the totals
constexpr float kTotalsGap = 0.32f;     // from the last line's top to the totals

// The columns: where each begins, and the width a text keeps within.
constexpr float kCheckNumberX = kLeft;
// Start plus width stays short of the next column: 0.5 + 0.8 = 1.3, and the client begins at 1.35.
// The amounts have no width limit; they grow leftwards from kRight.
constexpr float kCheckNumberWidth = 0.8f;
constexpr float kClientX = 1.35f;
constexpr float kClientWidth = 2.9f;
constexpr float kTransitX = 4.4f;
constexpr float kTransitWidth = 1.05f;
constexpr float kAccountX = 5.55f;
constexpr float kAccountWidth = 1.0f;

// One dot at this resolution is less than a thousandth of an inch, so rounding to whole dots does
// not show in the alignment.
constexpr int kMeasureDpi = 1200;

// Measures texts in inches as the page prints them, to right-align the amounts and to shorten a text
// that would run into the next column.
class TextMeasure
{
public:
    TextMeasure()
    {
        // Nothing is painted on this image; it only gives the font metrics a resolution. QImage
        // takes that in dots per meter: 1200 / 0.0254 gives 47244.
        m_device = QImage(1, 1, QImage::Format_Mono);
        const int dotsPerMeter = qRound(kMeasureDpi / 0.0254);
        m_device.setDotsPerMeterX(dotsPerMeter);
        m_device.setDotsPerMeterY(dotsPerMeter);
        // The metrics are added in the order of the face values, so a face's number is its index
        // in m_metrics.
        for (int i = 0; i < PageElement::kFaceCount; ++i)
            m_metrics.append(
                QFontMetricsF(CheckPainter::font(static_cast<Face>(i), kMeasureDpi, kMeasureDpi), &m_device));
    }
    double width(Face face, const QString& text) const
    {
        return m_metrics.at(int(face)).horizontalAdvance(text) / kMeasureDpi;
    }
    // The text, cut short with an ellipsis where it is wider than the width given.
    QString fitted(Face face, const QString& text, float widthInches) const
    {
        // The metrics count in dots, so the width is converted first: 2.9 inches are 3480 dots.
        return m_metrics.at(int(face)).elidedText(text, Qt::ElideRight, widthInches * kMeasureDpi);
    }

private:
    QImage m_device;
    QList<QFontMetricsF> m_metrics;
};

class ListComposer : public PageComposer
{
public:
    explicit ListComposer(const TextMeasure& measure) : m_measure(measure) {}
    // A text whose right end lies at x.
    void rightText(const QString& name, const QString& text, Face face, float x, float y)
    {
        // The parameter hides the method of the same name, hence "this->".
        this->text(name, text, face, x - float(m_measure.width(face, text)), y);
    }
    void fittedText(const QString& name, const QString& text, Face face, float x, float width, float y)
    {
        this->text(name, m_measure.fitted(face, text, width), face, x, y);
    }
    void rule(const QString& name, float y) { line(name, kLeft, y, kRight); }

private:
    // Only a reference is kept, so the measure has to outlive the composer; page() declares it
    // first for that reason.
    const TextMeasure& m_measure;
};
} // namespace

DepositList::DepositList(Heading heading, QList<PrintRegister::Entry> checks) : m_heading(std::move(heading))
{
    // Going through append() keeps the ids, the lines and the total in step from the start.
    for (const PrintRegister::Entry& check : checks)
        append(check);
}

void DepositList::append(const PrintRegister::Entry& check)
{
    m_ids.append(check.id);
    // check() reads these five texts back by position, so a change of their order has to be made
    // there too.
    m_lines.append({check.checknumber, check.client, check.transit, check.account, check.amount});
    m_totalCents += cents(check);
}

// The index must lie between 0 and count() - 1. Fields of the entry that the list does not keep
// stay at their defaults.
PrintRegister::Entry DepositList::check(int index) const
{
    const QStringList line = m_lines.at(index);
    PrintRegister::Entry check;
    check.id = m_ids.at(index);
    check.checknumber = line.at(0);
    check.client = line.at(1);
    check.transit = line.at(2);
    check.account = line.at(3);
    check.amount = line.at(4);
    return check;
}

QList<PrintRegister::Entry> DepositList::checks() const
{
    QList<PrintRegister::Entry> checks;
    checks.reserve(count());
    for (int i = 0; i < count(); ++i)
        checks.append(check(i));
    return checks;
}

qint64 DepositList::cents(const PrintRegister::Entry& entry)
{
    return Money::centsFromStored(entry.amount).value_or(0);
}

QString DepositList::maskedAccount(const QString& account)
{
    return PrintRegister::maskedAccount(account);
}

QString DepositList::countAndTotal(int count, qint64 totalCents)
{
    return QStringLiteral("%1 %2, total %3")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("check") : QStringLiteral("checks"),
             Money::currencyText(totalCents));
}

int DepositList::pageCount() const
{
    // Rounds up: 36 checks give 71 / 36 = 1 page, 37 give 72 / 36 = 2. An empty list would give 0,
    // but still gets one page with its headings and totals.
    return std::max(1, (count() + kLinesPerPage - 1) / kLinesPerPage);
}

QList<CheckPage> DepositList::pages() const
{
    const PageSource source = pageSource();
    QList<CheckPage> pages;
    pages.reserve(source.count);
    for (int p = 0; p < source.count; ++p)
        pages.append(source.page(p));
    return pages;
}

PageSource DepositList::pageSource() const
{
    // The page count is taken now, but the pages are made later from this list, so it must stay
    // alive and unchanged while the source is in use.
    return {pageCount(), [this](int p) { return page(p); }};
}

CheckPage DepositList::page(int p) const
{
    const TextMeasure measure;
    ListComposer page(measure);
    const int pageCount = this->pageCount();
    {
        page.text(QStringLiteral("title"), QStringLiteral("Deposit List"), Face::TitleBold16, kLeft, kTitleY);
        page.rightText(QStringLiteral("page number"),
                       QStringLiteral("Page %1 of %2").arg(p + 1).arg(pageCount), Face::Times10, kRight,
                       kTitleY + 0.08f);
        if (!m_heading.merchant.isEmpty())
            page.text(QStringLiteral("merchant"), m_heading.merchant, Face::HeadingBold11, kLeft, kMerchantY);
        page.text(QStringLiteral("deposit number"),
                  QStringLiteral("Deposit number: %1").arg(m_heading.number), Face::Times10, kLeft, kNumberY);
        page.text(QStringLiteral("date"), QStringLiteral("Date: %1").arg(Clock::checkDate(m_heading.date)),
                  Face::Times10, kLeft, kDateY);
        if (m_heading.draft)
            page.text(QStringLiteral("draft"),
                      QStringLiteral("Draft: these checks are not marked deposited in the print register."),
                      Face::Times10, kLeft, kDraftY);
        page.text(QStringLiteral("check number heading"), QStringLiteral("Check #"), Face::HeadingBold11,
                  kCheckNumberX, kColumnsY);
        page.text(QStringLiteral("client heading"), QStringLiteral("Client"), Face::HeadingBold11, kClientX,
                  kColumnsY);
        page.text(QStringLiteral("transit heading"), QStringLiteral("Transit"), Face::HeadingBold11,
                  kTransitX, kColumnsY);
        page.text(QStringLiteral("account heading"), QStringLiteral("Account"), Face::HeadingBold11,
                  kAccountX, kColumnsY);
        page.rightText(QStringLiteral("amount heading"), QStringLiteral("Amount"), Face::HeadingBold11,
                       kRight, kColumnsY);
        page.rule(QStringLiteral("heading rule"), kColumnsRuleY);

        const int first = p * kLinesPerPage;
        const int last = std::min(count(), first + kLinesPerPage);
        float y = kFirstLineY;
        for (int i = first; i < last; ++i, y += kLineHeight) {
            const PrintRegister::Entry check = this->check(i);
            const QString line = QStringLiteral("line %1 ").arg(i + 1);
            page.fittedText(line + QStringLiteral("check number"), check.checknumber, Face::Times10,
                            kCheckNumberX, kCheckNumberWidth, y);
            page.fittedText(line + QStringLiteral("client"), check.client, Face::Times10, kClientX,
                            kClientWidth, y);
            page.fittedText(line + QStringLiteral("transit"), check.transit, Face::Times10, kTransitX,
                            kTransitWidth, y);
            page.fittedText(line + QStringLiteral("account"), maskedAccount(check.account), Face::Times10,
                            kAccountX, kAccountWidth, y);
            const qint64 amount = cents(check);
            // An amount that cannot be read as money is printed as the register holds it, though
            // it adds 0 to the total.
            page.rightText(line + QStringLiteral("amount"),
                           Money::centsFromStored(check.amount) ? Money::currencyText(amount) : check.amount,
                           Face::Times10, kRight, y);
        }
        if (p == pageCount - 1) {
            // The loop has moved y one line past the last check, so one step back gives that
            // line's top.
            const float lastLineY = y - kLineHeight;
            // Without lines the base lies one line above the first: 2.2 - 0.215 = 1.985, which
            // puts the rule at 2.235 and the totals at 2.305, just under the headings.
            const float base = last > first ? lastLineY : kFirstLineY - kLineHeight;
            page.rule(QStringLiteral("totals rule"), base + kTotalsRuleGap);
            page.text(QStringLiteral("count"), QStringLiteral("Checks: %1").arg(count()),
                      Face::HeadingBold11, kLeft, base + kTotalsGap);
            page.rightText(QStringLiteral("total"),
                           QStringLiteral("Total: %1").arg(Money::currencyText(m_totalCents)),
                           Face::HeadingBold11, kRight, base + kTotalsGap);
        }
        return page.take();
    }
}

QStringList DepositList::csvHeader()
{
    // writeCsv() fills its rows in this same order, so a column added or moved here has to change
    // there as well.
    return {QStringLiteral("deposit"),     QStringLiteral("date"),   QStringLiteral("entry"),
            QStringLiteral("checknumber"), QStringLiteral("client"), QStringLiteral("transit"),
            QStringLiteral("account"),     QStringLiteral("amount")};
}

Status DepositList::writeCsv(QIODevice& out) const
{
    // The device's error text is read when the lambda is called, so the message tells of the write
    // that has just failed.
    const auto cannotWrite = [&out] {
        return failed(QStringLiteral("Cannot write the deposit list: %1").arg(out.errorString()));
    };
    CsvWriter csv(out, CsvWriter::Cells::Guarded);
    if (!csv.writeRow(csvHeader()))
        return cannotWrite();
    const QString number = QString::number(m_heading.number);
    const QString date = m_heading.date.toString(Qt::ISODate);
    for (int i = 0; i < count(); ++i) {
        const PrintRegister::Entry check = this->check(i);
        // The account is masked here as on the page, so the whole number does not get into the
        // file. The amount is written as stored, without the currency format.
        if (!csv.writeRow({number, date, QString::number(check.id), check.checknumber, check.client,
                           check.transit, maskedAccount(check.account), check.amount}))
            return cannotWrite();
    }
    return succeeded();
}
