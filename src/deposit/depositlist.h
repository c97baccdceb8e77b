#pragma once

#include "common/csvwriter.h"
#include "common/packedtexts.h"
#include "common/result.h"
#include "page/checkpage.h"
#include "print/checkdocument.h"
#include "register/printregister.h"

#include <QDate>
#include <QList>
#include <QString>

class QIODevice;

// A deposit list: the printed checks a merchant takes to the bank together, under one deposit number.
// It heads every page with the merchant (payto.txt's payee), the date and the number, lists one line
// per check (check number, client, transit, the account's last four digits only, amount) and ends with
// their count and total. The same lines go into its CSV.
class DepositList
{
public:
    struct Heading
    {
        QString merchant; // empty when payto.txt names no payee: the line is left out
        QDate date;
        int number = 0;
        bool draft = false; // a list that marks nothing (a dry run) says so on every page
    };

    DepositList() = default;
    DepositList(Heading heading, QList<PrintRegister::Entry> checks);

    const Heading& heading() const { return m_heading; }
    // Adds a check at the end of the list.
    void append(const PrintRegister::Entry& check);
    // The checks listed, each with the parts the list shows (number, check number, client, transit,
    // account, amount): a long list keeps only those, packed.
    QList<PrintRegister::Entry> checks() const;
    PrintRegister::Entry check(int index) const;
    int count() const { return int(m_ids.size()); }
    qint64 totalCents() const { return m_totalCents; }
    const QList<qint64>& ids() const { return m_ids; }

    // The pages of the document, US Letter, inside half-inch margins; as many as the lines need, each
    // headed again and numbered "Page n of m", the count and total after the last line.
    QList<CheckPage> pages() const;
    // The same pages, each made only when it is painted; the source refers to this list.
    PageSource pageSource() const;
    int pageCount() const;
    // One page, from 0.
    CheckPage page(int index) const;
    // The lines as CSV under the export's rules (formula-like cells guarded): a header row, then one row
    // per check.
    Status writeCsv(QIODevice& out) const;
    static QStringList csvHeader();

    // The account as the list shows it: its last four digits behind asterisks ("****6789").
    static QString maskedAccount(const QString& account);
    // The amount in cents as the register holds it ("349.99"); 0 when it holds no amount.
    static qint64 cents(const PrintRegister::Entry& entry);
    // "3 checks, total $1,234.50"
    static QString countAndTotal(int count, qint64 totalCents);

    // The lines one page holds.
    static constexpr int kLinesPerPage = 36;
    static CheckDocument::Kind documentKind()
    {
        return {QStringLiteral("Checkwright deposit list"), QStringLiteral("deposit list")};
    }

private:
    Heading m_heading;
    QList<qint64> m_ids;
    PackedTexts m_lines; // each check's number, client, transit, account and amount
    qint64 m_totalCents = 0;
};
