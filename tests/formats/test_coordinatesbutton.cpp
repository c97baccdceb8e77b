/*
 * Clicks the coordinates button of a complete main window and follows a format name from the
 * sample file through the modal window into the record box and then check.mdb. Each data row runs
 * between its own init() and cleanup(), with a fresh folder, port and window. The click returns
 * only after the modal window has closed, so a timer queued beforehand inspects and closes that
 * window, leaving its findings in locals that are checked afterwards.
 */
#include "app/assembly.h"
#include "app/mainwindow.h"
#include "common/datafolder.h"
#include "formats/checkformatfile.h"
#include "formats/checkformatwindow.h"
#include "records/clientrecord.h"
#include "store/clientstore.h"
#include "support/recordboxes.h"
#include "support/scriptedmessageport.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

// The main window's "coordinates" toolbar button opens the Coordinates Setup window on the data
// folder's coordinates.dat, modally; closing it puts the format's name into the client record.
class TestCoordinatesButton : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedMessagePort> m_port;
    std::unique_ptr<MainWindow> m_window;

    // Matches on the "key" property, not on the visible text; no match gives null, which the
    // caller checks before clicking.
    QToolButton* button(const QString& key) const
    {
        for (QToolButton* b : m_window->toolbar()->findChildren<QToolButton*>()) {
            if (b->property("key").toString() == key)
                return b;
        }
        return nullptr;
    }

    // Opens check.mdb apart from the window, so a name still only on screen is not counted. If the
    // store cannot be opened the list stays empty and the comparison fails.
    QStringList storedNames() const
    {
        QStringList names;
        auto opened = ClientStore::open(DataFolder::filePath(QStringLiteral("check.mdb")));
        if (!opened)
            return names;
        opened.value()->forEachRecord([&](const ClientRecord& record) {
            names.append(record[ClientRecord::checkcoordname]);
            return true;
        });
        return names;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(DataFolder::use(m_dir->path()).ok());
        m_port = std::make_unique<ScriptedMessagePort>();
    }

    void cleanup()
    {
        // The window goes first, so that the port still exists while the window is torn down.
        m_window.reset();
        m_port.reset();
    }

    void closingHandsTheNameToTheClientRecord_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Exit") << false;
        QTest::newRow("close box") << true;
    }
    void closingHandsTheNameToTheClientRecord()
    {
        QFETCH(bool, closeBox);
        QVERIFY(QFile::copy(QStringLiteral(CHECKWRIGHT_SAMPLES "/coordinates.dat"),
                            DataFolder::filePath(QStringLiteral("coordinates.dat"))));
        m_window = Assembly::makeMainWindow();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QToolButton* coordinates = button(QStringLiteral("coordinates"));
        QVERIFY(coordinates);

        QString seenWhileOpen;
        bool openedModal = false;
        // Has to be queued before the click, which blocks. Without a modal CheckFormatWindow both
        // results keep their starting values, and the checks below reject those.
        QTimer::singleShot(0, this, [&] {
            auto* setup = qobject_cast<CheckFormatWindow*>(QApplication::activeModalWidget());
            if (!setup)
                return;
            seenWhileOpen = setup->coordinateBox(40)->text();
            openedModal = setup->isVisible() && setup->isModal() && setup->parentWidget() == m_window.get();
            if (closeBox)
                setup->close();
            else
                setup->exitWindow();
        });
        QTest::mouseClick(coordinates, Qt::LeftButton);

        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(seenWhileOpen, QStringLiteral("1.9375")); // transit_x of the sample
        QVERIFY(openedModal);
        auto* name = m_window->findChild<QLineEdit*>(recordBoxName(ClientRecord::checkcoordname));
        QCOMPARE(name->text(), QStringLiteral("Business"));
        // The main window became active again and wrote the name into the record being left.
        QCOMPARE(storedNames(), QStringList{QStringLiteral("Business")});
        QVERIFY(m_port->texts().isEmpty());
    }
};

QTEST_MAIN(TestCoordinatesButton)
#include "test_coordinatesbutton.moc"
