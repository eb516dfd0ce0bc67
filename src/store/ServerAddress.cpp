#include "ServerAddress.h"

#include "base/KorvelantError.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <libpq-fe.h>

bool ServerAddress::isAddress(const QString& text)
{
    return text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString ServerAddress::withoutPassword(const QString& uri)
{
    QString shown = uri;
    // user:password@ in the part before the path
    const int schemeEnd = shown.indexOf(QLatin1String("://"));
    if (schemeEnd >= 0) {
        const int authorityStart = schemeEnd + 3;
        int authorityEnd = shown.indexOf(QRegularExpression(QStringLiteral("[/?]")), authorityStart);
        if (authorityEnd < 0)
            authorityEnd = shown.size();
        const int at = shown.lastIndexOf(QLatin1Char('@'), authorityEnd - 1);
        if (at >= authorityStart) {
            const int colon = shown.indexOf(QLatin1Char(':'), authorityStart);
            if (colon >= 0 && colon < at)
                shown.remove(colon, at - colon);
        }
    }
    // password=... among the parameters
    static const QRegularExpression parameter(QStringLiteral("([?&])password=[^&]*&?"),
                                              QRegularExpression::CaseInsensitiveOption);
    shown.replace(parameter, QStringLiteral("\\1"));
    if (shown.endsWith(QLatin1Char('?')) || shown.endsWith(QLatin1Char('&')))
        shown.chop(1);
    return shown;
}

ServerAddress ServerAddress::parse(const QString& uri)
{
    const QString shown = withoutPassword(uri);
    if (!isAddress(uri))
        throw KorvelantError(QStringLiteral("Veritabanı adresi bir PostgreSQL adresi değil: %1").arg(shown));
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(uri.toUtf8().constData(), &error);
    if (!options) {
        QString why = error ? QString::fromUtf8(error).trimmed() : QString();
        PQfreemem(error);
        // The library's text quotes the address; it is not shown, as it may hold a password.
        Q_UNUSED(why);
        throw KorvelantError(QStringLiteral("Veritabanı adresi okunamadı: %1").arg(shown));
    }
    ServerAddress address;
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
    PQconninfoFree(options);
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

void ServerAddress::configure(QSqlDatabase& connection) const
{
    connection.setHostName(m_host);
    if (!m_port.isEmpty())
        connection.setPort(m_port.toInt());
    connection.setDatabaseName(m_database);
    connection.setUserName(m_user);
    QStringList options;
    for (const auto& [keyword, value] : m_options) {
        QString quoted = value;
        quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char('\''), QLatin1String("\\'"));
        options << keyword + QLatin1String("='") + quoted + QLatin1Char('\'');
    }
    connection.setConnectOptions(options.join(QLatin1Char(';')));
}
