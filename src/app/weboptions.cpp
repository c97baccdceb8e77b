/*
 * Reads two line-based text files and judges links. Both readers tell a missing file from one that
 * fails, then go line by line, match the key at the start without regard to letter case and store
 * the trimmed rest in the caller's object. What was stored before a stop stays there, so a caller
 * can get a partial result together with LoadEnd::Stopped.
 */
#include "app/weboptions.h"

#include "common/text.h"
#include "common/textlinereader.h"

#include <QFileInfo>
#include <QUrl>

namespace {
bool startsWithKey(const QString& line, QLatin1String key)
{
    // A line shorter than the key just fails to match. Only the line is lowered, so keys must be
    // given in lower case.
    return line.left(key.size()).toLower() == key;
}

QString valueAfter(const QString& line, QLatin1String key)
{
    return Text::trimSpaces(QStringView(line).mid(key.size()));
}

// Name and link lines compare their first characters with spaces trimmed off.
bool startsWithTrimmedKey(const QString& line, QLatin1String key)
{
    return Text::trimSpaces(QStringView(line).left(key.size())).toLower() == key;
}
} // namespace

namespace WebSettings {

LoadEnd loadWebOptions(const QString& path, WebOptions& options)
{
    if (!QFileInfo::exists(path))
        return LoadEnd::Missing;
    TextLineReader reader;
    if (!reader.openSettings(path))
        return LoadEnd::Stopped;
    const QLatin1String secureKey("secure="), noticeKey("secure_notice="), orderKey("checkorderurl="),
        homeKey("homepage=");
    while (!reader.atEnd()) {
        const QString line = reader.readLine();
        if (startsWithKey(line, secureKey)) {
            // Just one character counts: "secure=12" gives 1. With nothing after the key the flag
            // is the null character, which lies below '0' and ends the load as a letter or a blank
            // does.
            const QChar flag = line.size() > secureKey.size() ? line.at(secureKey.size()) : QChar();
            if (flag < u'0' || flag > u'9')
                return LoadEnd::Stopped;
            options.secure = static_cast<qint16>(flag.unicode() - u'0');
        }
        if (startsWithKey(line, noticeKey))
            options.secureNotice = valueAfter(line, noticeKey);
        if (startsWithKey(line, orderKey))
            options.checkOrderUrl = valueAfter(line, orderKey);
        if (startsWithKey(line, homeKey))
            options.homepage = valueAfter(line, homeKey);
    }
    return reader.hasError() ? LoadEnd::Stopped : LoadEnd::Complete;
}

LoadEnd readSponsors(const QString& path, QList<Sponsor>& sponsors)
{
    if (!QFileInfo::exists(path))
        return LoadEnd::Missing;
    TextLineReader reader;
    if (!reader.openSettings(path))
        return LoadEnd::Stopped;
    const QLatin1String nameKey("name="), urlKey("url=");
    while (!reader.atEnd()) {
        const QString line = reader.readLine();
        if (!startsWithTrimmedKey(line, nameKey))
            continue;
        if (reader.atEnd())
            return LoadEnd::Stopped;
        // This line is used up whatever it holds. With "name=A", "name=B", "url=..." the second
        // name is taken as A's link line, so neither A nor B is added.
        const QString linkLine = reader.readLine();
        if (startsWithTrimmedKey(linkLine, urlKey))
            sponsors.append({valueAfter(line, nameKey), valueAfter(linkLine, urlKey)});
    }
    return reader.hasError() ? LoadEnd::Stopped : LoadEnd::Complete;
}

bool isWebLink(const QString& link)
{
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The host test turns away links such as "http:page.html", which parse but name no server.
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

} // namespace WebSettings
