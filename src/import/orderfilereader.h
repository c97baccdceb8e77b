#pragma once

#include "common/messageport.h"
#include "common/result.h"
#include "import/importedorder.h"

#include <functional>
#include <optional>
#include <QString>

// The two readers of saved order e-mails: the plain layout and the layout Outlook 98 exports. Each
// reads one file line by line in a single pass into an ImportedOrder, leaving every value the file does
// not supply as it was. The message a run calls for comes back as data for the caller to show.
namespace OrderFileReader {
// Files longer than this many bytes are refused before any line is read. Whatever the kind of file
// (a device, a pipe), no more than this and one byte are read from it.
inline constexpr qint64 kMaxFileSize = 100000;

struct Report
{
    enum class Outcome
    {
        Read,       // at least one key was recognised
        NoData,     // no key in the whole file; only the check date may have changed
        TooLarge,   // refused unread; nothing changed
        Duplicate,  // the client is already stored; every value was emptied
        Unreadable, // the file could not be opened or read; nothing changed
        CheckFailed // the client database could not be asked; nothing changed
    };
    Outcome outcome = Outcome::Read;
    std::optional<MessagePort::Message> message;
};

// Answers whether a stored client's first address line, trimmed and lower-cased, equals the given
// text (which is already trimmed and lower-cased). A failure carries the database's reason.
using KnownClientCheck = std::function<Result<bool>(const QString& trimmedLowerName)>;

// Reads the plain layout.
Report readPlainOrder(const QString& path, ImportedOrder& order);
// Reads the Outlook 98 layout and refuses a client that is already stored.
Report readOutlook98Order(const QString& path, ImportedOrder& order, const KnownClientCheck& isKnownClient);
// The same readers on an order's text already in memory (decoded from an e-mail), read exactly as a
// file of these bytes: the size limit applies to the text.
Report readPlainOrderText(const QByteArray& text, ImportedOrder& order);
Report readOutlook98OrderText(const QByteArray& text, ImportedOrder& order,
                              const KnownClientCheck& isKnownClient);

// The report of a file that could not be opened or read, for this reason.
Report unreadable(const QString& reason);

// The file to read: the folder, trimmed, joined with the file name, trimmed. A folder that already
// ends in a separator (a drive or file system root) takes the name directly.
QString importFilePath(const QString& folder, const QString& fileName);
} // namespace OrderFileReader
