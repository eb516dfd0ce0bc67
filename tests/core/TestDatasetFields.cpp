/*
 * Checks how a Field turns a stored value into numbers and texts, and how typed text and typed
 * setters become stored values, with Turkish number and date forms. Each data row gets a fresh
 * database from init, released in cleanup. The two data-driven tests run in opposite directions:
 * reads inserts a raw value and reads it through a Dataset, editTextWrites types a text and checks
 * the posted row. The others cover the setters and what the grid sees during a pending edit. Money
 * is held throughout as a whole number of ten-thousandths, so 12,5 is 125000.
 */
#include "TempDatabase.h"

#include <QLocale>
#include <QTest>
#include <memory>

// Reading and writing fields by column type, as the windows and the board do.
class TestDatasetFields : public QObject
{
    Q_OBJECT

private slots:
    // Every case runs on a file and on the test server.
    void initTestCase_data() { TestServer::addEngineRows(); }
    void initTestCase();
    void init();
    void cleanup();

    void reads_data();
    void reads();
    void editTextWrites_data();
    void editTextWrites();
    void typedWrites();
    void gridReadsThePendingRecord();

private:
    // Made anew for each data row, so a test can take the first row of Hesap as the one it wrote.
    // The Dataset objects built on it are locals of the tests and are gone by the time cleanup
    // runs.
    std::unique_ptr<TempDatabase> m_db;
};

void TestDatasetFields::initTestCase()
{
    // The expected texts use a comma for decimals and a dot for grouping. The default locale is
    // process-wide and reaches only QLocale objects made after this call, so it is set before init
    // makes the first database.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

void TestDatasetFields::init()
{
    m_db = std::make_unique<TempDatabase>();
}

void TestDatasetFields::cleanup()
{
    // Lets the old database go before the next init builds another. The assignment in init alone
    // would construct the new one while the old one was still alive.
    m_db.reset();
}

// A row gives the raw value, the whole number expected from it and three texts. The edit text has
// no grouping, so it can be typed back; the display text is for showing; the plain text drops
// trailing zeros. A fee of 1500000 gives 1500000,00, then ₺1.500.000,00, then 1500000.
void TestDatasetFields::reads_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("whole"); // null: reading a whole number raises
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("text");

    const QVariant none;
    // Halves go to the even neighbour: 12,5 reads 12 here and 13,5 reads 14 in the next row.
    // Rounding half up would give 13 for the first, and cutting off decimals 13 for the second, so
    // it takes both rows to pin the rule down.
    QTest::newRow("money 12.5 reads 12")
        << "Hesap"
        << "SecimUcret" << QVariant(qint64(125000)) << QVariant(qint64(12)) << "12,50"
        << "₺12,50"
        << "12,5";
    QTest::newRow("money 13.5 reads 14")
        << "Hesap"
        << "SecimUcret" << QVariant(qint64(135000)) << QVariant(qint64(14)) << "13,50"
        << "₺13,50"
        << "13,5";
    // The even rule holds below zero too. Kalan also shows that the currency sign and the two
    // fixed decimals belong to certain columns, not to money as such.
    QTest::newRow("money -2.5 reads -2, shown plain")
        << "Hesap"
        << "Kalan" << QVariant(qint64(-25000)) << QVariant(qint64(-2)) << "-2,5"
        << "-2,5"
        << "-2,5";
    QTest::newRow("a large fee") << "Hesap"
                                 << "Ucret" << QVariant(qint64(15000000000)) << QVariant(qint64(1500000))
                                 << "1500000,00"
                                 << "₺1.500.000,00"
                                 << "1500000";
    // An empty column reads as 0 instead of raising, so isNull is the way to tell it from a real
    // zero.
    QTest::newRow("empty money reads 0") << "Hesap"
                                         << "Alinan" << none << QVariant(qint64(0)) << ""
                                         << ""
                                         << "";
    // Ucret exists in Hesap and in Ucretler, and its format depends on the table: no sign and no
    // padded decimals here. As a whole number 1,5 goes up to 2, its even neighbour.
    QTest::newRow("tariff fee plain") << "Ucretler"
                                      << "Ucret" << QVariant(qint64(15000)) << QVariant(qint64(2)) << "1,5"
                                      << "1,5"
                                      << "1,5";
    QTest::newRow("integer") << "Hesap"
                             << "DakLim" << QVariant(qint64(45)) << QVariant(qint64(45)) << "45"
                             << "45"
                             << "45";
    QTest::newRow("empty integer") << "Hesap"
                                   << "SaatLim" << none << QVariant(qint64(0)) << ""
                                   << ""
                                   << "";
    // Dates are stored as ISO text and turned round for all three texts. They have no whole
    // number, so asking for one must raise.
    QTest::newRow("date alone") << "Hesap"
                                << "Tarih" << QVariant("2006-03-21") << none << "21.03.2006"
                                << "21.03.2006"
                                << "21.03.2006";
    // The time of day appears only when the stored text has one; the row before has the date
    // alone.
    QTest::newRow("date with a time of day")
        << "Rapor"
        << "Tarih" << QVariant("2006-03-21 14:05:09") << none << "21.03.2006 14:05:09"
        << "21.03.2006 14:05:09"
        << "21.03.2006 14:05:09";
    // A text column yields a whole number when its text is one. The time of day in the next row is
    // not, and raises.
    QTest::newRow("text as a number") << "Hesap"
                                      << "Kullanici" << QVariant("42") << QVariant(qint64(42)) << "42"
                                      << "42"
                                      << "42";
    QTest::newRow("text that is no number") << "Hesap"
                                            << "Basla" << QVariant("14:05:09") << none << "14:05:09"
                                            << "14:05:09"
                                            << "14:05:09";
    // Stored as 1 and 0, but written True and False even under the Turkish locale.
    QTest::newRow("yes") << "Ayarlar"
                         << "Ses" << QVariant(qint64(1)) << QVariant(qint64(1)) << "True"
                         << "True"
                         << "True";
    QTest::newRow("no") << "Ayarlar"
                        << "Renk" << QVariant(qint64(0)) << QVariant(qint64(0)) << "False"
                        << "False"
                        << "False";
}

void TestDatasetFields::reads()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, whole);
    QFETCH(QString, edit);
    QFETCH(QString, display);
    QFETCH(QString, text);

    m_db->insert(table, {{column, stored}});
    Dataset dataset(m_db->db(), table);
    dataset.open();
    // Goes to the row just inserted. Ayarlar can hold a record before that, as typedWrites edits
    // one without inserting any.
    dataset.last();
    Field field = dataset.field(column);
    QCOMPARE(field.value(), stored);
    QCOMPARE(field.isNull(), stored.isNull());
    // A null variant stands for an exception here, not for 0; the rows for empty columns expect a
    // real qint64(0).
    if (whole.isNull())
        QVERIFY_THROWS_EXCEPTION(KorvelantError, field.asInteger());
    else
        QCOMPARE(field.asInteger(), whole.toLongLong());
    QCOMPARE(field.editText(), edit);
    QCOMPARE(field.displayText(), display);
    QCOMPARE(field.asString(), text);
    // recNo counts from 1 and the grid's rows from 0. For the same record the grid must show
    // exactly the field's own texts.
    QCOMPARE(dataset.displayTextAt(dataset.recNo() - 1, dataset.table().indexOf(column)), display);
    QCOMPARE(dataset.editTextAt(dataset.recNo() - 1, dataset.table().indexOf(column)), edit);
}

// A row with an error text expects a refusal with that message, and its stored value is not looked
// at. The others must store exactly the value given.
void TestDatasetFields::editTextWrites_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("error");

    const QVariant none;
    QTest::newRow("money") << "Ucret"
                           << "12,5" << QVariant(qint64(125000)) << "";
    // Four decimals are the finest step money has: 0,1234 is 1234 ten-thousandths.
    QTest::newRow("money with four decimals") << "UcretLim"
                                              << "0,1234" << QVariant(qint64(1234)) << "";
    QTest::newRow("empty money is empty") << "Alinan"
                                          << "" << none << "";
    // A dot groups digits in Turkish, and typed grouping is refused rather than read as 1500 or
    // 1,5. A display text such as ₺1.500.000,00 therefore cannot be fed back.
    QTest::newRow("money with grouping") << "Ucret"
                                         << "1.500" << none << "'1.500' is not a valid floating point value";
    QTest::newRow("money in letters") << "Alinan"
                                      << "abc" << none << "'abc' is not a valid floating point value";
    QTest::newRow("integer") << "DakLim"
                             << "15" << QVariant(qint64(15)) << "";
    // A leading sign is accepted and a plus leaves no trace in the stored number, but a sign with
    // no digits after it is an error.
    QTest::newRow("integer with plus") << "DakLim"
                                       << "+7" << QVariant(qint64(7)) << "";
    QTest::newRow("negative integer") << "SaatLim"
                                      << "-3" << QVariant(qint64(-3)) << "";
    QTest::newRow("integer with decimals") << "SaatLim"
                                           << "1,5" << none << "'1,5' is not a valid integer value";
    QTest::newRow("integer sign alone") << "SaatLim"
                                        << "-" << none << "'-' is not a valid integer value";
    QTest::newRow("date") << "Tarih"
                          << "21.03.2006" << QVariant("2006-03-21") << "";
    // Stored with the month and day padded to two digits, whatever was typed.
    QTest::newRow("date with one-digit month") << "Tarih"
                                               << "1.3.2006" << QVariant("2006-03-01") << "";
    QTest::newRow("stored date form") << "Tarih"
                                      << "2006-03-21" << QVariant("2006-03-21") << "";
    QTest::newRow("date and time") << "Tarih"
                                   << "21.03.2006 14:05:09" << QVariant("2006-03-21 14:05:09") << "";
    QTest::newRow("no date") << "Tarih"
                             << "32.13.2006" << none << "'32.13.2006' is not a valid date";
    // Blanks at both ends survive: text is not trimmed.
    QTest::newRow("text is kept as typed") << "Kullanici"
                                           << " Ali " << QVariant(" Ali ") << "";
    QTest::newRow("empty text is empty") << "Kullanici"
                                         << "" << QVariant() << "";
}

void TestDatasetFields::editTextWrites()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QVariant, stored);
    QFETCH(QString, error);

    Dataset hesap(m_db->db(), QStringLiteral("Hesap"));
    hesap.open();
    // The record is new, so the field starts out null and a refused text can be recognised by its
    // staying null.
    hesap.append();
    Field field = hesap.field(column);
    if (!error.isEmpty()) {
        try {
            field.setEditText(text);
            QFAIL("the text was taken");
        } catch (const KorvelantError& e) {
            QCOMPARE(e.message(), error);
        }
        QVERIFY(field.isNull());
        return;
    }
    field.setEditText(text);
    // Compared first in the pending record and again in the table after the post, so a value that
    // converts well but is saved wrongly is caught too.
    QCOMPARE(field.value(), stored);
    hesap.post();
    QCOMPARE(m_db->rows(QStringLiteral("Hesap")).first().value(column), stored);
}

void TestDatasetFields::typedWrites()
{
    Dataset hesap(m_db->db(), QStringLiteral("Hesap"));
    hesap.open();
    hesap.append();
    // A whole number written to a money column is scaled up: 12 becomes 120000.
    hesap.field(QStringLiteral("SecimUcret")).setInteger(12);
    QCOMPARE(hesap.field(QStringLiteral("SecimUcret")).value(), QVariant(qint64(120000)));
    hesap.field(QStringLiteral("DakLim")).setMoney(125000); // a whole-number column takes the even neighbour
    QCOMPARE(hesap.field(QStringLiteral("DakLim")).asInteger(), 12);
    hesap.field(QStringLiteral("Alinan")).setMoney(12345);
    QCOMPARE(hesap.field(QStringLiteral("Alinan")).asMoney(), qint64(12345));
    QCOMPARE(hesap.field(QStringLiteral("Alinan")).asFloat(), 1.2345);
    hesap.field(QStringLiteral("Tarih")).setDate(QDate(2006, 3, 21));
    QCOMPARE(hesap.field(QStringLiteral("Tarih")).asDate(), QDate(2006, 3, 21));
    hesap.field(QStringLiteral("Kullanici")).setString(QStringLiteral("Ayşe"));
    hesap.field(QStringLiteral("Basla")).clear();
    QVERIFY(hesap.field(QStringLiteral("Basla")).isNull());
    hesap.post();

    // The same columns again, now from the table in raw form: money scaled, the date as ISO text.
    const QVariantMap row = m_db->rows(QStringLiteral("Hesap")).first();
    QCOMPARE(row.value(QStringLiteral("SecimUcret")).toLongLong(), qint64(120000));
    QCOMPARE(row.value(QStringLiteral("DakLim")).toLongLong(), qint64(12));
    QCOMPARE(row.value(QStringLiteral("Alinan")).toLongLong(), qint64(12345));
    QCOMPARE(row.value(QStringLiteral("Tarih")).toString(), QStringLiteral("2006-03-21"));
    QCOMPARE(row.value(QStringLiteral("Kullanici")).toString(), QStringLiteral("Ayşe"));
    QVERIFY(row.value(QStringLiteral("Basla")).isNull());

    Dataset ayarlar(m_db->db(), QStringLiteral("Ayarlar"));
    ayarlar.open();
    // Ayarlar already has a record, so it is edited rather than appended to.
    ayarlar.edit();
    ayarlar.field(QStringLiteral("Renk")).setBoolean(true);
    ayarlar.post();
    QCOMPARE(m_db->rows(QStringLiteral("Ayarlar")).first().value(QStringLiteral("Renk")).toLongLong(),
             qint64(1));
}

void TestDatasetFields::gridReadsThePendingRecord()
{
    m_db->insert(QStringLiteral("Hesap"), {{"Kullanici", "A"}});
    m_db->insert(QStringLiteral("Hesap"), {{"Kullanici", "B"}});
    Dataset hesap(m_db->db(), QStringLiteral("Hesap"));
    hesap.open();
    const int user = hesap.table().indexOf(QStringLiteral("Kullanici"));
    hesap.setRecNo(2);
    hesap.edit();
    hesap.field(QStringLiteral("Kullanici")).setString(QStringLiteral("Z"));
    QCOMPARE(hesap.displayTextAt(0, user), QStringLiteral("A"));
    // Nothing has been posted, so the table still holds B and Z can only come from the record
    // being edited. Recno 2 is row 1 here, and row 0 must not be affected.
    QCOMPARE(hesap.displayTextAt(1, user), QStringLiteral("Z"));
    // A row past the end, with just two records, gives an empty value instead of raising.
    QCOMPARE(hesap.valueAt(5, user), QVariant());
}

QTEST_GUILESS_MAIN(TestDatasetFields)
#include "TestDatasetFields.moc"
