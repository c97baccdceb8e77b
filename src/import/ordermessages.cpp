#include "import/ordermessages.h"

// GLib's headers name a member "signals", which Qt's keyword macro would replace.
#undef signals
#include <gmime/gmime.h>
#define signals Q_SIGNALS

#include "common/cp1252.h"
#include "import/htmltext.h"
#include "import/orderfilereader.h"

#include <array>
#include <mutex>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

namespace {

constexpr qint64 kKindProbeSize = 64 * 1024;
constexpr qint64 kScanChunk = 64 * 1024;
constexpr QByteArrayView kMailboxSeparator("From ");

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
// are not attachments.
struct TextParts
{
    GMimePart* plain = nullptr;
    GMimePart* html = nullptr;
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
    // An attached message is not the order; nor is any other attachment.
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

} // namespace

struct OrderMessages::Source
{
    QFile opened;                // the file, opened once; the stream reads through its descriptor
    GMimeStream* file = nullptr; // owned
    qint64 size = 0;
    qint64 position = 0; // where the next message's "From " line (or the one message) begins
    int given = 0;

    ~Source()
    {
        if (file)
            g_object_unref(file);
    }

    // The extent of the message starting at `position`: its content (behind the "From " line of a
    // mailbox) and where the next one begins; also the lines that start with "--".
    struct Extent
    {
        qint64 contentStart = 0;
        qint64 end = 0;
        qint64 boundaryLines = 0;
        bool readFailed = false;
    };

    Extent scan(bool mailbox)
    {
        Extent extent;
        qint64 at = position;
        bool inSeparatorLine = mailbox; // a mailbox message starts with its "From " line
        bool lineStart = !mailbox;
        int separatorMatched = mailbox ? -1 : 0;
        int dashMatched = lineStart ? 0 : -1;
        std::array<char, kScanChunk> buffer;
        extent.contentStart = mailbox ? -1 : position;
        extent.end = size;
        if (g_mime_stream_seek(file, position, GMIME_STREAM_SEEK_SET) < 0) {
            extent.readFailed = true;
            return extent;
        }
        for (;;) {
            const ssize_t read = g_mime_stream_read(file, buffer.data(), buffer.size());
            if (read < 0) {
                extent.readFailed = true;
                break;
            }
            if (read == 0)
                break;
            for (ssize_t i = 0; i < read; ++i, ++at) {
                const char c = buffer[size_t(i)];
                if (inSeparatorLine) {
                    if (c == '\n') {
                        inSeparatorLine = false;
                        extent.contentStart = at + 1;
                        lineStart = true;
                        separatorMatched = 0;
                        dashMatched = 0;
                    }
                    continue;
                }
                if (c == '\n') {
                    separatorMatched = mailbox ? 0 : -1;
                    dashMatched = 0;
                    continue;
                }
                if (separatorMatched >= 0) {
                    if (c == kMailboxSeparator[separatorMatched]) {
                        if (++separatorMatched == int(kMailboxSeparator.size())) {
                            extent.end = at + 1 - kMailboxSeparator.size();
                            return extent;
                        }
                    } else {
                        separatorMatched = -1;
                    }
                }
                if (dashMatched >= 0) {
                    if (c == '-') {
                        if (++dashMatched == 2) {
                            ++extent.boundaryLines;
                            dashMatched = -1;
                        }
                    } else {
                        dashMatched = -1;
                    }
                }
            }
        }
        if (extent.contentStart < 0)
            extent.contentStart = size;
        extent.end = std::min(at, size);
        return extent;
    }
};

OrderMessages::OrderMessages() = default;
OrderMessages::~OrderMessages() = default;

OrderMessages::Kind OrderMessages::kindOf(const QByteArray& start)
{
    if (start.startsWith(kMailboxSeparator))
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

Status OrderMessages::open(const QString& path)
{
    m_source = std::make_unique<Source>();
    m_kind = Kind::Text;
    m_text = Result<QByteArray>::success(QByteArray());
    const QString shown = QDir::toNativeSeparators(path);
    QFile& file = m_source->opened;
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        m_text = Result<QByteArray>::failure(
            QStringLiteral("Cannot open \"%1\": %2").arg(shown, file.errorString()));
        return succeeded();
    }
    // Only a regular file can be an e-mail file: anything else (a device, a pipe) is read as text
    // within the readers' limit, its first bytes never taken to tell its kind.
    const QFileInfo info(path);
    QByteArray start;
    if (info.isFile()) {
        start = file.read(kKindProbeSize);
        m_kind = kindOf(start);
    }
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
    // The stream reads the open file from its start; the file keeps its descriptor and closes it.
    GMimeStream* stream = g_mime_stream_fs_new_with_bounds(file.handle(), 0, -1);
    g_mime_stream_fs_set_owner(GMIME_STREAM_FS(stream), FALSE);
    m_source->file = stream;
    m_source->size = size;
    return succeeded();
}

bool OrderMessages::next(Message& message)
{
    if (!m_source || !m_source->file)
        return false;
    Source& source = *m_source;
    const bool mailbox = m_kind == Kind::Mailbox;
    if (source.position >= source.size || (!mailbox && source.given > 0))
        return false;

    message = Message();
    message.number = ++source.given;
    if (source.given > kMaxMessages) {
        // One refusal stands for the rest of the mailbox.
        message.refusal = QStringLiteral("The mailbox holds more than %1 messages; the rest was not read.")
                              .arg(count(kMaxMessages));
        source.position = source.size;
        return true;
    }
    const Source::Extent extent = source.scan(mailbox);
    source.position = mailbox ? extent.end : source.size;
    if (extent.readFailed) {
        message.refusal = QStringLiteral("The file could not be read to the end.");
        source.position = source.size;
        return true;
    }
    const qint64 messageSize = extent.end - extent.contentStart;
    if (messageSize > kMaxMessageSize) {
        message.refusal =
            QStringLiteral("The message is larger than %1; it was not read.").arg(megabytes(kMaxMessageSize));
        return true;
    }
    if (extent.boundaryLines > kMaxBoundaryLines) {
        message.refusal = QStringLiteral("The message has more than %1 MIME boundaries; it was not read.")
                              .arg(count(kMaxBoundaryLines));
        return true;
    }

    // The parser reads the message where it lies in the file; contents stay there until decoded.
    GObjectRef<GMimeStream> part(g_mime_stream_substream(source.file, extent.contentStart, extent.end));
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
        return true;
    }
    if (problems.nestingOverflow) {
        message.refusal = QStringLiteral("The message's MIME parts are nested more than %1 levels deep.")
                              .arg(kMaxMimeDepth);
        return true;
    }
    if (const char* subject = g_mime_message_get_subject(parsed.get()))
        message.subject = headerLine(subject).left(80);

    QByteArray text;
    for (const char* name : {"From", "To", "Cc", "Date", "Subject"}) {
        if (const char* value = g_mime_object_get_header(GMIME_OBJECT(parsed.get()), name))
            text += QByteArray(name) + ": " + headerLine(value).toUtf8() + '\n';
    }
    text += '\n';

    TextParts parts;
    if (GMimeObject* body = g_mime_message_get_mime_part(parsed.get()))
        findTextParts(body, 1, parts);
    if (parts.tooDeep) {
        message.refusal = QStringLiteral("The message's MIME parts are nested more than %1 levels deep.")
                              .arg(kMaxMimeDepth);
        return true;
    }
    if (parts.plain) {
        bool converted = false;
        // The readers refuse an order text above their limit; more than that is never decoded.
        const qint64 room = std::max<qint64>(0, OrderFileReader::kMaxFileSize - text.size());
        text += decodedContent(parts.plain, room, converted);
    } else if (parts.html) {
        bool converted = false;
        const QByteArray html = decodedContent(parts.html, kMaxHtmlSize, converted);
        if (html.size() > kMaxHtmlSize) {
            message.refusal = QStringLiteral("The message's HTML text is larger than %1; it was not read.")
                                  .arg(megabytes(kMaxHtmlSize));
            return true;
        }
        text += HtmlText::toPlainText(converted ? QString::fromUtf8(html) : decodeText(html)).toUtf8();
    } else {
        message.refusal = QStringLiteral("The message has no text part to read an order from.");
        return true;
    }
    message.text = text;
    return true;
}
