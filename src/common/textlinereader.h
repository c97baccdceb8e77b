#pragma once

#include "common/result.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

// Reads a text file one line at a time, as every settings and order file is read. A line ends at a
// carriage return, a carriage return followed by a line feed, or a lone line feed; the end mark is not
// part of the line, and a last line without one still counts. Each line's bytes are taken as UTF-8
// when they are valid UTF-8, else as Windows-1252. Only a small buffer is held, never the whole file.
class TextLineReader
{
public:
    TextLineReader() = default;
    TextLineReader(const TextLineReader&) = delete;
    TextLineReader& operator=(const TextLineReader&) = delete;

    // The most a settings file (database.txt, payto.txt, weboptions.txt, ...) may hold.
    static constexpr qint64 kSettingsMaxBytes = 1024 * 1024;

    // Opens the file for reading; the message names the file and the system's reason.
    Status open(const QString& path);
    // Opens a settings file and takes it whole. Only a regular file is opened (through links): a
    // folder, a device or a pipe is refused at once, since reading one could wait for ever or never
    // end; so is a file of more than kSettingsMaxBytes.
    Status openSettings(const QString& path);
    // Why the path may not be read as a file, when it names something that exists but is no regular
    // file (through links): a folder, a device or a pipe, whose opening or reading could wait for ever
    // or never end. Checked before opening.
    static Status refuseNonFile(const QString& path);
    // Reads lines from text already in memory (an order decoded from an e-mail) as from a file.
    void openBytes(const QByteArray& bytes);
    qint64 size() const { return m_inMemory ? m_buffer.size() : m_file.size(); }
    // Takes the whole rest of the file into memory when it holds at most maxBytes; false when it holds
    // more. At most maxBytes + 1 bytes are ever read, so an endless or huge input (a device, a pipe)
    // costs no more time and memory than that. A read failure shows in hasError().
    bool readWhole(qint64 maxBytes);
    bool atEnd();
    QString readLine();
    // Set when reading failed after opening (a device error); the lines read so far stay valid.
    bool hasError() const { return !m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    void close() { m_file.close(); }

    // Every line of a settings file, read as openSettings() reads it.
    static Result<QStringList> readAllLines(const QString& path);
    static QString decodeLine(const QByteArray& bytes);

private:
    bool fill(qint64 maxBytes);

    QFile m_file;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_eof = false;
    bool m_startChecked = false;
    bool m_inMemory = false;
    QString m_error;
};
