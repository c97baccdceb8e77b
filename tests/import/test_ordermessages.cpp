/*
 * Tests the path from a saved e-mail file to an order at three depths: whole files through
 * OrderImport::readOrder, splitting and decoding through OrderMessages, and HTML conversion
 * through HtmlText. Inputs are fixture files or bytes built in the tests and written to one
 * temporary folder that the tests share. messagesOf flattens a file's texts, refusals and open
 * errors into one string list, so the mailbox and refusal tests compare plain strings. Qt Test
 * runs the slots in the order they are declared, and the memory measurement relies on that order.
 */
#include "common/clock.h"
#include "import/htmltext.h"
#include "import/orderfilereader.h"
#include "import/orderimport.h"
#include "import/ordermessages.h"
#include "support/peakmemory.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using Kind = OrderMessages::Kind;
// QTest::addColumn and QFETCH carry values through Qt's meta-type system, so Kind has to be known
// to it. The macro must stand at global scope, outside the test class.
Q_DECLARE_METATYPE(Kind)

namespace {

// CHECKWRIGHT_TEST_DATA must expand to a string literal, because it is joined with the next
// literal at compile time.
QString fixture(const QString& name)
{
    return QStringLiteral(CHECKWRIGHT_TEST_DATA "/import/") + name;
}

// Lists every box as name='value', so that a failed comparison of two whole orders shows which box
// differs.
QString describe(const ImportedOrder& order)
{
    QStringList parts;
    for (int f = 0; f < ImportedOrder::FieldCount; ++f)
        parts.append(ImportedOrder::boxName(ImportedOrder::Field(f)) + QStringLiteral("='") +
                     order[ImportedOrder::Field(f)] + QLatin1Char('\''));
    return parts.join(QStringLiteral(", "));
}

// A multipart message nested `depth` levels deep around one text part holding the order line.
QByteArray nestedMessage(int depth)
{
    // The outermost multipart has the boundary b0. Each level adds one more multipart inside it,
    // so depth 0 still gives a multipart with the text part directly in it.
    QByteArray head = "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b0\"\n\n";
    QByteArray tail;
    // Each pass opens a part in the current boundary and declares the next one. With depth 2 the
    // head opens b0 and then b1, the text part stands under b2, and the closing lines follow as
    // b2, b1, b0.
    for (int level = 0; level < depth; ++level) {
        const QByteArray boundary = "b" + QByteArray::number(level);
        const QByteArray inner = "b" + QByteArray::number(level + 1);
        head += "--" + boundary + "\nContent-Type: multipart/mixed; boundary=\"" + inner + "\"\n\n";
        // Prepending puts the closing lines in the reverse order of the opening ones, so inner
        // multiparts close before the outer ones around them.
        tail.prepend("--" + boundary + "--\n");
    }
    head += "--b" + QByteArray::number(depth) + "\nContent-Type: text/plain\n\nproduct_total: $9.00\n--b" +
            QByteArray::number(depth) + "--\n";
    return head + tail;
}

} // namespace

// Order e-mails as mail programs save them: each form gives the order the same text saved as plain
// text gives, and hostile mail is refused in bounded time and memory.
class TestOrderMessages : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Ends the test program when the file cannot be written: QVERIFY leaves a function with a
    // plain return, which does not fit one that returns a value. The QFile closes on return, so
    // the bytes are in the file before a caller reads it.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // A file of `size` bytes that begins with `start` and holds nothing else (sparse: no disk used).
    QString sparse(const QString& name, const QByteArray& start, qint64 size)
    {
        const QString path = write(name, start);
        QFile file(path);
        // ReadWrite keeps the bytes that write() has just stored; WriteOnly alone would empty the
        // file first. The part added by resize() reads as zero bytes.
        if (!file.open(QIODevice::ReadWrite) || !file.resize(size))
            qFatal("cannot grow %s", qPrintable(path));
        return path;
    }

    // The messages of a file: the text of each, or its refusal after "refused: ".
    QStringList messagesOf(const QString& path)
    {
        OrderMessages messages;
        const Status opened = messages.open(path);
        // A file that does not open gives a list of one entry with its own prefix, so a test can
        // tell a refusal of the whole file from a refusal of one message in it.
        if (!opened)
            return {QStringLiteral("not opened: ") + opened.error()};
        QStringList texts;
        OrderMessages::Message message;
        // A refusal takes precedence over the text. The text is read as UTF-8 whatever charset the
        // mail declared, so a message left in its own charset would show up as wrong letters.
        while (messages.next(message))
            texts.append(message.refusal ? QStringLiteral("refused: ") + *message.refusal
                                         : QString::fromUtf8(message.text));
        return texts;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A fixed day keeps results that depend on the current date the same on every run.
        Clock::setToday(QDate(2025, 3, 4));
    }
    void cleanupTestCase() { Clock::setToday(QDate()); }

    // Each saved form of the order reads as the order saved as text does, with either reader.
    // A text part's order past the readers' limit is refused as a text file of that size is, without
    // decoding more than that, and a large zip attached beside the order is never decoded or held: the
    // memory the read takes stays far below the attachment's size. (Runs before the tests that
    // build large files, so that the peak they leave does not hide this one's.)
    void decodedTextFollowsTheSizeRule()
    {
        QByteArray big = "MIME-Version: 1.0\nContent-Type: text/plain\nContent-Transfer-Encoding: base64\n\n";
        // 300,000 decoded bytes become 400,000 base64 characters on a single line.
        big += QByteArray(300000, 'A').toBase64() + "\n";
        ImportedOrder order;
        const auto report = OrderImport::readOrder(write("long.eml", big), false, order, {});
        QCOMPARE(int(report.outcome), int(OrderFileReader::Report::Outcome::TooLarge));
        QCOMPARE(report.message->text, QStringLiteral("File Size exceeds the 100,000K limit."));

        const QString path = m_dir.filePath(QStringLiteral("zip.eml"));
        {
            // The inner block closes the file before its size is checked and it is read; otherwise
            // the last bytes could still sit in the QFile's buffer.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(
                "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"z\"\n\n--z\n"
                "Content-Type: text/plain\n\nproduct_total: $7.00\n--z\nContent-Type: application/zip\n"
                "Content-Disposition: attachment; filename=\"bomb.zip\"\n"
                "Content-Transfer-Encoding: base64\n\n");
            // 57 bytes encode to 76 characters, the longest base64 line MIME allows; with the line
            // end each line takes 77 bytes.
            const QByteArray line = QByteArray(57, '\x5a').toBase64() + "\n";
            QByteArray chunk;
            // Whole lines are added until the chunk reaches 1 MiB: 13,618 lines make 1,048,586
            // bytes. Written 24 times, that puts the file just above 24 MiB, yet below the 32 MB
            // at which an e-mail is refused, so the read gets as far as the attachment.
            while (chunk.size() < (1 << 20))
                chunk += line;
            for (int i = 0; i < 24; ++i)
                file.write(chunk);
            file.write("--z--\n");
        }
        QVERIFY(QFileInfo(path).size() > (24 << 20));
        const long before = PeakMemory::ofThisProcess();
        const auto zipReport = OrderImport::readOrder(path, false, order, {});
        QVERIFY(!zipReport.message);
        QCOMPARE(order[ImportedOrder::total], QStringLiteral("$7.00"));
        // This is the difference of two peaks, not of current use, so memory that the read took
        // and gave back still counts.
        const long grown = PeakMemory::ofThisProcess() - before;
        QVERIFY2(grown < 8 * 1024, qPrintable(QString::number(grown)));
    }

    void eachFormReadsAsTheTextOrder_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("outlook");
        for (const char* file : {"mail_quotedprintable.eml", "mail_base64.eml", "mail_html.eml",
                                 "mail_latin1.eml", "mail_alternative.eml"}) {
            // Each file gets two rows, one for each reader, named for example "mail_html.eml
            // plain".
            QTest::addRow("%s plain", file) << QString::fromLatin1(file) << false;
            QTest::addRow("%s outlook", file) << QString::fromLatin1(file) << true;
        }
    }
    void eachFormReadsAsTheTextOrder()
    {
        QFETCH(QString, file);
        QFETCH(bool, outlook);
        // Answers for any name that no such client is stored, so the result does not depend on a
        // database.
        const auto noClient = [](const QString&) { return Result<bool>::success(false); };
        ImportedOrder fromText;
        // The text file is read anew in each row with the same reader as the mail, so the two
        // orders differ only if the mail's form made a difference.
        const auto textReport =
            OrderImport::readOrder(fixture("order_mail.txt"), outlook, fromText, noClient);
        QCOMPARE(int(textReport.outcome), int(OrderFileReader::Report::Outcome::Read));
        // Equal orders could still both be wrong, so the plain reader's result is also held
        // against literal values. They contain accented letters, an equals sign and an ampersand,
        // which quoted-printable or HTML has to encode.
        if (!outlook) {
            QCOMPARE(fromText[ImportedOrder::clientLine1], QStringLiteral("José Müller"));
            QCOMPARE(fromText[ImportedOrder::productName],
                     QStringLiteral("Widget=Deluxe & Co, 500 checks, duplicate carbonless, blue security "
                                    "background, numbered"));
        }

        ImportedOrder fromMail;
        const auto mailReport = OrderImport::readOrder(fixture(file), outlook, fromMail, noClient);
        // The conditional avoids dereferencing a message that is absent, even where QVERIFY2
        // evaluates its text on success.
        QVERIFY2(!mailReport.message, qPrintable(mailReport.message ? mailReport.message->text : QString()));
        QVERIFY2(fromMail == fromText,
                 qPrintable(describe(fromMail) + QStringLiteral("\n") + describe(fromText)));
    }

    void kindComesFromTheContent_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("mbox") << QByteArray("From someone@example Tue Mar  4 10:15:00 2025\nFrom: x\n")
                              << Kind::Mailbox;
        QTest::newRow("MMDF") << QByteArray("\x01\x01\x01\x01\nFrom: x\n") << Kind::Mailbox;
        QTest::newRow("Babyl") << QByteArray("BABYL OPTIONS:\nVersion: 5\n\x1f\x0c\n") << Kind::Mailbox;
        // Here and in the next row a MIME header inside an unbroken header block makes the file a
        // message. The CR LF line ends must not hide the header.
        QTest::newRow("mime message")
            << QByteArray("From: a@b\r\nMIME-Version: 1.0\r\n\r\nbody") << Kind::Message;
        // The second line begins with blanks and so continues the Subject. Taking it for body text
        // would end the headers before Content-Type is seen.
        QTest::newRow("folded header")
            << QByteArray("Subject: a\n  b\nContent-Type: text/plain\n\nx") << Kind::Message;
        // Mail headers without MIME read as text, exactly as before.
        QTest::newRow("plain mail headers")
            << QByteArray("From: a@b\nSubject: order\n\nname: A") << Kind::Text;
        // The first line has the shape of a mail header, but the second does not, so the file
        // stays text.
        QTest::newRow("order key first") << QByteArray("name: A. Client\n12 Main St\n") << Kind::Text;
        QTest::newRow("text after headers")
            << QByteArray("Content-Type: text/plain\nthis is no header\n\n") << Kind::Text;
        QTest::newRow("lower-case from") << QByteArray("from me to you\n") << Kind::Text;
        QTest::newRow("empty") << QByteArray() << Kind::Text;
    }
    void kindComesFromTheContent()
    {
        QFETCH(QByteArray, start);
        QFETCH(Kind, kind);
        // kindOf gets the first bytes and no file name, so an extension cannot influence the
        // result.
        QCOMPARE(OrderMessages::kindOf(start), kind);
    }

    // One message per "From " line; the order text of each, or its refusal.
    void mailboxGivesEachMessage()
    {
        const QStringList texts = messagesOf(fixture("orders.mbox"));
        // QCOMPARE leaves the test on a mismatch, which keeps the indexes below within the list.
        QCOMPARE(texts.size(), 3);
        QVERIFY(texts[0].contains(QStringLiteral("\nname: José Müller\n")));
        QVERIFY(texts[0].contains(QStringLiteral("Subject: Online order 1001 – José Müller\n")));
        QVERIFY(!texts[1].contains(QStringLiteral("product_total")));
        QVERIFY(texts[2].contains(QStringLiteral("\nname: Jane Q. Sample\n")));
    }

    // An mbox is split as mail programs agree, and each message is decoded with its own headers.
    void mboxIsSplitAsMailProgramsAgree_data()
    {
        QTest::addColumn<QByteArray>("mailbox");
        QTest::addColumn<QStringList>("bodies"); // each message's order text behind its header lines
        // A separator as these rows need it: "From ", a sender and a date. The rows vary what
        // stands before it and whether the date is there.
        const QByteArray from = "From a@b Tue Mar  4 10:15:00 2025\n";
        const QByteArray qp = "Subject: x\nMIME-Version: 1.0\nContent-Type: text/plain; charset=utf-8\n"
                              "Content-Transfer-Encoding: quoted-printable\n";
        // The empty line before the second separator belongs to the mailbox format, not to the
        // message: the first body ends after one line end although the file has two there.
        QTest::newRow("dated From line behind an empty line")
            << from + qp + "\nname: Jos=C3=A9\n\n" + from + qp + "\nname: Zo=C3=AB\n"
            << QStringList{"name: José\n", "name: Zoë\n"};
        // Without an empty line before it, even a dated From line is body text, and the file stays
        // one message.
        QTest::newRow("From line without an empty line before it")
            << from + qp + "\nname: A\n" + from + "more\n"
            << QStringList{"name: A\n" + from + "more\n"};
        QTest::newRow("From line without a date") << from + qp + "\nname: A\n\nFrom the order form:\n"
                                                  << QStringList{"name: A\n\nFrom the order form:\n"};
        // One ">" is taken off a line where one or more of them stand directly before "From ", so
        // ">>From me" becomes ">From me". Other lines that begin with ">" keep it.
        QTest::newRow("quoted From lines, mboxo and mboxrd")
            << from + qp + "\n>From the order form:\n>>From me\n>not quoted\n"
            << QStringList{"From the order form:\n>From me\n>not quoted\n"};
        // This body begins with an empty line and a dated From line, so by those signs alone it
        // would be split in two. Its 1 + 34 + 8 = 43 bytes go into Content-Length, which has to
        // win here.
        const QByteArray body = "\n" + from + "name: B\n";
        QTest::newRow("Content-Length to the next message")
            << from + qp + "Content-Length: " + QByteArray::number(body.size()) + "\n\n" + body + "\n" +
                   from + qp + "\nname: C\n"
            << QStringList{body, "name: C\n"};
        QTest::newRow("Content-Length to the end, an empty line after it")
            << from + qp + "Content-Length: " + QByteArray::number(body.size()) + "\n\n" + body + "\n"
            << QStringList{body};
        // Three bytes into the body is the middle of "name", where no message can end. The length
        // is then disregarded and the From lines decide.
        QTest::newRow("Content-Length pointing elsewhere")
            << from + qp + "Content-Length: 3\n\nname: D\n\n" + from + qp + "\nname: E\n"
            << QStringList{"name: D\n", "name: E\n"};
        QTest::newRow("CR LF")
            << QByteArray(from + qp + "\nname: F\n\n" + from + qp + "\nname: G\n").replace("\n", "\r\n")
            << QStringList{"name: F\r\n", "name: G\r\n"};
    }
    void mboxIsSplitAsMailProgramsAgree()
    {
        QFETCH(QByteArray, mailbox);
        QFETCH(QStringList, bodies);
        const QStringList texts = messagesOf(write(QStringLiteral("split.mbox"), mailbox));
        QCOMPARE(texts.size(), bodies.size());
        for (qsizetype i = 0; i < texts.size(); ++i) {
            // Line ends aside: the order readers take CR LF and LF alike.
            const QString text = QString(texts.at(i)).remove(QLatin1Char('\r'));
            // Of the message's own headers the text keeps the Subject and an empty line; the MIME
            // headers and Content-Length must not appear in it.
            QVERIFY2(text.startsWith(QLatin1String("Subject: x\n\n")), qPrintable(text));
            // "Subject: x" and two line ends are 12 characters, so the body begins at index 12.
            QCOMPARE(text.mid(12), QString(bodies.at(i)).remove(QLatin1Char('\r')));
        }
    }

    // MMDF and Babyl files written by Python's mailbox module: one message each, decoded.
    void otherMailboxFormsGiveEachMessage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("MMDF") << "orders.mmdf";
        QTest::newRow("Babyl") << "orders.babyl";
    }
    void otherMailboxFormsGiveEachMessage()
    {
        QFETCH(QString, file);
        const QStringList texts = messagesOf(fixture(file));
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts[0].contains(QStringLiteral("\nname: José Núñez\n")), qPrintable(texts[0]));
        QVERIFY2(texts[1].contains(QStringLiteral("\nname: Zoë Ångström\n")), qPrintable(texts[1]));
        // The text has to begin with the mail's own From header, so no separator or other mailbox
        // data may be left in front of it.
        QVERIFY(texts[0].startsWith(QStringLiteral("From: Web Shop <orders@shop.example>\n")));
        QCOMPARE(texts[0].count(QStringLiteral("Subject: ")), 1); // Babyl's shown headers are left out
    }

    void htmlShowsAsText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        // Paragraphs part in two ways in these rows: here an empty line stands between them, while
        // the later row with a "&nbsp;" paragraph expects a single line end. A change to paragraph
        // spacing has to satisfy both.
        QTest::newRow("paragraphs and breaks") << "<p>name: A<br>12 Main<br/>Town</p><p>bank_name: B</p>"
                                               << "name: A\n12 Main\nTown\n\nbank_name: B";
        QTest::newRow("blanks shrink") << "<div>  product_total:\n   $25.00  </div>"
                                       << "product_total: $25.00";
        // An unknown name and a bare ampersand stay as typed. The "&nbsp;" does not merge with the
        // blank before it, so two characters stand before the x.
        QTest::newRow("references") << "a &amp; b &lt;c&gt; &#233;&#xE9; &eacute; &nbsp;x &bogus; & y"
                                    << "a & b <c> éé é  x &bogus; & y";
        // The script holds a "<" and a quoted closing tag, and the comment holds a whole
        // paragraph. Neither may be taken for markup that ends the hidden part early.
        QTest::newRow("hidden")
            << "<head><title>T</title><style>p{}</style></head><script>if(a<b){'</p>'}</script>"
               "<p>shown</p><!-- <p>not</p> -->"
            << "shown";
        // Neither title nor head is closed, so the body tag has to end the hiding, or the whole
        // text would be lost.
        QTest::newRow("head ends at body") << "<html><head><title>T<body><p>shown"
                                           << "shown";
        // Cells of one row are joined by a blank and rows by a line end, which keeps a key and its
        // value on one line.
        QTest::newRow("table") << "<table><tr><td>name:</td><td>A</td></tr><tr><td>x</td></tr></table>"
                               << "name: A\nx";
        QTest::newRow("preformatted") << "<pre>a\n  b</pre>"
                                      << "a\n  b";
        // The quote never closes, so the tag swallows the rest of the input; the blank before it
        // is trimmed as well.
        QTest::newRow("unclosed tag") << "text <b attr=\"x>"
                                      << "text";
        // References that name no character are left out.
        QTest::newRow("bad references") << "&#0;&#x110000;&#xD800;x"
                                        << "x";
        QTest::newRow("one line per paragraph, an empty paragraph an empty line")
            << "<p>name: A</p><p>12 Main</p><p>&nbsp;</p><p>bank_name: B</p>"
            << "name: A\n12 Main\n\nbank_name: B";
        QTest::newRow("one line per div, <div><br></div> an empty line")
            << "<div>name: A</div><div>12 Main</div><div><br></div><div>bank_name: B</div>"
            << "name: A\n12 Main\n\nbank_name: B";
        QTest::newRow("headings and list items are lines") << "<h1>Order</h1><ul><li>a</li><li>b</li></ul>"
                                                           << "Order\na\nb";
        QTest::newRow("every HTML 4 name") << "&Auml;&Ouml;&Uuml;&Aacute;&Ccedil;&Ntilde;&aring;&oslash;&"
                                              "euml;&iuml;&laquo;&frac12;&thorn;&OElig;&hearts;"
                                           << QString::fromUtf8("ÄÖÜÁÇÑåøëï«½þŒ♥");
    }
    void htmlShowsAsText()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(HtmlText::toPlainText(html), text);
    }

    // Hostile and broken mail: a clear refusal each, never a crash, in bounded time and memory.
    void hostileMailIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // Zero means that the file stays as written.
        QTest::addColumn<qint64>("size"); // the file grows to this many bytes with nothing in them
        QTest::addColumn<QString>("refusal");
        const QByteArray mime = "MIME-Version: 1.0\nContent-Type: text/plain\n\nproduct_total: $1.00\n";
        const QByteArray mbox = "From a@b Tue Mar  4 10:15:00 2025\n" + mime;
        // The qint64 cast is needed because 2 << 30 does not fit a 32-bit int. "%1" stands for the
        // file's path, which is known when the test runs.
        QTest::newRow("2 GB mailbox") << "big.mbox" << mbox << (qint64(2) << 30)
                                      << "not opened: The mailbox \"%1\" is larger than 1 GB";
        QTest::newRow("40 MB message") << "big.eml" << mime << (qint64(40) << 20)
                                       << "not opened: The e-mail \"%1\" is larger than 32 MB";
        // At 40 MB the mailbox itself is within its 1 GB limit and opens, so the refusal has to
        // come from the message inside it.
        QTest::newRow("40 MB message in a mailbox")
            << "bigmessage.mbox" << mbox << (qint64(40) << 20) << "refused: The message is larger than 32 MB";
        QTest::newRow("deeply nested")
            << "nested.eml" << nestedMessage(60) << qint64(0)
            << "refused: The message's MIME parts are nested more than 20 levels deep.";
        QTest::newRow("nested past the parser's limit") << "nested2.eml" << nestedMessage(900) << qint64(0)
                                                        << "refused: The message's MIME parts are nested";
        QByteArray parts = "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b\"\n\n";
        // Each boundary line is followed by an empty line and no content, so 3,000 parts take
        // 15,000 bytes: the count of boundaries is what refuses this message, not its size.
        for (int i = 0; i < 3000; ++i)
            parts += "--b\n\n";
        QTest::newRow("thousands of parts") << "parts.eml" << parts << qint64(0)
                                            << "refused: The message has more than 2,000 MIME boundaries";
        QTest::newRow("no text part")
            << "zip.eml"
            << QByteArray(
                   "MIME-Version: 1.0\nContent-Type: application/zip\nContent-Transfer-Encoding: base64\n\n"
                   "UEsDBBQAAAAIAA==\n")
            << qint64(0) << "refused: The message has no text part";
        QTest::newRow("broken multipart")
            << "broken.eml" << QByteArray("Content-Type: multipart/mixed\n\n--x\n\nno boundary given\n")
            << qint64(0) << "refused: The message has no text part";
        // The only empty line in the message is the end of its headers, so the replacement puts
        // 10,001 lines into the header block. With the two MIME headers that makes 10,003.
        QTest::newRow("header lines")
            << "headers.eml"
            << QByteArray(mime).replace("\n\n", "\n" + QByteArray("a:b\n").repeated(10001) + "\n")
            << qint64(0) << "refused: The message has more than 10,000 header lines";
        // A single line of 1,100,000 characters passes 1 MB while the number of header lines stays
        // far below its own limit.
        QByteArray longHeader = mime;
        longHeader.replace("\n\n", "\nX-Long: " + QByteArray(1100000, 'x') + "\n\n");
        QTest::newRow("header bytes") << "longheader.eml" << longHeader << qint64(0)
                                      << "refused: The message's header lines hold more than 1 MB";
        // The message itself has two header lines; the excess is in a part. The next case does the
        // same with an attached message, so the limit has to hold below the top level too.
        QByteArray partHeaders = "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b\"\n\n--b\n";
        partHeaders += QByteArray("a:b\n").repeated(10001) + "\nbody\n--b--\n";
        QTest::newRow("a part's header lines") << "partheaders.eml" << partHeaders << qint64(0)
                                               << "refused: The message has more than 10,000 header lines";
        QByteArray attachedHeaders = "MIME-Version: 1.0\nContent-Type: message/rfc822\n\n";
        attachedHeaders += QByteArray("a:b\n").repeated(10001) + "\nbody\n";
        QTest::newRow("an attached message's header lines")
            << "attachedheaders.eml" << attachedHeaders << qint64(0)
            << "refused: The message has more than 10,000 header lines";
        // 5 MiB of HTML is over the 4 MB limit for HTML text but well under the 32 MB allowed for
        // the e-mail, so the file opens and the refusal comes from the HTML rule.
        QByteArray html = "MIME-Version: 1.0\nContent-Type: text/html\n\n";
        html += QByteArray(5 << 20, 'x');
        QTest::newRow("huge HTML") << "html.eml" << html << qint64(0)
                                   << "refused: The message's HTML text is larger than 4 MB";
    }
    void hostileMailIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        QFETCH(QString, refusal);
        const QString path = size > 0 ? sparse(name, bytes, size) : write(name, bytes);
        QElapsedTimer timer;
        timer.start();
        const QStringList texts = messagesOf(path);
        QVERIFY(!texts.isEmpty());
        // arg() warns when a string has no place marker, so it is called for the rows that name
        // the file. The path takes native separators, as the message shows it.
        const QString expected =
            refusal.contains(QLatin1String("%1")) ? refusal.arg(QDir::toNativeSeparators(path)) : refusal;
        // Rows may give just the beginning of a refusal, so wording after it can change without
        // breaking them.
        QVERIFY2(texts.first().startsWith(expected), qPrintable(texts.first()));
        // Exactly one entry is expected: after a refusal the reader must not go on to give further
        // texts from the same file.
        QVERIFY2(texts.size() == 1, qPrintable(texts.join(QLatin1Char('\n'))));
        // Reached when the checks above pass; after a failure the file stays until the temporary
        // folder is removed.
        QFile::remove(path);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestOrderMessages)
#include "test_ordermessages.moc"
