#include "login/loginfile.h"

#include "common/settingsfile.h"
#include "common/text.h"
#include "common/textlinereader.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QLatin1String kLoginKey("login=");
const QLatin1String kPasswordKey("password=");

bool hasKey(const QString& line, QLatin1String key)
{
    return line.left(key.size()).toLower() == key;
}

QString writeError(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(path), reason);
}
} // namespace

LoginFile LoginFile::read(const QString& path)
{
    LoginFile file;
    file.m_path = path;
    if (!QFileInfo::exists(path)) {
        file.m_state = State::Missing;
        return file;
    }
    const auto lines = TextLineReader::readAllLines(path);
    if (!lines) {
        file.m_state = State::Unreadable;
        file.m_error = lines.error();
        return file;
    }
    file.m_state = State::Read;
    for (const QString& line : lines.value()) {
        if (hasKey(line, kLoginKey))
            file.m_name = Text::trimSpaces(QStringView(line).mid(kLoginKey.size()));
        if (hasKey(line, kPasswordKey))
            file.m_password = Text::trimSpaces(QStringView(line).mid(kPasswordKey.size()));
    }
    return file;
}

Status LoginFile::replacePassword(const QString& path, const QString& hash)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return failed(
            QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(path), in.errorString()));
    const QByteArray bytes = in.readAll();
    in.close();

    // Find the byte range of the last password line, line ends as the reader sees them.
    qsizetype lineStart = 0;
    qsizetype foundStart = -1;
    qsizetype foundEnd = -1;
    while (lineStart < bytes.size()) {
        qsizetype end = lineStart;
        while (end < bytes.size() && bytes.at(end) != '\r' && bytes.at(end) != '\n')
            ++end;
        const QString line = TextLineReader::decodeLine(bytes.mid(lineStart, end - lineStart));
        if (hasKey(line, kPasswordKey)) {
            foundStart = lineStart;
            foundEnd = end;
        }
        qsizetype next = end + 1;
        if (end < bytes.size() && bytes.at(end) == '\r' && next < bytes.size() && bytes.at(next) == '\n')
            ++next;
        lineStart = next;
    }
    if (foundStart < 0)
        return failed(QStringLiteral("\"%1\" holds no password line.").arg(QDir::toNativeSeparators(path)));

    const QByteArray key = bytes.mid(foundStart, kPasswordKey.size());
    const QByteArray rewritten = bytes.left(foundStart) + key + hash.toLatin1() + bytes.mid(foundEnd);

    if (const Status saved = SettingsFile::replace(path, rewritten); !saved)
        return failed(writeError(path, saved.error()));
    return succeeded();
}

Status LoginFile::create(const QString& path, const QString& name, const QString& hash)
{
    // One setting a line: a line break in a value would make a line of its own.
    if (Text::holdsControlCharacter(name) || Text::holdsControlCharacter(hash))
        return failed(QStringLiteral("The login name or the password hash holds a control character: \"%1\" "
                                     "was not written.")
                          .arg(QDir::toNativeSeparators(path)));
    const QByteArray bytes =
        (QStringLiteral("login=") + name + QStringLiteral("\r\npassword=") + hash + QStringLiteral("\r\n"))
            .toUtf8();
    if (const Status saved = SettingsFile::replace(path, bytes); !saved)
        return failed(writeError(path, saved.error()));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return succeeded();
}
