// A trace of every change to an open account while shifts are on: the old and the new values and
// who was at the counter, in the change's own transaction; the close's own pricing and the columns
// nobody is held to leave none, and without operators nothing changes.
#include "AccountFixture.h"

#include "takings/AccountChangeTrace.h"
#include "takings/DeletionJournal.h"
#include "takings/OperatorBook.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

using Changes = QList<QPair<QString, QVariant>>;

// Keeps only entries filed under the trace's own table name, because the journal can hold other
// kinds of entry and a bare count would mix them in.
QList<DeletionJournal::Entry> traces(Database& db)
{
    QList<DeletionJournal::Entry> found;
    for (const DeletionJournal::Entry& entry : DeletionJournal::entries(db.connection(), {}, {})) {
        if (entry.tablo == AccountChangeTrace::journalTable())
            found << entry;
    }
    return found;
}

} // namespace

class TestAccountChangeTrace : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the tests once per row of this global table, so the data rows below are
    // repeated for each engine row.
    void initTestCase_data() { TestServer::addEngineRows(); }

    void changesAreTraced_data();
    void changesAreTraced();
    void closePricingIsNotAChange();
    void shiftsOffTraceNothing();
};

void TestAccountChangeTrace::changesAreTraced_data()
{
    QTest::addColumn<Changes>("changes");
    QTest::addColumn<QStringList>("traced"); // "Column old new" as the journal keeps them
    QTest::newRow("start moved an hour later")
        << Changes{{"Basla", "15:05:00"}} << QStringList{"Basla 14:05:00 15:05:00"};
    // Money is kept in ten-thousandths of a lira: 15000000000 is 1.500.000 TL and 10000000 is
    // 1.000 TL. The two limits start as null, and the trace must show that rather than zero.
    QTest::newRow("tariff price and limits lowered")
        << Changes{{"SecimUcret", qint64(10000000)}, {"UcretLim", qint64(50000)}, {"DakLim", qint64(30)}}
        << QStringList{"SecimUcret 15000000000 10000000", "UcretLim null 50000", "DakLim null 30"};
    // The computer is set before the day, yet the day is expected first: the trace lists columns
    // in its own order, not in the order they were assigned.
    QTest::newRow("moved to another computer and day")
        << Changes{{"Bilgisayar", "PC2"}, {"Tarih", "2024-03-16"}}
        << QStringList{"Tarih 2024-03-15 2024-03-16", "Bilgisayar PC1 PC2"};
    // A fee that arrives without an end time is traced; closePricingIsNotAChange covers the fee
    // that comes with one.
    QTest::newRow("fee typed without a close") << Changes{{"Ucret", qint64(10000)}} << QStringList{"Ucret null 10000"};
    QTest::newRow("the customer's name alone") << Changes{{"Kullanici", "Başkası"}} << QStringList{};
}

void TestAccountChangeTrace::changesAreTraced()
{
    QFETCH(Changes, changes);
    QFETCH(QStringList, traced);
    AccountFixture f;
    // An operator in the book turns the tracing on; shiftsOffTraceNothing makes an edit without
    // one. The operator source below names somebody else, so the MEHMET in the entry must come
    // from that source and not from the book.
    OperatorBook(f.db, f.clock).add(QStringLiteral("Ayşe"), OperatorBook::Role::Manager, QStringLiteral("AYSE"),
                                    QStringLiteral("80417"));
    f.db.setOperatorSource([] { return std::optional<QString>(QStringLiteral("MEHMET")); });
    const qint64 kod = f.open(QStringLiteral("Cem"));
    QVERIFY(traces(f.db).isEmpty()); // the first save is no change

    // Ten minutes on from the opening at 14:05:00, so the expected 14:15:00 is the time of the
    // change, not of the opening.
    f.clock.advanceMs(600000);
    QVERIFY(AccountFlow::goToAccount(*f.hesap, kod));
    f.hesap->edit();
    // The columns share one edit and one post, so even three changed columns must give a single
    // entry.
    for (const auto& [column, value] : changes)
        f.hesap->field(column).setValue(value);
    f.hesap->post();

    const QList<DeletionJournal::Entry> found = traces(f.db);
    QCOMPARE(found.size(), traced.isEmpty() ? 0 : 1);
    if (traced.isEmpty())
        return;
    const DeletionJournal::Entry& entry = found.first();
    QCOMPARE(entry.anahtar.toLongLong(), kod);
    QCOMPARE(entry.yetkili, QStringLiteral("MEHMET"));
    QCOMPARE(entry.zaman, QStringLiteral("2024-03-15 14:15:00"));
    const QJsonObject kayit = QJsonDocument::fromJson(entry.kayit.toUtf8()).object();
    const QJsonObject all = kayit.value(QStringLiteral("Degisenler")).toObject();
    QStringList seen;
    // Sira holds the column order as a comma-separated list, since a QJsonObject sorts its keys.
    // Degisenler gives a column's old value under Once and its new one under Sonra.
    for (const QString& column : kayit.value(QStringLiteral("Sira")).toString().split(QLatin1Char(','))) {
        const QJsonObject change = all.value(column).toObject();
        auto text = [](const QJsonValue& v) {
            return v.isNull() ? QStringLiteral("null") : v.isDouble() ? QString::number(v.toInteger()) : v.toString();
        };
        seen << QStringLiteral("%1 %2 %3").arg(column, text(change.value("Once")), text(change.value("Sonra")));
    }
    QCOMPARE(seen, traced);
    // One Turkish line in the journal's listing, money in lira.
    const QString line = DeletionJournal::describe(entry);
    QVERIFY2(line.contains(QStringLiteral("açık hesabı değiştirildi")) && line.contains(QStringLiteral("yetkili: MEHMET")),
             qPrintable(line));
    if (QTest::currentDataTag() == QLatin1String("tariff price and limits lowered"))
        QVERIFY2(line.contains(QStringLiteral("SecimUcret 1.500.000 TL → 1.000 TL")), qPrintable(line));
}

void TestAccountChangeTrace::closePricingIsNotAChange()
{
    AccountFixture f;
    OperatorBook(f.db, f.clock).add(QStringLiteral("Ayşe"), OperatorBook::Role::Manager, {}, QStringLiteral("80417"));
    const qint64 kod = f.open(QStringLiteral("Cem"));
    f.clock.advanceMs(3600000);
    // The close dialog's own write: the end time and the fee the program computed.
    QVERIFY(AccountFlow::markClosing(*f.hesap, kod, 15, f.clock.now()));
    // The pending fee and end time reach the table here, so the journal is checked after this and
    // not after markClosing().
    f.hesap->post();
    QVERIFY(traces(f.db).isEmpty());
}

void TestAccountChangeTrace::shiftsOffTraceNothing()
{
    AccountFixture f;
    const qint64 kod = f.open(QStringLiteral("Cem"));
    // The count before the edit is the baseline, so rows journaled earlier, if there are any, do
    // not matter.
    const qint64 journal = f.count(QStringLiteral("Gunluk"));
    QVERIFY(AccountFlow::goToAccount(*f.hesap, kod));
    f.hesap->edit();
    f.hesap->field(QStringLiteral("Basla")).setValue(QStringLiteral("15:05:00"));
    f.hesap->post();
    QCOMPARE(f.count(QStringLiteral("Gunluk")), journal);
}

QTEST_GUILESS_MAIN(TestAccountChangeTrace)
#include "TestAccountChangeTrace.moc"
