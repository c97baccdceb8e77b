/*
 * Checks that the preview pane's page and pixels follow the coordinate boxes of a check format
 * window. Each test builds its own Fixture, which opens a window on a temporary copy of the sample
 * format and installs a pane in it. A test then edits a box and reads the result from the pane:
 * the page's elements, its failure, the findings outside the limits, the tooltip or a grabbed
 * image. Tests that read pixels or visibility first show the window and wait until it is exposed.
 */
#include "formats/checkformatwindow.h"
#include "alignment/checkpreviewpane.h"
#include "page/micrfont.h"
#include "support/scriptedmessageport.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

// The Coordinates Setup window's preview pane: the check as the boxes place it, redrawn as they change.
class TestCheckPreviewPane : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // Declaration order matters: path is built from dir, and members are destroyed in reverse,
        // so the window goes before the message port and the folder its file lies in.
        QTemporaryDir dir;
        ScriptedMessagePort port;
        QString path = dir.filePath(QStringLiteral("coordinates.dat"));
        std::unique_ptr<CheckFormatWindow> window;
        CheckPreviewPane* pane = nullptr;

        Fixture()
        {
            // The copy must exist before the window is given its path, and it keeps the shared
            // sample out of the tests' reach.
            QFile::copy(QStringLiteral(CHECKWRIGHT_SAMPLES "/coordinates.dat"), path);
            window = std::make_unique<CheckFormatWindow>(path, [](const QString&) {});
            pane = CheckPreviewPane::install(*window);
        }
        // Finds the box by its field, so tests don't depend on the order of the boxes. Returns
        // null when no box holds the field; callers use the result unchecked.
        QLineEdit* box(CheckFormat::Field field) const
        {
            for (int i = 0; i < CheckFormatWindow::kBoxCount; ++i)
                if (CheckFormatWindow::kBoxField[i] == field)
                    return window->coordinateBox(i);
            return nullptr;
        }
        // Returns the first element of that name, or null. The pointer leads into the pane's page,
        // so look it up again after each edit rather than keeping it.
        const PageElement* element(const QString& name) const
        {
            for (const PageElement& e : pane->page().elements)
                if (e.name == name)
                    return &e;
            return nullptr;
        }
        // One fixed pixel format lets images be compared with each other and read pixel by pixel.
        QImage shot() const { return pane->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    };

private slots:
    void initTestCase() { MicrFont::registerFont(); }

    void paneShowsTheWholeCheckBelowTheBoxes()
    {
        Fixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        QVERIFY(f.pane->isVisible());
        QCOMPARE(f.window->minimumSize(), f.window->maximumSize()); // still a fixed-size window
        for (int i = 0; i < CheckFormatWindow::kBoxCount; ++i) {
            QLineEdit* box = f.window->coordinateBox(i);
            QVERIFY(box->isVisible());
            // Both points are mapped to the window's coordinates, so each box's bottom edge can be
            // compared with the pane's top.
            QVERIFY(box->mapTo(f.window.get(), QPoint(0, box->height())).y() <=
                    f.pane->mapTo(f.window.get(), QPoint(0, 0)).y());
        }
        QVERIFY(f.pane->page().complete());
        QCOMPARE(f.pane->page().elements.size(), 26);
        QCOMPARE(f.element(QStringLiteral("payee"))->text, CheckPreviewPane::sampleTexts().payee);
    }

    // Typing a position moves the element and redraws the pane.
    void typingMovesTheElement()
    {
        Fixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        const QImage before = f.shot();
        QLineEdit* payeeX = f.box(CheckFormat::payee_x);
        // With the old text selected, the first key replaces it; otherwise the digits would be
        // added to the old position.
        payeeX->selectAll();
        QTest::keyClicks(payeeX, QStringLiteral("5.25"));
        QCOMPARE(f.element(QStringLiteral("payee"))->x, 5.25f);
        QVERIFY(f.shot() != before);
        // Moving the transit position moves the whole MICR line.
        QLineEdit* transitY = f.box(CheckFormat::transit_y);
        // setText emits textChanged but not textEdited, so this also needs the pane to follow
        // changes made by code.
        transitY->setText(QStringLiteral("1.0"));
        QCOMPARE(f.element(QStringLiteral("MICR line"))->y, 1.0f);
    }

    // A check number position that is no number stops the page where printing would stop, and the
    // pane says why.
    void unreadableCheckNumberPositionIsShown()
    {
        Fixture f;
        f.box(CheckFormat::checkno_x)->setText(QStringLiteral("abc"));
        QVERIFY(!f.pane->page().complete());
        // The elements placed before the failure stay on the page: 10 of the full 26.
        QCOMPARE(f.pane->page().elements.size(), 10);
        QVERIFY(f.pane->page().failure->description.contains(QStringLiteral("checkno_x")));
        f.box(CheckFormat::checkno_x)->setText(QStringLiteral("7.5"));
        QVERIFY(f.pane->page().complete());
    }

    // An element typed past the check's edge, or past the printable area, is marked in red and named
    // in the pane's tooltip; moved back, the mark goes.
    void elementsOutsideAreMarkedInRed()
    {
        Fixture f;
        f.pane->setPrintableArea(QRectF(0, 0, 8.25, 10.5), QStringLiteral("CheckPDF"));
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        const auto redPixels = [&f] {
            const QImage image = f.shot();
            int red = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb p = image.pixel(x, y);
                    // Adds 1 for a strongly red pixel: white fails on green and blue, black on
                    // red.
                    red += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
                }
            return red;
        };
        QVERIFY(f.pane->outsideElements().isEmpty());
        QCOMPARE(redPixels(), 0);

        // 8.2 still lies inside the 8.25 in limit, so it is the text's far end that crosses.
        f.box(CheckFormat::amount_x)->setText(QStringLiteral("8.2"));
        QStringList names;
        for (const PageBounds::Finding& finding : f.pane->outsideElements())
            names << finding.element;
        names.removeDuplicates(); // past the printable area and the check
        QCOMPARE(names, QStringList{QStringLiteral("amount")});
        QVERIFY2(f.pane->toolTip().contains(QStringLiteral("Amount at")) &&
                     f.pane->toolTip().contains(
                         QStringLiteral("the printable area of CheckPDF, which ends at 8.25 in")),
                 qPrintable(f.pane->toolTip()));
        QVERIFY(redPixels() > 20);

        // Far past the check's bottom: still marked, at the edge it crosses.
        f.box(CheckFormat::amount_x)->setText(QStringLiteral("6.7"));
        // 3.6 is below the 3.5 in check but well within the 10.5 in printable height, so only the
        // check's edge is reported.
        f.box(CheckFormat::sig2_y)->setText(QStringLiteral("3.6"));
        names.clear();
        for (const PageBounds::Finding& finding : f.pane->outsideElements())
            names << finding.element;
        QCOMPARE(names, QStringList{QStringLiteral("signature line 2")});
        QVERIFY(f.pane->toolTip().contains(QStringLiteral("lies outside the check")));
        QVERIFY(redPixels() > 20);

        f.box(CheckFormat::sig2_y)->setText(QStringLiteral("2.6"));
        QVERIFY(f.pane->outsideElements().isEmpty());
        QCOMPARE(redPixels(), 0);
    }
};

QTEST_MAIN(TestCheckPreviewPane)
#include "test_checkpreviewpane.moc"
