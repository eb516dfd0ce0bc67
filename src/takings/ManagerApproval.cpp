/*
 * Turns a manager's PIN into an approval, and the approval into a journal row. approver looks the
 * name up and lets OperatorBook::signIn check the PIN; the Operator it returns is what record
 * takes, along with the action, to insert one row of compact JSON and offer it as a write. read
 * and describe parse that JSON by the same literal keys, so a key renamed in record must be
 * renamed there too, and rows stored earlier would then read as empty.
 */
#include "ManagerApproval.h"

#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>

namespace ManagerApproval {

namespace {

namespace G = Schema::Gunluk;

QString q(const QString& name)
{
    return Schema::quotedName(name);
}

bool isManager(const OperatorBook::Operator& o)
{
    return o.rol == OperatorBook::roleName(OperatorBook::Role::Manager);
}

// Empty text is stored as JSON null; toString() on a null gives an empty string, so read and
// describe get back the empty text.
QJsonValue textOrNull(const QString& text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

} // namespace

QString journalTable()
{
    return QStringLiteral("Onay");
}

// A manager whose Pin column is empty does not count, and an empty book gives false.
bool required(const OperatorBook& book)
{
    for (const OperatorBook::Operator& o : book.activeOperators()) {
        if (isManager(o) && o.hasPin)
            return true;
    }
    return false;
}

// signIn opens a Transaction of its own and commits the count of a wrong PIN there, so this
// belongs before the transaction of the approved action, whose rollback must not undo the count.
OperatorBook::Operator approver(OperatorBook& book, const QString& name, const QString& pin)
{
    const std::optional<OperatorBook::Operator> found = book.find(name.trimmed());
    if (!found || !found->aktif || !isManager(*found))
        throw KorvelantError(QStringLiteral("Onay verilmedi: \"%1\" etkin bir Yönetici değil.").arg(name.trimmed()));
    // Rethrown so that the operator reads that the approval was refused, with the reason from
    // signIn (wrong, locked) kept behind it.
    try {
        return book.signIn(found->kod, pin);
    } catch (const KorvelantError& error) {
        throw KorvelantError(QStringLiteral("Onay verilmedi: %1").arg(error.message()));
    }
}

void record(Database& db, const OperatorBook::Operator& manager, const Action& action)
{
    QJsonObject kayit{{QStringLiteral("Islem"), action.islem},
                            {QStringLiteral("Tablo"), textOrNull(action.tablo)},
                            {QStringLiteral("Yonetici"), manager.ad},
                            {QStringLiteral("Kasiyer"), textOrNull(action.kasiyer)},
                            {QStringLiteral("Neden"), textOrNull(action.neden)},
                            {QStringLiteral("Once"), textOrNull(action.once)},
                            {QStringLiteral("Sonra"), textOrNull(action.sonra)}};
    kayit.insert(QStringLiteral("YoneticiKod"), manager.kod);
    // A number that is not given leaves its key out, while zero is written: a Tutar of 0 reads
    // back as 0, a missing one as nullopt.
    auto number = [&](const char* key, const std::optional<qint64>& value) {
        if (value)
            kayit.insert(QLatin1String(key), *value);
    };
    number("KasiyerKod", action.kasiyerKod);
    number("Hesaplanan", action.hesaplanan);
    number("Ucret", action.ucret);
    number("Tutar", action.tutar);
    auto failure = [&](const QString& why) {
        return KorvelantError(
            QStringLiteral("Değişiklik yapılmadı: onay günlüğe yazılamadı (%1): %2").arg(db.path(), why));
    };
    QSqlQuery write(db.connection());
    if (!write.prepare(QStringLiteral("insert into %1 (%2, %3, %4, %5, %6) values (?, ?, ?, ?, ?) returning %7")
                           .arg(q(G::Table), q(G::Zaman), q(G::Tablo), q(G::Anahtar), q(G::Yetkili),
                                q(G::Kayit), q(G::Kod))))
        throw failure(write.lastError().text());
    write.addBindValue(Clock::instance().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    write.addBindValue(journalTable());
    // A missing key is bound as a null that still has the integer type of a Kod.
    write.addBindValue(action.anahtar.isValid() ? action.anahtar : QVariant(QMetaType::fromType<qint64>()));
    write.addBindValue(manager.ad);
    write.addBindValue(QString::fromUtf8(QJsonDocument(kayit).toJson(QJsonDocument::Compact)));
    if (!write.exec() || !write.next())
        throw failure(write.lastError().text());
    // The returned Kod names the new row for offerWrite; finish() ends the statement first.
    // Schema::journalTable() is the table's definition, not the text "Onay" that journalTable()
    // gives here.
    const qint64 kod = write.value(0).toLongLong();
    write.finish();
    db.offerWrite({Schema::journalTable(), WriteHook::Kind::Insert, kod});
}

// Text that is not a JSON object parses to an empty one, so the result has empty strings, a
// yoneticiKod of 0 and no amounts; nothing is raised.
Recorded read(const QString& kayit)
{
    const QJsonObject record = QJsonDocument::fromJson(kayit.toUtf8()).object();
    auto number = [&](const char* key) -> std::optional<qint64> {
        const QJsonValue value = record.value(QLatin1String(key));
        return value.isDouble() ? std::optional<qint64>(value.toInteger()) : std::nullopt;
    };
    Recorded read;
    read.islem = record.value(QStringLiteral("Islem")).toString();
    read.yonetici = record.value(QStringLiteral("Yonetici")).toString();
    read.yoneticiKod = number("YoneticiKod").value_or(0);
    read.kasiyer = record.value(QStringLiteral("Kasiyer")).toString();
    read.kasiyerKod = number("KasiyerKod");
    read.hesaplanan = number("Hesaplanan");
    read.ucret = number("Ucret");
    read.tutar = number("Tutar");
    return read;
}

QString describe(const QString& zaman, const QString& kayit)
{
    const QJsonObject record = QJsonDocument::fromJson(kayit.toUtf8()).object();
    auto text = [&](const char* key) { return record.value(QLatin1String(key)).toString(); };
    // The two-argument arg() fills both places in one pass, so a "%2" inside the text is not
    // replaced. Islem and Yonetici are printed even when empty, the later parts only when they
    // have text.
    QStringList parts{QStringLiteral("%1  onay: %2").arg(zaman, text("Islem"))};
    parts << QStringLiteral("onaylayan: %1").arg(text("Yonetici"));
    if (!text("Kasiyer").isEmpty())
        parts << QStringLiteral("isteyen: %1").arg(text("Kasiyer"));
    if (!text("Neden").isEmpty())
        parts << QStringLiteral("neden: %1").arg(text("Neden"));
    if (!text("Once").isEmpty())
        parts << QStringLiteral("önce: %1").arg(text("Once"));
    if (!text("Sonra").isEmpty())
        parts << QStringLiteral("sonra: %1").arg(text("Sonra"));
    return parts.join(QStringLiteral("; "));
}

} // namespace ManagerApproval
