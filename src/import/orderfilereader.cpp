#include "import/orderfilereader.h"

#include "common/clock.h"
#include "common/text.h"
#include "common/textlinereader.h"

#include <QDir>

namespace {

using Field = ImportedOrder::Field;
using Report = OrderFileReader::Report;
using Outcome = Report::Outcome;

enum class Layout
{
    Plain,
    Outlook98
};

// The keys that share a line with their value, in the order they are tested, with the 1-based
// character position where the value starts.
struct SingleLineKey
{
    QLatin1StringView key;
    int valueStart;
    Field field;
};

constexpr SingleLineKey kSingleLineKeys[] = {
    {QLatin1StringView("transit_number:"), 16, ImportedOrder::transit},
    {QLatin1StringView("account_number:"), 16, ImportedOrder::account},
    {QLatin1StringView("product_name:"), 14, ImportedOrder::productName},
    // One character behind this key's colon is always skipped: a space, a dollar sign, anything.
    {QLatin1StringView("product_total:"), 16, ImportedOrder::total},
    {QLatin1StringView("branch_number:"), 15, ImportedOrder::branch},
    {QLatin1StringView("check_number:"), 14, ImportedOrder::checkNumber},
};

constexpr QLatin1StringView kNameKey("name:");
constexpr QLatin1StringView kBankKey("bank_name:");

qsizetype leadingSpaces(const QString& line)
{
    qsizetype count = 0;
    while (count < line.size() && line.at(count) == QLatin1Char(' '))
        ++count;
    return count;
}

// The value of a key line: the text from a 1-based character position to the end of the line, trimmed.
// Positions count from the key's first character, so a key written behind spaces is cut right behind
// the key rather than inside it.
QString cutValue(const QString& line, int valueStart)
{
    qsizetype from = leadingSpaces(line) + valueStart - 1;
    // The skipped character behind "product_total:" is one character even when it takes two UTF-16
    // units; never split it.
    if (from > 0 && from < line.size() && line.at(from - 1).isHighSurrogate() &&
        line.at(from).isLowSurrogate())
        ++from;
    return Text::trimSpaces(QStringView(line).mid(std::min(from, line.size())));
}

bool isEmptyLine(const QString& line)
{
    return Text::trimSpaces(line).isEmpty();
}

MessagePort::Message errorMessage(const QString& text, const QString& title)
{
    return {text, title, MessagePort::Icon::Stop, MessagePort::Buttons::Ok};
}

Report reportOf(Outcome outcome, std::optional<MessagePort::Message> message = std::nullopt)
{
    Report report;
    report.outcome = outcome;
    report.message = std::move(message);
    return report;
}

// One run of a reader over one file. The values are changed on a copy that replaces the caller's order
// only when the run ends normally, so a read error half way leaves the order as it was.
class ReadRun
{
public:
    ReadRun(Layout layout, const ImportedOrder& order, const OrderFileReader::KnownClientCheck* isKnownClient)
        : m_layout(layout), m_order(order), m_isKnownClient(isKnownClient)
    {
    }

    Report run(const QString& path, ImportedOrder& order)
    {
        if (const Status opened = m_reader.open(path); !opened)
            return OrderFileReader::unreadable(opened.error());
        return readOpened(path, order);
    }

    Report runOnText(const QByteArray& text, ImportedOrder& order)
    {
        m_reader.openBytes(text);
        return readOpened(QString(), order);
    }

private:
    Report readOpened(const QString& path, ImportedOrder& order)
    {
        if (!m_reader.readWhole(OrderFileReader::kMaxFileSize)) {
            m_reader.close();
            return reportOf(Outcome::TooLarge,
                            errorMessage(QStringLiteral("File Size exceeds the 100,000K limit."),
                                         QStringLiteral("File to large to open.")));
        }

        bool found = false;
        while (!m_reader.atEnd()) {
            m_current = m_reader.readLine();
            const QString keyForm = Text::trimSpaces(m_current).toLower();

            if (keyForm.startsWith(kNameKey)) {
                const std::optional<Report> stop = readNameSection();
                if (stop) {
                    m_reader.close();
                    if (stop->outcome == Outcome::Duplicate)
                        order.clear();
                    return *stop;
                }
                found = true;
            }

            // The plain layout tests the line last read, as read (a bank line right behind a name
            // section's fifth line opens the bank section); the Outlook 98 layout tests the line that
            // began this pass.
            const bool bankKey = m_layout == Layout::Plain ? m_current.toLower().startsWith(kBankKey)
                                                           : keyForm.startsWith(kBankKey);
            if (bankKey) {
                readBankSection();
                found = true;
            }

            for (const SingleLineKey& key : kSingleLineKeys) {
                if (keyForm.startsWith(key.key)) {
                    m_order[key.field] = cutValue(m_current, key.valueStart);
                    found = true;
                }
            }

            m_order[ImportedOrder::checkDate] = Clock::todayCheckDate();
        }
        m_reader.close();

        if (m_reader.hasError()) {
            return OrderFileReader::unreadable(QStringLiteral("Cannot read \"%1\": %2")
                                                   .arg(QDir::toNativeSeparators(path), m_reader.error()));
        }
        order = m_order;
        if (!found) {
            return reportOf(
                Outcome::NoData,
                errorMessage(
                    QStringLiteral("Could not find any data containing an online order within this file."),
                    QStringLiteral("Incorrect Data fields")));
        }
        return reportOf(Outcome::Read);
    }

    // The next line into m_current; false at the end of the file, which ends the section being read.
    bool next()
    {
        if (m_reader.atEnd())
            return false;
        m_current = m_reader.readLine();
        return true;
    }

    // A line that may end the section: false at the end of the file or on an empty line.
    bool nextNonEmpty() { return next() && !isEmptyLine(m_current); }

    // Client lines 2 to 5 of both layouts, line 1 already stored.
    void readAddressLines()
    {
        if (!next())
            return;
        m_order[ImportedOrder::clientLine2] = Text::trimSpaces(m_current);
        if (!next())
            return;
        m_order[ImportedOrder::clientLine3] = Text::trimSpaces(m_current);
        if (!nextNonEmpty())
            return;
        m_order[ImportedOrder::clientLine4] = Text::trimSpaces(m_current);
        if (!nextNonEmpty())
            return;
        // The only client line kept exactly as read.
        m_order[ImportedOrder::clientLine5] = m_current;
    }

    // Returns a report when the run must stop here (a duplicate client, or the check could not be made).
    std::optional<Report> readNameSection()
    {
        if (m_layout == Layout::Plain) {
            m_order[ImportedOrder::clientLine1] = cutValue(m_current, 6);
            readAddressLines();
            return std::nullopt;
        }

        // Outlook 98: the key line, one line skipped, then the client's first line.
        if (!next() || !next())
            return std::nullopt;
        const QString name = Text::trimSpaces(m_current);
        // An order without a name names no client, so it cannot be one already stored (the empty
        // first line of a freshly added client would otherwise match it).
        if (!name.isEmpty() && m_isKnownClient && *m_isKnownClient) {
            const Result<bool> known = (*m_isKnownClient)(name.toLower());
            if (!known) {
                return reportOf(
                    Outcome::CheckFailed,
                    errorMessage(QStringLiteral("Could not look for this client among the stored clients: %1")
                                     .arg(known.error()),
                                 QStringLiteral("Duplicated entry check failed")));
            }
            if (known.value()) {
                return reportOf(
                    Outcome::Duplicate,
                    errorMessage(QStringLiteral("This Client has been found to already be an entry."),
                                 QStringLiteral("Duplicated entry found")));
            }
        }
        m_order[ImportedOrder::clientLine1] = name;
        readAddressLines();
        return std::nullopt;
    }

    void readBankSection()
    {
        if (m_layout == Layout::Plain) {
            m_order[ImportedOrder::bankLine1] = cutValue(m_current, 11);
            if (!nextNonEmpty())
                return;
            m_order[ImportedOrder::bankLine2] = Text::trimSpaces(m_current);
            // Bank line 3 is always taken, even when empty.
            if (!next())
                return;
            m_order[ImportedOrder::bankLine3] = Text::trimSpaces(m_current);
            for (int line = 4; line <= 5; ++line) {
                if (!nextNonEmpty())
                    return;
                m_order[ImportedOrder::bankLine(line)] = Text::trimSpaces(m_current);
            }
            return;
        }

        // Outlook 98: the key line, one line skipped, bank line 1 always taken, then up to four more.
        if (!next() || !next())
            return;
        m_order[ImportedOrder::bankLine1] = Text::trimSpaces(m_current);
        for (int line = 2; line <= 5; ++line) {
            if (!nextNonEmpty())
                return;
            m_order[ImportedOrder::bankLine(line)] = Text::trimSpaces(m_current);
        }
    }

    Layout m_layout;
    ImportedOrder m_order;
    const OrderFileReader::KnownClientCheck* m_isKnownClient;
    TextLineReader m_reader;
    QString m_current;
};

} // namespace

OrderFileReader::Report OrderFileReader::readPlainOrder(const QString& path, ImportedOrder& order)
{
    return ReadRun(Layout::Plain, order, nullptr).run(path, order);
}

OrderFileReader::Report OrderFileReader::readOutlook98Order(const QString& path, ImportedOrder& order,
                                                            const KnownClientCheck& isKnownClient)
{
    return ReadRun(Layout::Outlook98, order, &isKnownClient).run(path, order);
}

OrderFileReader::Report OrderFileReader::readPlainOrderText(const QByteArray& text, ImportedOrder& order)
{
    return ReadRun(Layout::Plain, order, nullptr).runOnText(text, order);
}

OrderFileReader::Report OrderFileReader::readOutlook98OrderText(const QByteArray& text, ImportedOrder& order,
                                                                const KnownClientCheck& isKnownClient)
{
    return ReadRun(Layout::Outlook98, order, &isKnownClient).runOnText(text, order);
}

OrderFileReader::Report OrderFileReader::unreadable(const QString& reason)
{
    return reportOf(Outcome::Unreadable, errorMessage(reason, QStringLiteral("File could not be read")));
}

QString OrderFileReader::importFilePath(const QString& folder, const QString& fileName)
{
    const QString dir = Text::trimSpaces(folder);
    const QString name = Text::trimSpaces(fileName);
    bool endsInSeparator = dir.endsWith(QLatin1Char('/'));
#ifdef Q_OS_WIN
    endsInSeparator = endsInSeparator || dir.endsWith(QLatin1Char('\\'));
#endif
    if (endsInSeparator)
        return dir + name;
    return dir + QLatin1Char('/') + name;
}
