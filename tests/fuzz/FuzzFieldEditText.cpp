// What an edit box writes into a field: the text typed into an Integer, a Currency or a date column
// is parsed into the column's type or refused with a message; what is accepted shows again as an edit
// text that reads back as the same value.
#include "FuzzCheck.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "store/Database.h"
#include "store/Dataset.h"
#include "upkeep/DatabaseBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <limits>
#include <memory>

namespace {

struct Fixture
{
    std::unique_ptr<QCoreApplication> app;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<Dataset> hesap;
};

Fixture* fixture = nullptr;

const char* const Columns[] = {"DakLim", "SaatLim", "UcretLim", "Alinan", "Tarih"};

// An optional sign and decimal digits, the whole text trimmed; the number with room to spare.
bool spelledWhole(const QString& input, __int128* value)
{
    const QString t = input.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    if (i == t.size())
        return false;
    __int128 v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9'))
            return false;
        if (v < (__int128(1) << 90))
            v = v * 10 + (t[i].unicode() - '0');
    }
    *value = negative ? -v : v;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fixture = new Fixture;
    fixture->app = std::make_unique<QCoreApplication>(*argc, *argv);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const QString path = QDir(fixture->dir.path()).filePath(Database::fileName());
    DatabaseBuilder::create(path);
    fixture->db = std::make_unique<Database>(path);
    fixture->hesap = std::make_unique<Dataset>(*fixture->db, QStringLiteral("Hesap"));
    fixture->hesap->open();
    fixture->hesap->append(); // a pending record that is never stored
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QString column = QString::fromLatin1(Columns[data[0] % (sizeof(Columns) / sizeof(Columns[0]))]);
    const QString text = fuzzText(data + 1, size - 1);
    Field field = fixture->hesap->field(column);
    field.clear();

    bool accepted = true;
    try {
        field.setEditText(text);
    } catch (const KorvelantError& error) {
        accepted = false;
        FUZZ_CHECK(!error.message().isEmpty(), shown(text));
        // A refused text leaves the field as it was.
        FUZZ_CHECK(field.isNull(), column + QStringLiteral(" ") + shown(text));
    }
    if (text.trimmed().isEmpty()) {
        FUZZ_CHECK(accepted && field.isNull(), column + QStringLiteral(" ") + shown(text));
        return 0;
    }

    switch (field.type()) {
    case ColumnType::Integer: {
        __int128 spelled = 0;
        const bool whole = spelledWhole(text, &spelled);
        const bool fits = whole && spelled >= std::numeric_limits<qint32>::min() &&
                          spelled <= std::numeric_limits<qint32>::max();
        // An Integer column holds 32 bits: a longer number is refused, not stored.
        FUZZ_CHECK(accepted == fits, column + QStringLiteral(" ") + shown(text));
        if (!accepted)
            return 0;
        FUZZ_CHECK(field.value().toLongLong() == qint64(spelled), shown(text));
        break;
    }
    case ColumnType::Currency: {
        const std::optional<qint64> units = Money::parse(text, QLocale());
        FUZZ_CHECK(accepted == units.has_value(), column + QStringLiteral(" ") + shown(text));
        if (!accepted)
            return 0;
        FUZZ_CHECK(field.asMoney() == *units, shown(text));
        break;
    }
    default:
        if (!accepted)
            return 0;
        FUZZ_CHECK(field.asDate().isValid(), shown(text));
        break;
    }

    // Shown again in the edit box and left, the value does not drift.
    const QVariant stored = field.value();
    const QString edit = field.editText();
    try {
        field.setEditText(edit);
    } catch (const KorvelantError& error) {
        FUZZ_CHECK(false, column + QStringLiteral(" ") + shown(text) + QStringLiteral(" -> ") + shown(edit) +
                              QStringLiteral(": ") + error.message());
    }
    FUZZ_CHECK(field.editText() == edit, column + QStringLiteral(" ") + shown(text) + QStringLiteral(" -> ") +
                                             shown(edit) + QStringLiteral(" -> ") + shown(field.editText()));
    if (field.type() != ColumnType::Currency)
        FUZZ_CHECK(field.value() == stored,
                   column + QStringLiteral(" ") + shown(text) + QStringLiteral(" -> ") + shown(edit));
    return 0;
}
