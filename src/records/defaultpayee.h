#pragma once

#include <optional>
#include <QString>

class EditBuffer;

// The default payee of payto.txt: the last line whose first six characters, lower-cased and with
// spaces trimmed, read "payto="; its value is the rest of the line with spaces trimmed.
namespace DefaultPayee {
// Nothing when the file is missing, unreadable or names no payee.
std::optional<QString> read(const QString& path);
// The same for payto.txt in the data folder.
std::optional<QString> inDataFolder();

// Puts the default payee of payto.txt in the data folder into the payee box. When the file is
// missing, unreadable or names no payee, the box keeps what it held; nothing is reported.
void fillPayeeBox(EditBuffer& boxes);
} // namespace DefaultPayee
