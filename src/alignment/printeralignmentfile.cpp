/*
 * Reads and writes a plain text file that holds page offsets and a check height for each printer.
 * Reading turns the lines into a map keyed by printer name and fails as a whole on the first bad
 * line, so callers get either the entire file or an error. The lookups for one printer go through
 * that read, and nothing is cached between calls. Storing checks the new values, reads the whole
 * map, changes one entry and replaces the file with the text made from the map.
 */
#include "alignment/printeralignmentfile.h"

#include "common/datafolder.h"
#include "common/settingsfile.h"
#include "common/text.h"
#include "common/textlinereader.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {
// A settings file of a few lines: anything larger is not this file.
constexpr qint64 kMaxBytes = 1 << 20;
} // namespace

PrinterAlignmentFile::PrinterAlignmentFile(QString path) : m_path(std::move(path)) {}

PrinterAlignmentFile PrinterAlignmentFile::inDataFolder()
{
    return PrinterAlignmentFile(DataFolder::filePath(fileName()));
}

Result<PrinterAlignmentFile::Alignments> PrinterAlignmentFile::read() const
{
    using R = Result<Alignments>;
    const QString shown = QDir::toNativeSeparators(m_path);
    const QFileInfo info(m_path);
    // A missing file is a success with an empty map, which lets the first store create it; other
    // failures below stop a store.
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
    Alignments alignments;
    QSet<QString> offsetsGiven;
    QSet<QString> heightsGiven;
    int lineNumber = 0;
    while (!reader.atEnd()) {
        const QString line = reader.readLine();
        // Blank and "#" lines are counted too, so the number in a message matches the one a text
        // editor shows.
        ++lineNumber;
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        // Blanks at the end of a line edited by hand are not part of the printer's name, which
        // never ends in one.
        const QStringList parts = line.trimmed().split(u' ');
        const bool heightLine = parts.first() == QLatin1String("height");
        // Splitting keeps empty parts, so joining restores the blanks inside a name: "0.12 -0.05
        // Office  Laser" gives five parts, and the last three join to "Office  Laser" with both
        // blanks.
        const QString name = parts.mid(2).join(u' ').trimmed();
        // At least three parts are needed before parts[1] may be read; the parsing below relies on
        // this flag for that. "0.12 -0.05" alone has two parts and is refused as damaged.
        const bool named = parts.size() >= 3 && !name.isEmpty() && !Text::holdsControlCharacter(name);
        // Offsets and heights are tracked apart, so a printer may have one line of each kind, in
        // either order, but not two of the same kind.
        QSet<QString>& given = heightLine ? heightsGiven : offsetsGiven;
        if (named && given.contains(name)) {
            return damaged(
                QStringLiteral("line %1 names the printer \"%2\" a second time.").arg(lineNumber).arg(name));
        }
        if (heightLine) {
            const std::optional<int> height = named ? SheetLayout::parseCheckHeight(parts[1]) : std::nullopt;
            if (!height) {
                return damaged(QStringLiteral("line %1 (\"%2\") is not \"height H PRINTER\" with a check "
                                              "height from %3 to %4 in.")
                                   .arg(lineNumber)
                                   .arg(line.left(80),
                                        SheetLayout::checkHeightText(SheetLayout::kLeastCheckHeight),
                                        SheetLayout::checkHeightText(SheetLayout::kMostCheckHeight)));
            }
            // The map's operator[] creates a default entry when the name is new; setting one field
            // keeps what a line of the other kind has already put there.
            alignments[name].checkHeightHundredths = *height;
        } else {
            const std::optional<int> x = named ? PrinterOffset::parseHundredths(parts[0]) : std::nullopt;
            const std::optional<int> y = named ? PrinterOffset::parseHundredths(parts[1]) : std::nullopt;
            if (!x || !y) {
                return damaged(
                    QStringLiteral("line %1 (\"%2\") is not \"X Y PRINTER\" with offsets from -0.50 to "
                                   "0.50 in.")
                        .arg(lineNumber)
                        .arg(line.left(80)));
            }
            alignments[name].offset = PrinterOffset{*x, *y};
        }
        given.insert(name);
    }
    // Checked before success is returned: a partial map taken for the whole file would make the
    // next store drop the printers that were not reached.
    if (reader.hasError())
        return R::failure(
            QStringLiteral("The printer offsets file %1 cannot be read: %2").arg(shown, reader.error()));
    return R::success(alignments);
}

Result<PrinterAlignment> PrinterAlignmentFile::alignmentFor(const QString& printerName) const
{
    const Result<Alignments> alignments = read();
    if (!alignments)
        return Result<PrinterAlignment>::failure(alignments.error());
    // QMap::value gives a default-constructed alignment for an unknown printer and adds no entry.
    return Result<PrinterAlignment>::success(alignments.value().value(printerName));
}

Result<PrinterOffset> PrinterAlignmentFile::offsetFor(const QString& printerName) const
{
    const Result<PrinterAlignment> alignment = alignmentFor(printerName);
    if (!alignment)
        return Result<PrinterOffset>::failure(alignment.error());
    return Result<PrinterOffset>::success(alignment->offset);
}

QByteArray PrinterAlignmentFile::text(const Alignments& alignments)
{
    QByteArray text(
        "# Checkwright printer alignment: horizontal and vertical offset in inches (right and down\n"
        "# are positive, -0.50 to 0.50), then the printer's name. Set in Print Options > Printer "
        "Alignment.\n");
    QByteArray heights;
    // QMap iterates in key order, so lines come out sorted by printer name, whatever order they
    // were read in. Comments added by hand are not in the map and do not survive a store.
    for (auto it = alignments.cbegin(); it != alignments.cend(); ++it) {
        const PrinterOffset& offset = it.value().offset;
        // Each part is written only when it differs from its default: zero offsets with a height
        // of 367 give just a "height 3.67" line for that printer, and reading it back yields zero
        // offsets again.
        if (!offset.isZero()) {
            text += PrinterOffset::inchesText(offset.xHundredths).toUtf8() + ' ' +
                    PrinterOffset::inchesText(offset.yHundredths).toUtf8() + ' ' + it.key().toUtf8() + '\n';
        }
        const int height = it.value().checkHeightHundredths;
        if (height != SheetLayout::kDefaultCheckHeight) {
            heights +=
                "height " + SheetLayout::checkHeightText(height).toUtf8() + ' ' + it.key().toUtf8() + '\n';
        }
    }
    // A file without heights is written exactly as before they were kept.
    if (!heights.isEmpty()) {
        text += "# The height of one check of the stock in a printer, in inches (2.50 to 3.67; 3.50 when "
                "not given).\n" +
                heights;
    }
    return text;
}

Status PrinterAlignmentFile::store(const QString& printerName, const PrinterOffset& offset) const
{
    const Result<PrinterAlignment> kept = alignmentFor(printerName);
    if (!kept)
        return failed(kept.error());
    // Starting from the kept alignment carries the check height through, since storeAlignment
    // replaces the printer's whole entry.
    PrinterAlignment alignment = kept.value();
    alignment.offset = offset;
    return storeAlignment(printerName, alignment);
}

Status PrinterAlignmentFile::storeAlignment(const QString& printerName,
                                            const PrinterAlignment& alignment) const
{
    const PrinterOffset& offset = alignment.offset;
    const QString shown = QDir::toNativeSeparators(m_path);
    // Only names that read() would return unchanged are accepted: it trims outer blanks, and a
    // line break inside a name would split its entry in two.
    if (printerName.isEmpty() || printerName.trimmed() != printerName ||
        Text::holdsControlCharacter(printerName))
        return failed(
            QStringLiteral("The printer name \"%1\" cannot be kept in %2.").arg(printerName, shown));
    if (std::abs(offset.xHundredths) > PrinterOffset::kLimitHundredths ||
        std::abs(offset.yHundredths) > PrinterOffset::kLimitHundredths)
        return failed(QStringLiteral("A printer offset lies between -0.50 and 0.50 in."));
    if (!SheetLayout::checkHeightAllowed(alignment.checkHeightHundredths))
        return failed(
            SheetLayout::checkHeightRefusal(SheetLayout::checkHeightText(alignment.checkHeightHundredths)));
    // Read again right before writing so the other printers' entries are carried over; a failure
    // returns here, before the file is touched.
    Result<Alignments> alignments = read();
    if (!alignments)
        return failed(alignments.error());
    // Removing the last entry still writes the file, then holding only its heading comment, which
    // reads back as an empty map.
    if (alignment.isDefault())
        alignments.value().remove(printerName);
    else
        alignments.value().insert(printerName, alignment);
    if (const Status saved = SettingsFile::replace(m_path, text(alignments.value())); !saved)
        return failed(QStringLiteral("The printer offsets cannot be saved in %1: %2").arg(shown, saved.error()));
    return succeeded();
}
