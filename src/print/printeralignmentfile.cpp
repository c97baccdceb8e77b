/*
 * Keeps a table of paper offsets by printer name in a small text file. read() checks and parses
 * the whole file into a map, and the two other file operations rest on it: offsetFor() looks one
 * name up, store() changes one entry and writes the map back through text(). A failure of read()
 * ends both, so a file that cannot be understood is not replaced. The object holds just the path,
 * so each call sees what is on the disk at that moment.
 */
#include "print/printeralignmentfile.h"

#include "common/datafolder.h"
#include "common/text.h"
#include "common/textlinereader.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {
// A settings file of a few lines: anything larger is not this file.
constexpr qint64 kMaxBytes = 1 << 20;
} // namespace

PrinterAlignmentFile::PrinterAlignmentFile(QString path) : m_path(std::move(path)) {}

PrinterAlignmentFile PrinterAlignmentFile::inDataFolder()
{
    return PrinterAlignmentFile(DataFolder::filePath(fileName()));
}

Result<PrinterAlignmentFile::Offsets> PrinterAlignmentFile::read() const
{
    using R = Result<Offsets>;
    const QString shown = QDir::toNativeSeparators(m_path);
    const QFileInfo info(m_path);
    // Tested before isFile(): a missing file is the normal state before the first store and gives
    // an empty map, while a folder of that name is reported as damage.
    if (!info.exists())
        return R::success({});
    const auto damaged = [&shown](const QString& why) {
        return R::failure(
            QStringLiteral("The printer offsets file %1 is damaged: %2 Correct the line or remove "
                           "the file, then set the offsets again in Printer Alignment.")
                .arg(shown, why));
    };
    if (!info.isFile())
        return damaged(QStringLiteral("it is not a regular file."));
    TextLineReader reader;
    if (const Status opened = reader.open(m_path); !opened)
        return R::failure(
            QStringLiteral("The printer offsets file %1 cannot be read: %2").arg(shown, opened.error()));
    if (!reader.readWhole(kMaxBytes))
        return damaged(QStringLiteral("it is larger than a printer offsets file can be."));
    Offsets offsets;
    int lineNumber = 0;
    while (!reader.atEnd()) {
        const QString line = reader.readLine();
        ++lineNumber;
        // The "#" must be the first character; a line with a blank before it is parsed as an
        // entry.
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        // Blanks at the end of a line edited by hand are not part of the printer's name, which
        // never ends in one.
        const QStringList parts = line.trimmed().split(u' ');
        // All after the second blank is the name: "0.12 -0.05 Office Laser 2" splits into five
        // parts, and the last three are joined again to "Office Laser 2". The split keeps empty
        // parts, so double blanks inside a name survive.
        const QString name = parts.mid(2).join(u' ').trimmed();
        // The size test comes first because parts[0] and parts[1] may be missing; a line of fewer
        // than three parts has no offsets and is refused below.
        const std::optional<int> x =
            parts.size() >= 3 ? PrinterOffset::parseHundredths(parts[0]) : std::nullopt;
        const std::optional<int> y =
            parts.size() >= 3 ? PrinterOffset::parseHundredths(parts[1]) : std::nullopt;
        if (!x || !y || name.isEmpty() || Text::holdsControlCharacter(name)) {
            return damaged(
                QStringLiteral("line %1 (\"%2\") is not \"X Y PRINTER\" with offsets from -0.50 to "
                               "0.50 in.")
                    .arg(lineNumber)
                    .arg(line.left(80)));
        }
        // Without this test insert() would let the later line replace the earlier one silently.
        if (offsets.contains(name))
            return damaged(
                QStringLiteral("line %1 names the printer \"%2\" a second time.").arg(lineNumber).arg(name));
        offsets.insert(name, PrinterOffset{*x, *y});
    }
    // Asked before success is returned: store() writes back what it gets from here, so a half-read
    // map would cost the remaining printers their lines.
    if (reader.hasError())
        return R::failure(
            QStringLiteral("The printer offsets file %1 cannot be read: %2").arg(shown, reader.error()));
    return R::success(offsets);
}

Result<PrinterOffset> PrinterAlignmentFile::offsetFor(const QString& printerName) const
{
    const Result<Offsets> offsets = read();
    if (!offsets)
        return Result<PrinterOffset>::failure(offsets.error());
    // A name that is not in the map is no failure; value() then gives a default PrinterOffset.
    return Result<PrinterOffset>::success(offsets.value().value(printerName));
}

QByteArray PrinterAlignmentFile::text(const Offsets& offsets)
{
    QByteArray text(
        "# Checkwright printer alignment: horizontal and vertical offset in inches (right and down\n"
        "# are positive, -0.50 to 0.50), then the printer's name. Set in Print Options > Printer "
        "Alignment.\n");
    // QMap runs in key order, so the lines are sorted by printer name whatever the order of the
    // stores. Just the heading and the map's entries are written.
    for (auto it = offsets.cbegin(); it != offsets.cend(); ++it) {
        text += PrinterOffset::inchesText(it.value().xHundredths).toUtf8() + ' ' +
                PrinterOffset::inchesText(it.value().yHundredths).toUtf8() + ' ' + it.key().toUtf8() + '\n';
    }
    return text;
}

Status PrinterAlignmentFile::store(const QString& printerName, const PrinterOffset& offset) const
{
    const QString shown = QDir::toNativeSeparators(m_path);
    // The same rules as in read(), which trims names and refuses empty ones and control
    // characters: a name that breaks them would not come back as the same key.
    if (printerName.isEmpty() || printerName.trimmed() != printerName ||
        Text::holdsControlCharacter(printerName))
        return failed(
            QStringLiteral("The printer name \"%1\" cannot be kept in %2.").arg(printerName, shown));
    // The limit itself is allowed. The check stands before the write because read() treats one
    // refused line as damage to the whole file.
    if (std::abs(offset.xHundredths) > PrinterOffset::kLimitHundredths ||
        std::abs(offset.yHundredths) > PrinterOffset::kLimitHundredths)
        return failed(QStringLiteral("A printer offset lies between -0.50 and 0.50 in."));
    Result<Offsets> offsets = read();
    if (!offsets)
        return failed(offsets.error());
    // A printer without a line reads as zero too, so no line is needed for a zero offset.
    if (offset.isZero())
        offsets.value().remove(printerName);
    else
        offsets.value().insert(printerName, offset);
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(
            QStringLiteral("The printer offsets cannot be saved in %1: %2").arg(shown, file.errorString()));
    const QByteArray bytes = text(offsets.value());
    // The old file is replaced in commit(). After a short write the return skips it, and QSaveFile
    // drops its temporary file, leaving the old offsets in place.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return failed(
            QStringLiteral("The printer offsets cannot be saved in %1: %2").arg(shown, file.errorString()));
    return succeeded();
}
