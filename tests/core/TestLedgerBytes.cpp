// The byte forms the chain writes and checks on every entry agree with the canonical text made from
// the record's values: a string with every kind of escape, integers to both ends of their range, and
// an entry's hashed bytes laid out line by line and digested.
#include "takings/LedgerEntry.h"
#include "takings/LedgerRows.h"

#include <QTest>
#include <limits>

class TestLedgerBytes : public QObject
{
    Q_OBJECT

private slots:
    void stringsAsTheCanonicalText_data();
    void stringsAsTheCanonicalText();
    void integersAsTheCanonicalText_data();
    void integersAsTheCanonicalText();
    void piecesFollowWhatIsThere();
    void hashedBytesLineByLine();
};

void TestLedgerBytes::stringsAsTheCanonicalText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("plain") << QStringLiteral("PC01");
    QTest::newRow("Turkish letters") << QStringLiteral("Ayşe Çınar İğdır");
    QTest::newRow("quotes") << QStringLiteral("\"Çınar\"");
    QTest::newRow("backslash at the end") << QStringLiteral("C:\\Kafe\\");
    QTest::newRow("line and tab") << QStringLiteral("bir\nsatır\tdaha");
    QTest::newRow("lowest control") << QString(QChar(0x01));
    QTest::newRow("highest control") << QStringLiteral("a") + QChar(0x1f) + QStringLiteral("b");
    QTest::newRow("everything at once") << QStringLiteral("\"\\\r\n") + QChar(0x07) + QStringLiteral("ş\"");
}

void TestLedgerBytes::stringsAsTheCanonicalText()
{
    QFETCH(QString, text);
    QString expected;
    CanonicalRecord::appendValue(expected, text);
    // After bytes already there, as a member follows the one before it.
    QByteArray bytes("{\"Kod\":1,\"Kullanici\":");
    const qsizetype before = bytes.size();
    appendCanonicalString(bytes, text.toUtf8());
    QCOMPARE(QString::fromUtf8(bytes.mid(before)), expected);
    QCOMPARE(bytes.left(before), QByteArray("{\"Kod\":1,\"Kullanici\":"));
}

void TestLedgerBytes::integersAsTheCanonicalText_data()
{
    QTest::addColumn<qint64>("value");
    QTest::newRow("zero") << qint64(0);
    QTest::newRow("one") << qint64(1);
    QTest::newRow("minus one") << qint64(-1);
    QTest::newRow("a fee") << qint64(1475001);
    QTest::newRow("a refund") << qint64(-150000);
    QTest::newRow("largest") << std::numeric_limits<qint64>::max();
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min();
}

void TestLedgerBytes::integersAsTheCanonicalText()
{
    QFETCH(qint64, value);
    QString expected;
    CanonicalRecord::appendValue(expected, value);
    QByteArray bytes;
    appendCanonicalInteger(bytes, value);
    QCOMPARE(QString::fromLatin1(bytes), expected);
    QCOMPARE(IntegerText(value).view(), QByteArrayView(QByteArray::number(value)));
}

void TestLedgerBytes::piecesFollowWhatIsThere()
{
    // Past what the array holds room for, and with empty pieces between.
    QByteArray bytes("ab");
    bytes.reserve(3);
    const QByteArray longer(600, 'x');
    appendPieces(bytes, {"c", QByteArrayView(), longer, "", "d"});
    QCOMPARE(bytes, QByteArray("abc") + longer + "d");
    // A copy made before is left as it was.
    const QByteArray copy = bytes;
    appendPieces(bytes, {"e"});
    QCOMPARE(copy, QByteArray("abc") + longer + "d");
    QCOMPARE(bytes, copy + "e");
}

void TestLedgerBytes::hashedBytesLineByLine()
{
    LedgerEntry entry;
    entry.sira = 12;
    entry.zaman = QStringLiteral("2024-03-15 14:05:00");
    entry.tablo = QStringLiteral("Rapor");
    entry.anahtar = -3;
    entry.islem = LedgerEntry::deleteText();
    entry.kayit = QStringLiteral("{\"Kod\":3,\"Kullanici\":\"Ayşe\"}");
    entry.toplam = -150000;
    entry.onceki = QString(64, QLatin1Char('a'));
    const QByteArray expected = QStringLiteral("12\n2024-03-15 14:05:00\nRapor\n-3\n%1\n"
                                               "{\"Kod\":3,\"Kullanici\":\"Ayşe\"}\n-150000\n%2\n")
                                    .arg(LedgerEntry::deleteText(), QString(64, QLatin1Char('a')))
                                    .toUtf8();
    QCOMPARE(entry.hashedBytes(), expected);
    // SHA-256 as the standard gives it.
    QCOMPARE(LedgerEntry::hexDigestOf("abc"),
             QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}

QTEST_GUILESS_MAIN(TestLedgerBytes)
#include "TestLedgerBytes.moc"
