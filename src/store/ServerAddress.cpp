/*
 * Turns a PostgreSQL connection URI into the settings of a QSqlDatabase, and makes the form of an
 * address that error messages show. Reading is left to libpq's own parser; the code here sorts the
 * keywords and values it returns. parse() first gets the showable form from withoutPassword(),
 * then refuses what cannot be used and fills the members that location() and configure() read.
 * configure() adds the time limits and has to run before the connection is opened, because Qt
 * applies connect options only on opening.
 */
#include "ServerAddress.h"

#include "LibPq.h"
#include "base/KorvelantError.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QStringList>
#include <QUrl>

bool ServerAddress::isAddress(const QString& text)
{
    return text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

namespace {

// The address as the client library reads it, keyword by value; empty when it cannot read it.
QList<QPair<QString, QString>> libraryParts(const QString& text, bool* readable)
{
    QList<QPair<QString, QString>> parts;
    char* error = nullptr;
    // The temporary UTF-8 copy lives until the end of this statement, long enough for the parser.
    PQconninfoOption* options = LibPq::conninfoParse(text.toUtf8().constData(), &error);
    // The library's text quotes the address, and with it any password: it is never shown.
    LibPq::freemem(error);
    *readable = options != nullptr;
    // An empty list alone would not tell an unreadable address from one that sets nothing, hence
    // the separate flag.
    if (!options)
        return parts;
    // libpq ends its array with an entry whose keyword is null. An entry with a null value is a
    // keyword the address does not set, so it is left out.
    for (PQconninfoOption* option = options; option->keyword; ++option) {
        if (option->val)
            parts.append({QString::fromUtf8(option->keyword), QString::fromUtf8(option->val)});
    }
    LibPq::conninfoFree(options);
    return parts;
}

bool holdsPassword(const QList<QPair<QString, QString>>& parts)
{
    // The keyword alone decides: a password that is set but empty counts too.
    for (const auto& [keyword, value] : parts) {
        if (keyword == QLatin1String("password"))
            return true;
    }
    return false;
}

// The parts without the password, written again in the form they came in.
QString rebuilt(const QList<QPair<QString, QString>>& parts, bool asUri)
{
    auto value = [&parts](const char* keyword) {
        for (const auto& [key, text] : parts) {
            if (key == QLatin1String(keyword))
                return text;
        }
        return QString();
    };
    QStringList rest;
    for (const auto& [keyword, text] : parts) {
        if (keyword == QLatin1String("password"))
            continue;
        if (asUri) {
            if (keyword == QLatin1String("user") || keyword == QLatin1String("dbname") ||
                (keyword == QLatin1String("host") && !text.startsWith(QLatin1Char('/'))) ||
                (keyword == QLatin1String("port") && !value("host").startsWith(QLatin1Char('/'))))
                continue;
            rest << QString::fromLatin1(QUrl::toPercentEncoding(keyword)) + QLatin1Char('=') +
                        QString::fromLatin1(QUrl::toPercentEncoding(text, "/"));
        } else {
            // Backslashes are doubled before quotes are escaped; in the other order the backslash
            // added before a quote would itself be doubled, and the quote would end the value.
            QString quoted = text;
            quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
                .replace(QLatin1Char('\''), QLatin1String("\\'"));
            rest << keyword + QLatin1Char('=') +
                        (quoted.isEmpty() || quoted.contains(QLatin1Char(' '))
                             ? QLatin1Char('\'') + quoted + QLatin1Char('\'')
                             : quoted);
        }
    }
    if (!asUri)
        return rest.join(QLatin1Char(' '));
    QString uri = QStringLiteral("postgresql://");
    if (!value("user").isEmpty())
        uri += QString::fromLatin1(QUrl::toPercentEncoding(value("user"))) + QLatin1Char('@');
    const QString host = value("host");
    if (!host.startsWith(QLatin1Char('/'))) {
        uri += QString::fromLatin1(QUrl::toPercentEncoding(host, ":[]"));
        if (!value("port").isEmpty())
            uri += QLatin1Char(':') + value("port");
    }
    uri += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(value("dbname")));
    if (!rest.isEmpty())
        uri += QLatin1Char('?') + rest.join(QLatin1Char('&'));
    return uri;
}

// The user:password@ part and password= parameters taken out of the text, leaving the rest as
// the operator wrote it.
QString withoutPasswordText(const QString& uri)
{
    QString shown = uri;
    const int schemeEnd = shown.indexOf(QLatin1String("://"));
    if (schemeEnd >= 0) {
        const int authorityStart = schemeEnd + 3;
        int authorityEnd = shown.indexOf(QRegularExpression(QStringLiteral("[/?]")), authorityStart);
        // Without a path or a query the server part runs to the end of the text.
        if (authorityEnd < 0)
            authorityEnd = shown.size();
        const int at = shown.lastIndexOf(QLatin1Char('@'), authorityEnd - 1);
        if (at >= authorityStart) {
            const int colon = shown.indexOf(QLatin1Char(':'), authorityStart);
            if (colon >= 0 && colon < at)
                shown.remove(colon, at - colon);
        }
    }
    // The separator before the parameter is kept and the '&' after it is taken:
    // ?password=x&sslmode=require becomes ?sslmode=require.
    static const QRegularExpression parameter(QStringLiteral("([?&])password=[^&]*&?"),
                                              QRegularExpression::CaseInsensitiveOption);
    shown.replace(parameter, QStringLiteral("\\1"));
    // When the password was the last parameter, its separator is left dangling at the end.
    if (shown.endsWith(QLatin1Char('?')) || shown.endsWith(QLatin1Char('&')))
        shown.chop(1);
    return shown;
}

} // namespace

QString ServerAddress::unreadableText()
{
    return QStringLiteral("(okunamayan adres; parola içerebileceği için gösterilmiyor)");
}

QString ServerAddress::withoutPassword(const QString& text)
{
    // Whatever is shown is what the client library itself finds no password in.
    bool readable = false;
    const QList<QPair<QString, QString>> parts = libraryParts(text, &readable);
    if (!readable)
        return unreadableText();
    if (!holdsPassword(parts))
        return text;
    // The cut works on the spelling alone. It misses a keyword written with percent codes, and
    // pairs such as "host=db password=x", so libpq reads the result again before it is shown. If a
    // password is still found, the address is rebuilt from its parts, here as "host=db".
    const QString trimmed = withoutPasswordText(text);
    bool trimmedReadable = false;
    const QList<QPair<QString, QString>> trimmedParts = libraryParts(trimmed, &trimmedReadable);
    if (trimmedReadable && !holdsPassword(trimmedParts))
        return trimmed;
    return rebuilt(parts, isAddress(text));
}

ServerAddress ServerAddress::parse(const QString& uri)
{
    // Made before any check, so that each refusal below can name the address by it.
    const QString shown = withoutPassword(uri);
    // libpq's parser accepts keyword=value pairs as well, so the URI form has to be required here.
    if (!isAddress(uri))
        throw KorvelantError(QStringLiteral("Veritabanı adresi bir PostgreSQL adresi değil: %1").arg(shown));
    char* error = nullptr;
    PQconninfoOption* options = LibPq::conninfoParse(uri.toUtf8().constData(), &error);
    if (!options) {
        QString why = error ? QString::fromUtf8(error).trimmed() : QString();
        LibPq::freemem(error);
        // The library's text quotes the address; it is not shown, as it may hold a password.
        Q_UNUSED(why);
        throw KorvelantError(QStringLiteral("Veritabanı adresi okunamadı: %1").arg(shown));
    }
    ServerAddress address;
    // Problems are only noted inside the loop and raised after it, so that the library's array is
    // freed before an exception leaves.
    bool hasPassword = false;
    QString unusable;
    for (PQconninfoOption* option = options; option->keyword; ++option) {
        if (!option->val)
            continue;
        const QString keyword = QString::fromUtf8(option->keyword);
        const QString value = QString::fromUtf8(option->val);
        if (keyword == QLatin1String("password")) {
            hasPassword = true;
        } else if (keyword == QLatin1String("host")) {
            address.m_host = value;
        } else if (keyword == QLatin1String("port")) {
            address.m_port = value;
        } else if (keyword == QLatin1String("dbname")) {
            address.m_database = value;
        } else if (keyword == QLatin1String("user")) {
            address.m_user = value;
        } else {
            // The driver turns ';' in its options into blanks, which would change the value.
            if (value.contains(QLatin1Char(';')))
                unusable = keyword;
            address.m_options.append({keyword, value});
        }
    }
    LibPq::conninfoFree(options);
    if (hasPassword)
        throw KorvelantError(
            QStringLiteral("Veritabanı adresi bir parola içeriyor: %1. Parola ayarlar dosyasına yazılmaz; "
                           "PostgreSQL'in parola dosyasına (~/.pgpass) ya da servis dosyasına yazın ve "
                           "adresten çıkarın.")
                .arg(shown));
    if (!unusable.isEmpty())
        throw KorvelantError(
            QStringLiteral("Veritabanı adresinin '%1' değeri ';' içeriyor; bu değer kullanılamaz: %2")
                .arg(unusable, shown));
    // A missing port is allowed. Otherwise it must be one number from 1 to 65535, so a list such
    // as 5432,5433 is refused; configure() relies on this when it converts the port without a
    // check.
    if (!address.m_port.isEmpty()) {
        bool ok = false;
        const int port = address.m_port.toInt(&ok);
        if (!ok || port <= 0 || port > 65535)
            throw KorvelantError(
                QStringLiteral("Veritabanı adresindeki kapı numarası geçersiz: %1").arg(shown));
    }
    return address;
}

QString ServerAddress::location() const
{
    QString server = m_host.isEmpty() ? QStringLiteral("yerel sunucu") : m_host;
    if (!m_port.isEmpty())
        server += QLatin1Char(':') + m_port;
    const QString database = m_database.isEmpty() ? m_user : m_database;
    return server + QLatin1Char('/') + database;
}

void ServerAddress::configure(QSqlDatabase& connection, const ServerLimits& limits) const
{
    connection.setHostName(m_host);
    if (!m_port.isEmpty())
        connection.setPort(m_port.toInt());
    connection.setDatabaseName(m_database);
    connection.setUserName(m_user);
    // A copy, since the method is const and the defaults must not become part of the address.
    QList<QPair<QString, QString>> options = m_options;
    auto has = [&options](const QString& keyword) {
        for (const auto& option : std::as_const(options)) {
            if (option.first == keyword)
                return true;
        }
        return false;
    };
    // What the address sets itself stands; the rest comes from the settings file's limits. The
    // keepalives find a peer that is gone while nothing is being asked of it.
    const QList<QPair<QString, QString>> defaults = {
        {QStringLiteral("connect_timeout"), QString::number(limits.connectSeconds)},
        {QStringLiteral("keepalives"), QStringLiteral("1")},
        {QStringLiteral("keepalives_idle"), QString::number(limits.answerSeconds)},
        {QStringLiteral("keepalives_interval"), QStringLiteral("1")},
        {QStringLiteral("keepalives_count"), QStringLiteral("3")},
        {QStringLiteral("tcp_user_timeout"), QString::number(limits.answerSeconds * 1000)},
    };
    // The units differ: keepalives_idle takes seconds and tcp_user_timeout milliseconds, so an
    // answer limit of 5 gives 5 and 5000.
    for (const auto& option : defaults) {
        if (!has(option.first))
            options.append(option);
    }
    // The server ends a statement that runs longer than the limit, and a transaction left open
    // by a counter that stopped in its middle, so neither holds the others' locks for long.
    const QString serverSettings =
        QStringLiteral("-c statement_timeout=%1 -c idle_in_transaction_session_timeout=%2")
            .arg(limits.answerSeconds * 1000)
            .arg(limits.answerSeconds * 4000);
    // The server settings travel inside the "options" keyword. If the address has one already,
    // they are put in front of its value: PostgreSQL lets the last -c for a name win, so a
    // statement_timeout from the address stands. With a limit of 5 seconds, statements get 5000 ms
    // and idle transactions 20000 ms.
    bool hadServerOptions = false;
    for (auto& [keyword, value] : options) {
        if (keyword == QLatin1String("options")) {
            value = serverSettings + QLatin1Char(' ') + value;
            hadServerOptions = true;
        }
    }
    if (!hadServerOptions)
        options.append({QStringLiteral("options"), serverSettings});
    QStringList words;
    for (const auto& [keyword, value] : std::as_const(options)) {
        QString quoted = value;
        quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char('\''), QLatin1String("\\'"));
        // The quotes hold together values with blanks, as "options" has. A ';' cannot occur in a
        // value from the address, as parse() refuses it, which leaves it free to separate the
        // words.
        words << keyword + QLatin1String("='") + quoted + QLatin1Char('\'');
    }
    connection.setConnectOptions(words.join(QLatin1Char(';')));
}
