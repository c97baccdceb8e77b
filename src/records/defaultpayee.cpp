/*
 * Reads the default payee from a settings file and puts it into the payee box of the record being
 * edited.
 */
#include "records/defaultpayee.h"

#include "common/datafolder.h"
#include "common/text.h"
#include "common/textlinereader.h"
#include "records/clientrecord.h"
#include "records/editbuffer.h"

std::optional<QString> DefaultPayee::read(const QString& path)
{
    static const QString key = QStringLiteral("payto=");
    TextLineReader reader;
    if (!reader.openSettings(path))
        return std::nullopt;
    std::optional<QString> payee;
    while (!reader.atEnd()) {
        const QString line = reader.readLine();
        // Compared in lower case but cut from the line as written, so the payee keeps its
        // capitals. A bare payto= gives an empty text, which fillPayeeBox() still writes.
        if (Text::trimSpaces(line.toLower().left(key.size())) == key)
            payee = Text::trimSpaces(QStringView(line).mid(key.size()));
    }
    return payee;
}

void DefaultPayee::fillPayeeBox(EditBuffer& boxes)
{
    if (const auto payee = inDataFolder())
        boxes.setFieldText(ClientRecord::payee, *payee);
}

std::optional<QString> DefaultPayee::inDataFolder()
{
    return read(DataFolder::filePath(DataFile::payTo));
}
