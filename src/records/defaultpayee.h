#pragma once

#include <optional>
#include <QString>

class EditBuffer;

// The default payee of payto.txt: the last line whose first six characters, lower-cased and with
// spaces trimmed, read "payto="; its value is the rest of the line with spaces trimmed.
class DefaultPayee
{
public:
    // Nothing when the file is missing, unreadable or names no payee.
    static std::optional<QString> read(const QString& path);

    // Puts the default payee of payto.txt in the data folder into the payee box. When the file is
    // missing, unreadable or names no payee, the box keeps what it held; nothing is reported.
    static void fillPayeeBox(EditBuffer& boxes);
};
