#pragma once

#include "common/result.h"

#include <memory>
#include <optional>
#include <QByteArray>
#include <QString>
#include <QStringList>

// The orders in a file as the import reads them: a text file is one order as it is; an e-mail message
// saved by a mail program (.eml) is one order; a mail folder holds one order per message. A mail folder
// is a file in one of the forms mail programs keep them in (mbox, MMDF, Babyl) or a folder of message
// files (Maildir, MH). Which kind a file is comes from its first bytes, never from its name. Each
// message is decoded by GMime with its own headers (quoted-printable, base64, 7bit and 8bit; charsets to
// Unicode) into the order text: From, To, Cc, Date and Subject, an empty line, then the text that holds
// the order: the text/plain part, else (or when only the HTML alternative holds an order) the HTML part
// shown as text, else the same read from a message attached to it (a forwarded order). Other
// attachments are never decoded. The file is opened once: its kind, a text file's text and every
// message are read through that one opening. Every limit below is checked before the work it bounds,
// so hostile mail is refused in bounded time and memory: a mailbox is read one message at a time, a
// message's headers are counted before it is parsed, and a message is parsed over the file itself,
// copied into memory only when its bytes lie apart in the file (Babyl, quoted "From " lines of mbox).
class OrderMessages
{
public:
    // A mailbox larger than this is refused before any message is read.
    static constexpr qint64 kMaxMailboxSize = qint64(1) << 30;
    // A message larger than this is refused unparsed (a single .eml file too).
    static constexpr qint64 kMaxMessageSize = qint64(32) << 20;
    // Messages read from one mailbox; the rest is refused at once.
    static constexpr int kMaxMessages = 100000;
    // Lines starting with "--" (MIME boundaries) in one message: more parts than any order carries.
    static constexpr int kMaxBoundaryLines = 2000;
    // Multiparts inside multiparts.
    static constexpr int kMaxMimeDepth = 20;
    // The decoded HTML part, before it is turned into text.
    static constexpr qint64 kMaxHtmlSize = qint64(4) << 20;
    // Header lines of one message, its parts' and its attached messages' together (folded lines
    // count), and the bytes they hold: far more than any mail carries, and few enough to parse in a
    // few megabytes.
    static constexpr int kMaxHeaderLines = 10000;
    static constexpr qint64 kMaxHeaderBytes = qint64(1) << 20;
    // Message files read from one Maildir or MH folder.
    static constexpr int kMaxFolderFiles = kMaxMessages;

    enum class Kind
    {
        Text,    // anything else: read as a text file
        Message, // one e-mail message with MIME headers
        Mailbox  // a mail folder: an mbox, MMDF or Babyl file, or a Maildir or MH folder
    };

    // The kind of a file that begins with these bytes (the first 64 KB are enough).
    static Kind kindOf(const QByteArray& start);
    // The message files of a Maildir (new, then cur) or MH folder, in their order; empty for any other
    // folder.
    static QStringList mailFolderFiles(const QString& folder);
    static bool isMailFolder(const QString& folder);

    struct Message
    {
        int number = 0;                 // 1-based, in the order of the file
        QString subject;                // decoded, for naming the message
        QByteArray text;                // the order text, read by the order readers as a file of these bytes
        std::optional<QString> refusal; // why this message yields no order text
    };

    OrderMessages();
    ~OrderMessages();
    OrderMessages(const OrderMessages&) = delete;
    OrderMessages& operator=(const OrderMessages&) = delete;

    // Opens the file and tells its kind; a Text file's text is read at once. A failure names the e-mail
    // file and why it is not read (too large for its kind, a folder that holds no mail); its kind stays
    // known. A file that cannot be opened is a Text file whose text() says why; so is what is no regular
    // file (a device, a pipe), refused before it is opened, since opening or reading it could wait for
    // ever.
    Status open(const QString& path);
    Kind kind() const { return m_kind; }
    // A Text file's bytes, at most OrderFileReader::kMaxFileSize and one byte more (the order readers
    // refuse more, so more is never read), or why the file could not be opened or read.
    const Result<QByteArray>& text() const { return m_text; }

    // The next message of a Message or Mailbox file: false when all were given. A Text file has none.
    bool next(Message& message);

private:
    struct Source;
    std::unique_ptr<Source> m_source;
    Kind m_kind = Kind::Text;
    Result<QByteArray> m_text = Result<QByteArray>::success(QByteArray());
};
