/*
 * Hands out the lines of a file or byte array from a sliding buffer: m_pos marks the first byte
 * not yet handed out, and fill() drops what lies before it and appends the next chunk. readLine()
 * and atEnd() call fill() when the buffer runs short. openSettings() and openBytes() put the whole
 * input into the buffer first and set m_eof, so no further reading follows. A failed read ends the
 * input just as its real end does, so a caller loops on atEnd() and then asks hasError().
 */
#include "common/textlinereader.h"

#include "common/cp1252.h"

#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace {
constexpr qint64 kChunk = 64 * 1024;
}

Status TextLineReader::open(const QString& path)
{
    m_file.setFileName(path);
    m_buffer.clear();
    m_pos = 0;
    m_eof = false;
    m_startChecked = false;
    m_inMemory = false;
    m_error.clear();
    if (!m_file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("Cannot open \"%1\": %2")
                          .arg(QDir::toNativeSeparators(path), m_file.errorString()));
    return succeeded();
}

Status TextLineReader::refuseNonFile(const QString& path)
{
    const QFileInfo info(path);
    // A path that names nothing passes, so that open() can report the system's own reason.
    if (info.exists() && !info.isFile()) {
        return failed(QStringLiteral("Cannot open \"%1\": it is %2, not a file.")
                          .arg(QDir::toNativeSeparators(path), info.isDir()
                                                                   ? QStringLiteral("a folder")
                                                                   : QStringLiteral("a device or a pipe")));
    }
    return succeeded();
}

Status TextLineReader::openSettings(const QString& path)
{
    if (const Status file = refuseNonFile(path); !file)
        return file;
    if (const Status opened = open(path); !opened)
        return opened;
    if (!readWhole(kSettingsMaxBytes)) {
        close();
        return failed(QStringLiteral("Cannot read \"%1\": it holds more than a settings file can (%2 KB).")
                          .arg(QDir::toNativeSeparators(path))
                          .arg(kSettingsMaxBytes / 1024));
    }
    return succeeded();
}

void TextLineReader::openBytes(const QByteArray& bytes)
{
    m_file.close();
    m_buffer = bytes;
    m_pos = 0;
    // With m_eof set, fill() returns at once and never reads from the closed file.
    m_eof = true;
    m_startChecked = false;
    m_inMemory = true;
    m_error.clear();
}

bool TextLineReader::fill(qint64 maxBytes)
{
    if (m_eof)
        return false;
    // Bytes already handed out are dropped here, so an index into m_buffer taken before a call no
    // longer holds afterwards; only its distance from m_pos does.
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    const QByteArray chunk = m_file.read(maxBytes);
    if (chunk.isEmpty()) {
        if (m_file.error() != QFileDevice::NoError && !m_file.atEnd())
            m_error = m_file.errorString();
        m_eof = true;
        return false;
    }
    m_buffer.append(chunk);
    return true;
}

bool TextLineReader::readWhole(qint64 maxBytes)
{
    if (m_inMemory)
        return m_buffer.size() - m_pos <= maxBytes;
    // A regular file says its size; a device or a pipe says 0 and is read up to one byte past the limit.
    if (!m_file.isSequential() && m_file.size() - m_file.pos() > maxBytes)
        return false;
    qint64 held = m_buffer.size() - m_pos;
    // With a limit of 100 and 100 bytes held, one more byte is asked for: if it comes, 101 are
    // held and the input is refused; if not, it fits exactly.
    while (held <= maxBytes && fill(std::min(kChunk, maxBytes + 1 - held)))
        held = m_buffer.size() - m_pos;
    if (held > maxBytes)
        return false;
    m_eof = true;
    return true;
}

bool TextLineReader::atEnd()
{
    if (m_pos < m_buffer.size())
        return false;
    return !fill(kChunk);
}

QString TextLineReader::readLine()
{
    // A byte-order mark that an editor put at the start of the file is no part of the first line.
    if (!m_startChecked) {
        m_startChecked = true;
        // A read may bring fewer than the three bytes of the mark, so this goes on until they are
        // there or the input ends.
        while (m_buffer.size() - m_pos < 3 && fill(kChunk)) {
        }
        if (m_buffer.mid(m_pos, 3) == QByteArrayLiteral("\xEF\xBB\xBF"))
            m_pos += 3;
    }
    for (;;) {
        qsizetype end = m_pos;
        while (end < m_buffer.size() && m_buffer.at(end) != '\r' && m_buffer.at(end) != '\n')
            ++end;
        if (end < m_buffer.size()) {
            // A CR as the last buffered byte may be the first half of a CRLF.
            if (m_buffer.at(end) == '\r' && end + 1 == m_buffer.size() && !m_eof) {
                // With m_pos 10 and the CR at 14, the offset is 4; fill() moves m_pos to 0, and
                // the CR is found again at 4.
                const qsizetype offset = end - m_pos;
                fill(kChunk);
                end = m_pos + offset;
            }
            const QByteArray line = m_buffer.mid(m_pos, end - m_pos);
            qsizetype next = end + 1;
            if (m_buffer.at(end) == '\r' && next < m_buffer.size() && m_buffer.at(next) == '\n')
                ++next;
            m_pos = next;
            return decodeLine(line);
        }
        // At the end of the input the remaining bytes are the last line. If none remain, the
        // result is an empty string, which only atEnd() tells from an empty line.
        if (!fill(kChunk)) {
            const QByteArray line = m_buffer.mid(m_pos);
            m_pos = m_buffer.size();
            return decodeLine(line);
        }
    }
}

QString TextLineReader::decodeLine(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end of the line count as an error. A lone byte E9
    // before a plain letter is invalid UTF-8 too, so such a line goes to Cp1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return Cp1252::decode(bytes);
}

Result<QStringList> TextLineReader::readAllLines(const QString& path)
{
    TextLineReader reader;
    if (const Status opened = reader.openSettings(path); !opened)
        return Result<QStringList>::failure(opened.error());
    QStringList lines;
    while (!reader.atEnd())
        lines.append(reader.readLine());
    if (reader.hasError())
        return Result<QStringList>::failure(
            QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(path), reader.error()));
    return Result<QStringList>::success(lines);
}
