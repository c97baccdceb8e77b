#include "print/checkprintjob.h"
#include "page/orderform.h"
#include "support/pdfreadback.h"

#include <QTemporaryDir>
#include <QtTest>

// The blank order form: every field of an order with a line to write on, the authorization with date
// and signature, on one page that reads back as text.
class TestOrderForm : public QObject
{
    Q_OBJECT

private slots:
    void formReadsBackFromPdf()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("form.pdf"));
        QVERIFY(
            CheckDocument::writePdf(path, {OrderForm::page()}, CheckPrintJob::Document::orderForm()).ok());
        QCOMPARE(PdfReadback::pageCount(path), 1);
        const QString text = PdfReadback::text(path).simplified();
        for (const QString& expected : fields() + QStringList{"Check Order Form", "fax this form back",
                                                              "Authorization", "Date", "Signature"})
            QVERIFY2(text.contains(expected), qPrintable(expected));
    }

    // Each field's label is followed on its row by a line to write on, and the date and the signature
    // each get one.
    void everyFieldHasALineToWriteOn()
    {
        const CheckPage page = OrderForm::page();
        QVERIFY(page.complete());
        for (const QString& label : fields() + QStringList{"Date", "Signature"}) {
            const auto text =
                std::find_if(page.elements.begin(), page.elements.end(), [&](const PageElement& e) {
                    return e.kind == PageElement::Kind::Text && e.text == label;
                });
            QVERIFY2(text != page.elements.end(), qPrintable(label));
            const bool lined =
                std::any_of(page.elements.begin(), page.elements.end(), [&](const PageElement& e) {
                    return e.kind == PageElement::Kind::Line && e.y == e.toY && e.y > text->y + 0.1f &&
                           e.y < text->y + 0.3f && e.x > text->x && e.toX - e.x >= 2.5f;
                });
            QVERIFY2(lined, qPrintable(label));
        }
    }

    // Everything lies inside the printable area of a Letter page on a printer with half-inch margins,
    // and no two rows overlap.
    void formFitsOnePage()
    {
        const CheckPage page = OrderForm::page();
        QList<float> rows;
        for (const PageElement& e : page.elements) {
            QVERIFY2(e.x >= 0 && std::max(e.x, e.toX) <= 7.5f, qPrintable(e.name));
            QVERIFY2(e.y >= 0 && std::max(e.y, e.toY) <= 10.0f, qPrintable(e.name));
            if (e.kind == PageElement::Kind::Text && e.x == OrderForm::kLeft)
                rows.append(e.y);
        }
        std::sort(rows.begin(), rows.end());
        for (qsizetype i = 1; i < rows.size(); ++i)
            QVERIFY2(rows[i] - rows[i - 1] >= 0.18f, qPrintable(QString::number(rows[i])));
    }

private:
    static QStringList fields()
    {
        return {"Client name",
                "Address line 2",
                "Address line 3",
                "Address line 4",
                "Address line 5",
                "Bank name",
                "Bank address line 2",
                "Bank address line 3",
                "Bank address line 4",
                "Bank address line 5",
                "Branch number",
                "Starting check number",
                "Transit number",
                "Account number",
                "Product",
                "Total"};
    }
};

QTEST_MAIN(TestOrderForm)
#include "test_orderform.moc"
