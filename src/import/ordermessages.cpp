#include "import/ordermessages.h"

// GLib's headers name a member "signals", which Qt's keyword macro would replace.
#undef signals
#include <gmime/gmime.h>
#define signals Q_SIGNALS

#include "common/cp1252.h"
#include "common/textlinereader.h"
#include "import/htmltext.h"
#include "import/orderfilereader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

constexpr qint64 kKindProbeSize = 64 * 1024;
constexpr qint64 kScanChunk = 64 * 1024;
constexpr QByteArrayView kMailboxSeparator("From ");
constexpr QByteArrayView kMmdfSeparator("\x01\x01\x01\x01");
constexpr QByteArrayView kBabylStart("BABYL OPTIONS:");
constexpr QByteArrayView kBabylHeaderEnd("*** EOOH ***");
// Babyl ends each message, and its options, with a line beginning with this.
constexpr char kBabylMessageEnd = '\x1f';
// The start of each line kept while scanning: enough for every mark a line is tested for.
constexpr qsizetype kLineHeadSize = 256;

void initGMime()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

// Owns one GObject reference.
template <typename T> struct GObjectRef
{
    T* object = nullptr;
    explicit GObjectRef(T* o = nullptr) : object(o) {}
    ~GObjectRef()
    {
        if (object)
            g_object_unref(object);
    }
    GObjectRef(const GObjectRef&) = delete;
    GObjectRef& operator=(const GObjectRef&) = delete;
    T* get() const { return object; }
    explicit operator bool() const { return object != nullptr; }
};

bool isHeaderNameCharacter(char c)
{
    return c > 32 && c < 127 && c != ':';
}

QString megabytes(qint64 bytes)
{
    if (bytes >= (qint64(1) << 30) && bytes % (qint64(1) << 30) == 0)
        return QString::number(bytes >> 30) + QStringLiteral(" GB");
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(bytes >> 20) + QStringLiteral(" MB");
}

QString count(qint64 number)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(number);
}

// Bytes taken as UTF-8 when they are valid UTF-8, else as Windows-1252, as every text file is read.
QString decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return Cp1252::decode(bytes);
}

// One line of a header value: folded or encoded line breaks and tabs read as spaces.
QString headerLine(const char* value)
{
    QString text = QString::fromUtf8(value);
    // Control characters (an escape sequence meant for a terminal) are shown as nothing.
    text.removeIf([](QChar c) {
        return c.category() == QChar::Other_Control && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
               c != QLatin1Char('\r');
    });
    return text.simplified();
}

// What the parser found wrong enough to refuse the message.
struct ParseProblems
{
    bool nestingOverflow = false;
};

void parserWarning(gint64, GMimeParserWarning code, const gchar*, gpointer data)
{
    if (code == GMIME_CRIT_NESTING_OVERFLOW)
        static_cast<ParseProblems*>(data)->nestingOverflow = true;
}

// The text parts a message shows, found depth first: the first text/plain and the first text/html that
// are not attachments, and the messages attached to it (a forwarded order), in their order.
struct TextParts
{
    GMimePart* plain = nullptr;
    GMimePart* html = nullptr;
    QList<GMimeMessage*> attached;
    bool tooDeep = false;
};

void findTextParts(GMimeObject* object, int depth, TextParts& found)
{
    if (depth > OrderMessages::kMaxMimeDepth) {
        found.tooDeep = true;
        return;
    }
    if (GMIME_IS_MULTIPART(object)) {
        GMimeMultipart* multipart = GMIME_MULTIPART(object);
        const int parts = g_mime_multipart_get_count(multipart);
        for (int i = 0; i < parts && !found.tooDeep; ++i)
            findTextParts(g_mime_multipart_get_part(multipart, i), depth + 1, found);
        return;
    }
    if (GMIME_IS_MESSAGE_PART(object)) {
        if (GMimeMessage* message = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object)))
            found.attached.append(message);
        return;
    }
    // Any other attachment is not the order.
    if (!GMIME_IS_PART(object))
        return;
    GMimePart* part = GMIME_PART(object);
    if (g_mime_part_is_attachment(part))
        return;
    GMimeContentType* type = g_mime_object_get_content_type(object);
    if (!type)
        return;
    if (!found.plain && g_mime_content_type_is_type(type, "text", "plain"))
        found.plain = part;
    else if (!found.html && g_mime_content_type_is_type(type, "text", "html"))
        found.html = part;
}

bool isUnicodeOrAscii(const char* charset)
{
    const QByteArray name = QByteArray(charset).toLower();
    return name == "utf-8" || name == "utf8" || name == "us-ascii" || name == "ascii";
}

// A text part's content, transfer encoding undone and its charset converted to UTF-8, at most maxBytes
// and one byte more. Without a charset, or with one the system cannot convert, the bytes stay as they
// are and are read as every text file is read (UTF-8 when valid, else Windows-1252); `converted` says
// which.
QByteArray decodedContent(GMimePart* part, qint64 maxBytes, bool& converted)
{
    converted = false;
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    if (!content)
        return {};
    GMimeStream* encoded = g_mime_data_wrapper_get_stream(content);
    if (!encoded)
        return {};
    g_mime_stream_reset(encoded);
    GObjectRef<GMimeStream> filtered(g_mime_stream_filter_new(encoded));
    const GMimeContentEncoding encoding = g_mime_data_wrapper_get_encoding(content);
    if (encoding == GMIME_CONTENT_ENCODING_BASE64 || encoding == GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE ||
        encoding == GMIME_CONTENT_ENCODING_UUENCODE) {
        GObjectRef<GMimeFilter> decoder(g_mime_filter_basic_new(encoding, FALSE));
        g_mime_stream_filter_add(GMIME_STREAM_FILTER(filtered.get()), decoder.get());
    }
    const char* charset = g_mime_object_get_content_type_parameter(GMIME_OBJECT(part), "charset");
    if (charset && !isUnicodeOrAscii(charset)) {
        GObjectRef<GMimeFilter> toUtf8(g_mime_filter_charset_new(charset, "UTF-8"));
        if (toUtf8) {
            g_mime_stream_filter_add(GMIME_STREAM_FILTER(filtered.get()), toUtf8.get());
            converted = true;
        }
    }
    QByteArray bytes;
    std::array<char, 16384> buffer;
    while (bytes.size() <= maxBytes) {
        const ssize_t read = g_mime_stream_read(filtered.get(), buffer.data(), buffer.size());
        if (read <= 0)
            break;
        bytes.append(buffer.data(), qsizetype(read));
    }
    if (bytes.size() > maxBytes + 1)
        bytes.truncate(maxBytes + 1);
    return bytes;
}

// The lines of a file read through its GMime stream, each with where it lies, so that a mailbox is
// split and a message's headers counted without holding more than a buffer.
class LineStream
{
public:
    struct Line
    {
        qint64 start = 0;
        qint64 length = 0; // with its line end
        QByteArray head;   // its first kLineHeadSize bytes, the line end left out
        bool blank() const { return head.isEmpty() && length <= 2; }
        qint64 end() const { return start + length; }
    };

    explicit LineStream(GMimeStream* stream) : m_stream(stream) {}

    bool seek(qint64 at)
    {
        m_filled = 0;
        m_pos = 0;
        m_offset = at;
        if (g_mime_stream_seek(m_stream, at, GMIME_STREAM_SEEK_SET) < 0) {
            m_failed = true;
            return false;
        }
        return true;
    }
    qint64 position() const { return m_offset + m_pos; }
    bool failed() const { return m_failed; }

    // The next line; false at the end of the file (or when reading failed).
    bool next(Line& line)
    {
        line.start = position();
        line.length = 0;
        line.head.resize(0); // keeps its buffer for the next line
        for (;;) {
            if (m_pos == m_filled && !fill())
                break;
            const char* from = m_buffer.data() + m_pos;
            const qsizetype available = m_filled - m_pos;
            const char* newline = static_cast<const char*>(std::memchr(from, '\n', size_t(available)));
            const qsizetype taken = newline ? qsizetype(newline - from) + 1 : available;
            if (line.head.size() < kLineHeadSize)
                line.head.append(from, std::min(taken, kLineHeadSize - line.head.size()));
            line.length += taken;
            m_pos += taken;
            if (newline)
                break;
        }
        if (line.head.endsWith('\n'))
            line.head.chop(1);
        if (line.head.endsWith('\r'))
            line.head.chop(1);
        return line.length > 0;
    }

    // The bytes at `at`, at most `count`; the lines go on where they were.
    QByteArray peek(qint64 at, qsizetype count)
    {
        const qint64 back = position();
        QByteArray bytes(count, Qt::Uninitialized);
        qsizetype got = 0;
        if (g_mime_stream_seek(m_stream, at, GMIME_STREAM_SEEK_SET) >= 0) {
            const ssize_t read = g_mime_stream_read(m_stream, bytes.data(), size_t(count));
            got = read > 0 ? qsizetype(read) : 0;
        }
        bytes.truncate(got);
        seek(back);
        return bytes;
    }

private:
    bool fill()
    {
        m_offset += m_filled;
        m_pos = 0;
        m_filled = 0;
        const ssize_t read = g_mime_stream_read(m_stream, m_buffer.data(), m_buffer.size());
        if (read < 0)
            m_failed = true;
        if (read <= 0)
            return false;
        m_filled = qsizetype(read);
        return true;
    }

    GMimeStream* m_stream;
    std::array<char, kScanChunk> m_buffer;
    qint64 m_offset = 0;
    qsizetype m_filled = 0;
    qsizetype m_pos = 0;
    bool m_failed = false;
};

bool startsWithFold(const QByteArray& head, QByteArrayView prefix)
{
    return head.size() >= prefix.size() &&
           head.first(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

// A line that begins a message of an mbox: "From ", the sender, then the date as mail programs write
// it ("Tue Mar  4 10:15:00 2025", a time zone perhaps before the year). A body line "From the order
// form:" is none, though some programs (mailutils' copy) leave such lines unquoted.
bool isSeparatorLine(const QByteArray& head)
{
    static const QRegularExpression date(QStringLiteral(
        "^From \\S*\\s.*\\b(Mon|Tue|Wed|Thu|Fri|Sat|Sun) +(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
        "+\\d{1,2} +\\d{1,2}:\\d\\d(:\\d\\d)?( +\\S+)? +\\d{4}\\b"));
    return head.startsWith(kMailboxSeparator) && date.match(QString::fromLatin1(head)).hasMatch();
}

// A line ">From ", ">>From ", ...: a body line "From " (or one more quoted) as mboxo and mboxrd quote it.
bool isQuotedFromLine(const QByteArray& head)
{
    qsizetype quotes = 0;
    while (quotes < head.size() && head[quotes] == '>')
        ++quotes;
    return quotes > 0 && head.mid(quotes).startsWith(kMailboxSeparator);
}

// What one message's lines show before it is parsed: its header lines (of the message, of each MIME
// part behind a "--" line, and of each attached message), the lines that start with "--" (MIME
// boundaries), and, for an mbox, the quoted "From " lines of its body. Counted over every line, so the
// limits hold whatever the parser would make of the message.
class MessageLines
{
public:
    explicit MessageLines(bool mbox) : m_mbox(mbox) {}

    void take(const LineStream::Line& line)
    {
        if (m_inHeaders) {
            if (line.blank()) {
                m_inHeaders = m_messageFollows; // an attached message's own headers come next
                m_messageFollows = false;
                if (!m_bodyStart)
                    m_bodyStart = line.end();
                return;
            }
            ++headerLines;
            headerBytes += line.length;
            const QByteArray lower = line.head.toLower();
            if (lower.contains("message/"))
                m_messageFollows = true;
            if (!m_bodyStart && startsWithFold(line.head, "Content-Length:"))
                contentLength = line.head.mid(15).trimmed().toLongLong(&m_hasContentLength);
            return;
        }
        if (line.head.startsWith("--")) {
            ++boundaryLines;
            m_inHeaders = true; // a part's headers
            return;
        }
        if (m_mbox && isQuotedFromLine(line.head))
            ++quotedFromLines;
    }

    // Where the body of the message begins: behind the empty line that ends its headers.
    std::optional<qint64> bodyStart() const { return m_bodyStart; }
    std::optional<qint64> declaredLength() const
    {
        return m_hasContentLength && contentLength >= 0 ? std::optional<qint64>(contentLength) : std::nullopt;
    }

    qint64 headerLines = 0;
    qint64 headerBytes = 0;
    qint64 boundaryLines = 0;
    qint64 quotedFromLines = 0;

private:
    bool m_mbox;
    bool m_inHeaders = true;
    bool m_messageFollows = false;
    std::optional<qint64> m_bodyStart;
    qint64 contentLength = -1;
    bool m_hasContentLength = false;
};

// Where a message lies in its file: the byte ranges that make it up, in order (more than one when
// bytes between them are not the message's: a Babyl file's second copy of the headers), whether its
// quoted "From " lines are to lose a ">" (mbox), where the next message begins, and what its lines show.
struct Extent
{
    QList<std::pair<qint64, qint64>> ranges; // [start, end) each
    bool unquoteFromLines = false;
    qint64 next = 0;
    qint64 headerLines = 0;
    qint64 headerBytes = 0;
    qint64 boundaryLines = 0;
    bool readFailed = false;

    qint64 size() const
    {
        qint64 total = 0;
        for (const auto& [start, end] : ranges)
            total += end - start;
        return total;
    }
};

// The extent of a message whose lines have been read.
Extent extentOf(const LineStream& lines, const MessageLines& counted, QList<std::pair<qint64, qint64>> ranges,
                qint64 next)
{
    Extent extent;
    extent.ranges = std::move(ranges);
    extent.next = next;
    extent.headerLines = counted.headerLines;
    extent.headerBytes = counted.headerBytes;
    extent.boundaryLines = counted.boundaryLines;
    extent.readFailed = lines.failed();
    return extent;
}

enum class Form
{
    Message, // one message, the whole file
    Mbox,
    Mmdf,
    Babyl,
    Folder // a Maildir or MH folder: one message per file
};

Form formOf(const QByteArray& start)
{
    if (start.startsWith(kMailboxSeparator))
        return Form::Mbox;
    if (start.startsWith(kMmdfSeparator))
        return Form::Mmdf;
    if (start.startsWith(kBabylStart))
        return Form::Babyl;
    return Form::Message;
}

// The message of a file of one message (.eml, a Maildir or MH message file), from `at` to the end.
Extent wholeFileMessage(LineStream& lines, qint64 at, qint64 size)
{
    MessageLines counted(false);
    LineStream::Line line;
    lines.seek(at);
    while (lines.next(line))
        counted.take(line);
    return extentOf(lines, counted, {{at, size}}, size);
}

// The mbox message whose "From " line begins at `at`. Mail programs agree that a "From " line begins
// a message only at the start of the file or behind an empty line, and only when it carries a date; a
// Content-Length header is taken when the body it gives ends at the end of the file or at such a line
// (mboxcl2, which quotes nothing). Otherwise the body's quoted "From " lines lose one ">" (mboxo and mboxrd
// quote them).
Extent mboxMessage(LineStream& lines, qint64 at, qint64 size)
{
    MessageLines counted(true);
    LineStream::Line line;
    lines.seek(at);
    lines.next(line); // the "From " line
    const qint64 contentStart = line.end();
    std::optional<qint64> declaredEnd;
    qint64 next = size;
    qint64 end = size;
    std::optional<qint64> blankStart; // the empty line right before this one
    while (lines.next(line)) {
        if (declaredEnd && line.start >= *declaredEnd)
            break;
        if (!declaredEnd && counted.bodyStart() && blankStart && isSeparatorLine(line.head)) {
            end = *blankStart;
            next = line.start;
            break;
        }
        const bool inHeaders = !counted.bodyStart();
        counted.take(line);
        if (inHeaders && counted.bodyStart()) {
            // The headers have just ended: is there a body length to trust?
            if (const std::optional<qint64> length = counted.declaredLength()) {
                const qint64 candidate = *counted.bodyStart() + *length;
                const QByteArray after = candidate <= size ? lines.peek(candidate, 7) : QByteArray();
                // At the end of the file, an empty line may follow the body.
                const bool lastBody = candidate <= size && candidate + after.size() == size &&
                                      QByteArrayView(after).trimmed().isEmpty();
                for (const QByteArrayView separator : {"From ", "\nFrom ", "\r\nFrom "}) {
                    if (lastBody || after.startsWith(separator)) {
                        declaredEnd = candidate;
                        end = candidate;
                        next = lastBody ? size : candidate + after.indexOf("From ");
                        break;
                    }
                }
            }
        }
        blankStart = line.blank() ? std::optional<qint64>(line.start) : std::nullopt;
    }
    Extent extent = extentOf(lines, counted, {{contentStart, end}}, next);
    extent.unquoteFromLines = !declaredEnd && counted.quotedFromLines > 0;
    return extent;
}

// The MMDF message whose separator line (four ^A) begins at `at`: up to the next separator line. A
// "From " line that some programs put behind the separator is no header and is left out.
Extent mmdfMessage(LineStream& lines, qint64 at, qint64 size)
{
    MessageLines counted(false);
    LineStream::Line line;
    lines.seek(at);
    lines.next(line); // the separator
    qint64 contentStart = line.end();
    qint64 end = size;
    qint64 next = size;
    bool first = true;
    while (lines.next(line)) {
        if (line.head.startsWith(kMmdfSeparator)) {
            end = line.start;
            next = line.end();
            break;
        }
        if (first && line.head.startsWith(kMailboxSeparator)) {
            contentStart = line.end();
            first = false;
            continue;
        }
        first = false;
        counted.take(line);
    }
    // Anything between this message's end and the next separator is nothing.
    while (next < size) {
        lines.seek(next);
        if (!lines.next(line) || line.head.startsWith(kMmdfSeparator) || !line.blank())
            break;
        next = line.end();
    }
    return extentOf(lines, counted, {{contentStart, end}}, next);
}

// The Babyl message whose end-of-previous line (^_ then ^L) begins at `at`: a line of labels, the
// message's own headers up to "*** EOOH ***", the headers as shown (left out: the message's own are
// whole), then the body up to the line that begins with ^_. Without "*** EOOH ***" the message follows
// the labels whole.
Extent babylMessage(LineStream& lines, qint64 at, qint64 size)
{
    MessageLines counted(false);
    LineStream::Line line;
    lines.seek(at);
    lines.next(line); // ^_ and ^L, or ^_ alone with ^L on the next line
    if (line.head == QByteArrayView("\x1f"))
        lines.next(line);
    lines.next(line); // the labels
    const qint64 headersStart = line.end();
    std::optional<qint64> headersEnd;
    std::optional<qint64> bodyStart;
    bool inShownHeaders = false;
    qint64 end = size;
    qint64 next = size;
    while (lines.next(line)) {
        if (!line.head.isEmpty() && line.head[0] == kBabylMessageEnd) {
            end = line.start;
            next = line.start;
            break;
        }
        if (!headersEnd && !bodyStart && line.head == kBabylHeaderEnd) {
            headersEnd = line.start;
            inShownHeaders = true;
            continue;
        }
        if (inShownHeaders) {
            if (line.blank()) {
                inShownHeaders = false;
                bodyStart = line.end();
            }
            continue;
        }
        counted.take(line);
    }
    if (headersEnd && bodyStart)
        return extentOf(lines, counted, {{headersStart, *headersEnd}, {*bodyStart, end}}, next);
    return extentOf(lines, counted, {{headersStart, end}}, next);
}

// Where the first message of a mailbox begins; for Babyl, behind its options.
qint64 firstMessage(LineStream& lines, Form form)
{
    if (form != Form::Babyl)
        return 0;
    LineStream::Line line;
    lines.seek(0);
    while (lines.next(line)) {
        if (!line.head.isEmpty() && line.head[0] == kBabylMessageEnd)
            return line.start;
    }
    return lines.position();
}

// Whether a Babyl file has another message at `at`: a line with ^L at its start or behind the ^_.
bool babylHasMessage(LineStream& lines, qint64 at)
{
    const QByteArray start = lines.peek(at, 4);
    return start.startsWith("\x1f\x0c") || start.startsWith("\x1f\n\x0c") || start.startsWith("\x1f\r\n\x0c");
}

// What a reader makes of a text: whether either reader finds an order in it.
bool holdsOrder(const QByteArray& text)
{
    using Outcome = OrderFileReader::Report::Outcome;
    ImportedOrder scratch;
    if (OrderFileReader::readPlainOrderText(text, scratch).outcome != Outcome::NoData)
        return true;
    scratch = ImportedOrder();
    const auto noClient = [](const QString&) { return Result<bool>::success(false); };
    return OrderFileReader::readOutlook98OrderText(text, scratch, noClient).outcome != Outcome::NoData;
}

// The order text of a parsed message: its headers, then the first of its texts that holds an order:
// the plain text, the HTML text, then (depth first) each attached message's order text. When none does,
// the first text there is (so the reader says what it finds missing), or why there is none.
struct OrderText
{
    QByteArray text;
    std::optional<QString> refusal;
    bool holdsOrder = false;
};

OrderText orderTextOf(GMimeMessage* message, int depth)
{
    QByteArray headers;
    for (const char* name : {"From", "To", "Cc", "Date", "Subject"}) {
        if (const char* value = g_mime_object_get_header(GMIME_OBJECT(message), name))
            headers += QByteArray(name) + ": " + headerLine(value).toUtf8() + '\n';
    }
    headers += '\n';

    TextParts parts;
    if (GMimeObject* body = g_mime_message_get_mime_part(message))
        findTextParts(body, depth, parts);
    if (parts.tooDeep) {
        OrderText refused;
        refused.refusal = QStringLiteral("The message's MIME parts are nested more than %1 levels deep.")
                              .arg(OrderMessages::kMaxMimeDepth);
        return refused;
    }

    std::optional<OrderText> first;
    const auto consider = [&](OrderText candidate) {
        candidate.holdsOrder = !candidate.refusal && holdsOrder(candidate.text);
        if (!first || (!first->holdsOrder && first->refusal && !candidate.refusal))
            first = candidate;
        return candidate.holdsOrder ? std::optional<OrderText>(candidate) : std::nullopt;
    };
    if (parts.plain) {
        bool converted = false;
        // The readers refuse an order text above their limit; more than that is never decoded.
        const qint64 room = std::max<qint64>(0, OrderFileReader::kMaxFileSize - headers.size());
        OrderText candidate;
        candidate.text = headers + decodedContent(parts.plain, room, converted);
        if (auto found = consider(candidate))
            return *found;
    }
    if (parts.html) {
        bool converted = false;
        const QByteArray html = decodedContent(parts.html, OrderMessages::kMaxHtmlSize, converted);
        OrderText candidate;
        if (html.size() > OrderMessages::kMaxHtmlSize)
            candidate.refusal = QStringLiteral("The message's HTML text is larger than %1; it was not read.")
                                    .arg(megabytes(OrderMessages::kMaxHtmlSize));
        else
            candidate.text =
                headers +
                HtmlText::toPlainText(converted ? QString::fromUtf8(html) : decodeText(html)).toUtf8();
        if (auto found = consider(candidate))
            return *found;
    }
    for (GMimeMessage* attached : parts.attached) {
        const OrderText inner = orderTextOf(attached, depth + 1);
        if (inner.holdsOrder)
            return inner;
        if (!first && inner.refusal && inner.refusal->contains(QLatin1String("nested")))
            return inner;
    }
    if (first)
        return *first;
    OrderText none;
    none.refusal = QStringLiteral("The message has no text part to read an order from.");
    return none;
}

// Takes one ">" from each line ">From ", ">>From ", ... of the bytes, in place.
void unquoteFromLines(GByteArray* bytes)
{
    guint kept = 0;
    guint at = 0;
    while (at < bytes->len) {
        const guint8* start = bytes->data + at;
        const void* newline = std::memchr(start, '\n', bytes->len - at);
        const guint length =
            newline ? guint(static_cast<const guint8*>(newline) - start) + 1 : bytes->len - at;
        const QByteArray head = QByteArray::fromRawData(reinterpret_cast<const char*>(start),
                                                        qsizetype(std::min<guint>(length, kLineHeadSize)));
        const guint skip = isQuotedFromLine(head) ? 1 : 0;
        std::memmove(bytes->data + kept, start + skip, length - skip);
        kept += length - skip;
        at += length;
    }
    g_byte_array_set_size(bytes, kept);
}

// A stream of the message's bytes: over the file itself when they lie in one piece as they are, else
// copied once (within the message size limit).
GMimeStream* messageStream(GMimeStream* file, const Extent& extent)
{
    if (extent.ranges.size() == 1 && !extent.unquoteFromLines)
        return g_mime_stream_substream(file, extent.ranges.first().first, extent.ranges.first().second);
    GByteArray* bytes = g_byte_array_sized_new(guint(extent.size()));
    std::array<char, 16384> buffer;
    for (const auto& [start, end] : extent.ranges) {
        if (g_mime_stream_seek(file, start, GMIME_STREAM_SEEK_SET) < 0)
            break;
        qint64 left = end - start;
        while (left > 0) {
            const ssize_t read =
                g_mime_stream_read(file, buffer.data(), size_t(std::min<qint64>(left, buffer.size())));
            if (read <= 0)
                break;
            g_byte_array_append(bytes, reinterpret_cast<const guint8*>(buffer.data()), guint(read));
            left -= read;
        }
    }
    if (extent.unquoteFromLines)
        unquoteFromLines(bytes);
    return g_mime_stream_mem_new_with_byte_array(bytes);
}

} // namespace

struct OrderMessages::Source
{
    QFile opened;                // the file, opened once; the stream reads through its descriptor
    GMimeStream* file = nullptr; // owned
    Form form = Form::Message;
    qint64 size = 0;
    qint64 position = 0; // where the next message begins
    int given = 0;
    QStringList folderFiles; // a Maildir's or MH folder's message files, in their order

    ~Source() { closeFile(); }

    void closeFile()
    {
        if (file)
            g_object_unref(file);
        file = nullptr;
    }

    bool attach(QFile& opened, qint64 bytes)
    {
        closeFile();
        // The stream reads the open file from its start; the file keeps its descriptor and closes it.
        file = g_mime_stream_fs_new_with_bounds(opened.handle(), 0, -1);
        if (!file)
            return false;
        g_mime_stream_fs_set_owner(GMIME_STREAM_FS(file), FALSE);
        size = bytes;
        return true;
    }

    bool hasNext()
    {
        if (form == Form::Folder)
            return given < folderFiles.size();
        if (position >= size)
            return false;
        if (form == Form::Message)
            return given == 0;
        if (form == Form::Babyl) {
            LineStream lines(file);
            return babylHasMessage(lines, position);
        }
        return true;
    }

    Extent nextExtent()
    {
        LineStream lines(file);
        switch (form) {
        case Form::Mbox:
            return mboxMessage(lines, position, size);
        case Form::Mmdf:
            return mmdfMessage(lines, position, size);
        case Form::Babyl:
            return babylMessage(lines, position, size);
        case Form::Message:
        case Form::Folder:
            break;
        }
        return wholeFileMessage(lines, 0, size);
    }
};

OrderMessages::OrderMessages() = default;
OrderMessages::~OrderMessages() = default;

OrderMessages::Kind OrderMessages::kindOf(const QByteArray& start)
{
    if (formOf(start) != Form::Message)
        return Kind::Mailbox;
    // A message begins with header lines ("Name: value", or a folded line going on with a blank) up to an
    // empty line. It is a message to decode only when one of them is a MIME header; anything else reads
    // exactly as before when taken as text.
    bool mime = false;
    qsizetype pos = 0;
    bool first = true;
    while (pos < start.size()) {
        qsizetype end = start.indexOf('\n', pos);
        const bool complete = end >= 0;
        if (!complete)
            end = start.size();
        QByteArrayView line(start.constData() + pos, end - pos);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            break;
        if (line.front() == ' ' || line.front() == '\t') {
            if (first)
                return Kind::Text;
        } else {
            qsizetype name = 0;
            while (name < line.size() && isHeaderNameCharacter(line[name]))
                ++name;
            if (name == 0 || name == line.size() || line[name] != ':') {
                // The probe may end inside a long header line.
                if (complete || name < line.size())
                    return Kind::Text;
            }
            const QByteArray field = line.first(name).toByteArray().toLower();
            if (field == "mime-version" || field == "content-type" || field == "content-transfer-encoding")
                mime = true;
        }
        first = false;
        pos = end + 1;
    }
    return mime ? Kind::Message : Kind::Text;
}

namespace {

// At most OrderFileReader::kMaxFileSize and one byte more of an open file, after the bytes already
// read: the readers refuse more than that, so more is never read (a device or a pipe may never end).
Result<QByteArray> orderText(QFile& file, QByteArray text, const QString& shown)
{
    while (text.size() <= OrderFileReader::kMaxFileSize) {
        const QByteArray chunk = file.read(OrderFileReader::kMaxFileSize + 1 - text.size());
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError && !file.atEnd())
                return Result<QByteArray>::failure(
                    QStringLiteral("Cannot read \"%1\": %2").arg(shown, file.errorString()));
            break;
        }
        text += chunk;
    }
    return Result<QByteArray>::success(text);
}

} // namespace

QStringList OrderMessages::mailFolderFiles(const QString& folder)
{
    const QDir dir(folder);
    QStringList files;
    const QDir::Filters regularFiles = QDir::Files | QDir::NoDotAndDotDot;
    if (QFileInfo(dir.filePath(QStringLiteral("cur"))).isDir() &&
        QFileInfo(dir.filePath(QStringLiteral("new"))).isDir()) {
        // Maildir: new mail first, then mail already seen; each by name (the time it was delivered).
        for (const char* sub : {"new", "cur"}) {
            const QDir messages(dir.filePath(QLatin1String(sub)));
            for (const QString& name : messages.entryList(regularFiles, QDir::Name))
                files.append(messages.filePath(name));
        }
        return files;
    }
    // MH: one file per message, named by its number.
    QList<std::pair<qulonglong, QString>> numbered;
    for (const QString& name : dir.entryList(regularFiles)) {
        bool isNumber = false;
        const qulonglong number = name.toULongLong(&isNumber);
        if (isNumber && !name.startsWith(QLatin1Char('+')) && !name.startsWith(QLatin1Char('-')))
            numbered.append({number, dir.filePath(name)});
    }
    std::sort(numbered.begin(), numbered.end());
    for (const auto& entry : numbered)
        files.append(entry.second);
    return files;
}

bool OrderMessages::isMailFolder(const QString& folder)
{
    return QFileInfo(folder).isDir() && !mailFolderFiles(folder).isEmpty();
}

Status OrderMessages::open(const QString& path)
{
    m_source = std::make_unique<Source>();
    m_kind = Kind::Text;
    m_text = Result<QByteArray>::success(QByteArray());
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (info.isDir()) {
        m_kind = Kind::Mailbox;
        m_source->form = Form::Folder;
        m_source->folderFiles = mailFolderFiles(path);
        if (m_source->folderFiles.isEmpty())
            return failed(QStringLiteral("The folder \"%1\" is no Maildir or MH mail folder: it holds no "
                                         "message file.")
                              .arg(shown));
        if (m_source->folderFiles.size() > kMaxFolderFiles)
            m_source->folderFiles.resize(kMaxFolderFiles + 1); // the one past the limit is refused
        initGMime();
        return succeeded();
    }
    // A device or a pipe could keep the import waiting for ever: it is refused unopened.
    if (const Status regular = TextLineReader::refuseNonFile(path); !regular) {
        m_text = Result<QByteArray>::failure(regular.error());
        return succeeded();
    }
    QFile& file = m_source->opened;
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        m_text = Result<QByteArray>::failure(
            QStringLiteral("Cannot open \"%1\": %2").arg(shown, file.errorString()));
        return succeeded();
    }
    QByteArray start = file.read(kKindProbeSize);
    m_kind = kindOf(start);
    if (m_kind == Kind::Text) {
        m_text = orderText(file, start, shown);
        return succeeded();
    }

    const qint64 size = info.size();
    if (m_kind == Kind::Mailbox && size > kMaxMailboxSize)
        return failed(QStringLiteral("The mailbox \"%1\" is larger than %2; no message in it was read.")
                          .arg(shown, megabytes(kMaxMailboxSize)));
    if (m_kind == Kind::Message && size > kMaxMessageSize)
        return failed(QStringLiteral("The e-mail \"%1\" is larger than %2; it was not read.")
                          .arg(shown, megabytes(kMaxMessageSize)));

    initGMime();
    if (!m_source->attach(file, size))
        return failed(QStringLiteral("Cannot read \"%1\".").arg(shown));
    m_source->form = formOf(start);
    if (m_source->form != Form::Message) {
        LineStream lines(m_source->file);
        m_source->position = firstMessage(lines, m_source->form);
    }
    return succeeded();
}

namespace {

// Why the message of this extent is not parsed, when it is not: every limit that bounds the parser.
std::optional<QString> extentRefusal(const Extent& extent)
{
    if (extent.readFailed)
        return QStringLiteral("The file could not be read to the end.");
    if (extent.size() > OrderMessages::kMaxMessageSize)
        return QStringLiteral("The message is larger than %1; it was not read.")
            .arg(megabytes(OrderMessages::kMaxMessageSize));
    if (extent.headerLines > OrderMessages::kMaxHeaderLines)
        return QStringLiteral("The message has more than %1 header lines; it was not read.")
            .arg(count(OrderMessages::kMaxHeaderLines));
    if (extent.headerBytes > OrderMessages::kMaxHeaderBytes)
        return QStringLiteral("The message's header lines hold more than %1; it was not read.")
            .arg(megabytes(OrderMessages::kMaxHeaderBytes));
    if (extent.boundaryLines > OrderMessages::kMaxBoundaryLines)
        return QStringLiteral("The message has more than %1 MIME boundaries; it was not read.")
            .arg(count(OrderMessages::kMaxBoundaryLines));
    return std::nullopt;
}

// Parses the message of the extent and reads its order text into the message, or why there is none.
void readMessage(GMimeStream* file, const Extent& extent, OrderMessages::Message& message)
{
    if (const std::optional<QString> refusal = extentRefusal(extent)) {
        message.refusal = refusal;
        return;
    }
    // The parser reads the message where it lies in the file; contents stay there until decoded.
    GObjectRef<GMimeStream> part(messageStream(file, extent));
    GObjectRef<GMimeParser> parser(g_mime_parser_new_with_stream(part.get()));
    g_mime_parser_set_format(parser.get(), GMIME_FORMAT_MESSAGE);
    g_mime_parser_set_persist_stream(parser.get(), TRUE);
    GMimeParserOptions* options = g_mime_parser_options_new();
    // Header bytes that are no valid UTF-8 read as Windows-1252, as text files do.
    const char* fallback[] = {"UTF-8", "windows-1252", nullptr};
    g_mime_parser_options_set_fallback_charsets(options, fallback);
    ParseProblems problems;
    g_mime_parser_options_set_warning_callback(options, parserWarning, &problems);
    GObjectRef<GMimeMessage> parsed(g_mime_parser_construct_message(parser.get(), options));
    g_mime_parser_options_free(options);

    if (!parsed) {
        message.refusal = QStringLiteral("The message could not be read as an e-mail.");
        return;
    }
    if (problems.nestingOverflow) {
        message.refusal = QStringLiteral("The message's MIME parts are nested more than %1 levels deep.")
                              .arg(OrderMessages::kMaxMimeDepth);
        return;
    }
    if (const char* subject = g_mime_message_get_subject(parsed.get()))
        message.subject = headerLine(subject).left(80);
    const OrderText order = orderTextOf(parsed.get(), 1);
    if (order.refusal)
        message.refusal = order.refusal;
    else
        message.text = order.text;
}

} // namespace

bool OrderMessages::next(Message& message)
{
    if (!m_source || (!m_source->file && m_source->form != Form::Folder))
        return false;
    Source& source = *m_source;
    if (!source.hasNext())
        return false;

    message = Message();
    message.number = ++source.given;
    if (source.given > kMaxMessages) {
        // One refusal stands for the rest of the mailbox.
        message.refusal = QStringLiteral("The mailbox holds more than %1 messages; the rest was not read.")
                              .arg(count(kMaxMessages));
        source.position = source.size;
        source.folderFiles.clear();
        return true;
    }
    if (source.form == Form::Folder) {
        // Each message file is opened in its turn, as an .eml is.
        const QString path = source.folderFiles.at(source.given - 1);
        QFile file(path);
        const QFileInfo info(path);
        if (!info.isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            message.refusal = QStringLiteral("Cannot open \"%1\".").arg(QDir::toNativeSeparators(path));
            return true;
        }
        if (info.size() > kMaxMessageSize) {
            message.refusal = QStringLiteral("The message is larger than %1; it was not read.")
                                  .arg(megabytes(kMaxMessageSize));
            return true;
        }
        if (!source.attach(file, info.size())) {
            message.refusal = QStringLiteral("Cannot read \"%1\".").arg(QDir::toNativeSeparators(path));
            return true;
        }
        const Extent extent = source.nextExtent();
        readMessage(source.file, extent, message);
        source.closeFile();
        return true;
    }
    const Extent extent = source.nextExtent();
    source.position = std::max(extent.next, source.position + 1);
    if (extent.readFailed)
        source.position = source.size;
    readMessage(source.file, extent, message);
    return true;
}
