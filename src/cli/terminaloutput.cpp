/*
 * A write-only device that passes each block through visible and hands the result to a C stream,
 * flushing it at once. The stream is only borrowed: nothing here closes it.
 */
#include "cli/terminaloutput.h"

#include <cerrno>
#include <cstring>

TerminalOutput::TerminalOutput(std::FILE* stream) : m_stream(stream)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

QByteArray TerminalOutput::visible(const QByteArray& bytes)
{
    QByteArray shown;
    shown.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // A carriage return passes only with a line feed right behind it in the same block.
        const bool lineEnd =
            byte == '\n' || byte == '\t' || (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n');
        if (byte < 0x20 && !lineEnd) {
            shown += '^';
            // Adding 0x40 gives the caret letter: escape, 0x1b, becomes 0x5b, "[".
            shown += char(byte + 0x40);
        } else if (byte == 0x7f) {
            shown += "^?";
        } else if (byte == 0xc2 && i + 1 < bytes.size() && static_cast<unsigned char>(bytes[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(bytes[i + 1]) <= 0x9f) {
            // C2 80 to C2 9F are the C1 controls in UTF-8; the three bytes written are U+FFFD, and
            // the second input byte is skipped.
            shown += "\xef\xbf\xbd";
            ++i;
        } else {
            shown += char(byte);
        }
    }
    return shown;
}

qint64 TerminalOutput::writeData(const char* data, qint64 size)
{
    const QByteArray shown = visible(QByteArray::fromRawData(data, size));
    errno = 0;
    if (std::fwrite(shown.constData(), 1, size_t(shown.size()), m_stream) != size_t(shown.size()) ||
        std::fflush(m_stream) != 0) {
        setErrorString(QString::fromLocal8Bit(std::strerror(errno != 0 ? errno : EIO)));
        return -1;
    }
    // Counts the caller's bytes, not the longer visible form.
    return size;
}
