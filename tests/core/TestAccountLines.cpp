// Products on an open account: the lines it keeps, the board's fee and money limit that include
// them, the settle that carries exactly them into the report, and a removal that is journaled.
#include "AccountFixture.h"
#include "RecordingMeteringView.h"

#include "base/Money.h"
#include "board/AccountLines.h"
#include "board/MeteringCycle.h"
#include "board/NumberFormat.h"
#include "store/WriteHook.h"

#include <QLocale>
#include <QTest>

namespace {

// Money is counted in ten-thousandths of a lira: 20 pages at 7500 make 150000, which the first
// test equates with 15 * TL. A bare number such as 225000 is therefore 22,50.
constexpr qint64 TL = Money::Scale;

// Refuses the settle's move of an account out of Hesap, after its lines have been written.
class RefuseMove : public WriteHook
{
public:
    // Only the move is watched, so opening, marking and adding lines still work with this hook
    // installed.
    bool watches(const TableDef& table, Kind kind) const override
    {
        return kind == Kind::Move && table.name == QLatin1String("Hesap");
    }
    // An exception from a write hook is how a write is refused; it travels out through the caller,
    // which the test sees as a KorvelantError.
    void written(Database&, const Write&) override { throw KorvelantError(QStringLiteral("taşınamadı")); }
};

// Refuses the deletion of an account for good, after the hooks before it have done their part.
class RefuseDelete : public WriteHook
{
public:
    // The account row alone is watched, so deleting its HesapKalem lines is not what fails here;
    // the refusal concerns the parent record.
    bool watches(const TableDef& table, Kind kind) const override
    {
        return kind == Kind::Delete && table.name == QLatin1String("Hesap");
    }
    void written(Database&, const Write&) override { throw KorvelantError(QStringLiteral("silinemez")); }
};

// Reads the stored rows through the fixture rather than through AccountLines, so the settle and
// delete checks do not rest on the class being tested.
QList<QVariantMap> linesIn(AccountFixture& f, const QString& table)
{
    return f.temp.rows(table);
}

} // namespace

// Every test builds its own AccountFixture and the class has no fields, so the tests can run alone
// or in another order.
class TestAccountLines : public QObject
{
    Q_OBJECT

private slots:
    // Rows added in initTestCase_data are global in Qt Test: each test function runs once for each
    // of them.
    void initTestCase_data() { TestServer::addEngineRows(); }
    // A QLocale made without arguments is Turkish from here on, so text formatted through it does
    // not depend on the machine's own setting.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void linesKeepTheProductAsItWasSold();
    void boardFeeAndMoneyLimitIncludeTheProducts();
    void settleCarriesExactlyTheAccountsLines();
    void failedSettleKeepsTheLinesOnTheAccount();
    void removedLineIsJournaled();
    void noLineOnAnAccountThatIsNotOpen();
    void deletedAccountTakesItsLinesWithIt();
    void refusedDeletionKeepsTheAccountAndItsLines();
};

void TestAccountLines::linesKeepTheProductAsItWasSold()
{
    AccountFixture f;
    const qint64 kod = f.open(QStringLiteral("Gülşen"));
    AccountLines::add(f.db, kod, QStringLiteral("Çay"), 2, 15 * TL, 20);
    // The unit price is a fraction of a lira, 0,75, to show that the amount is multiplied exactly:
    // 20 x 7500 = 150000, or 15 lira.
    AccountLines::add(f.db, kod, QStringLiteral("Baskı (sayfa)"), 20, qint64(7500), 20);
    const QList<ProductLine> lines = AccountLines::linesOf(f.db, kod);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].product, QStringLiteral("Çay"));
    QCOMPARE(lines[0].quantity, qint64(2));
    QCOMPARE(lines[0].unitPrice, 15 * TL);
    QCOMPARE(lines[0].vatRate, 20);
    QCOMPARE(lines[0].amount, 30 * TL);
    QCOMPARE(lines[1].amount, 15 * TL);
    // Sums are keyed by account: 30 for the tea and 15 for the pages give 45 under this one kod.
    QCOMPARE(AccountLines::sumsByAccount(f.db), (QHash<qint64, qint64>{{kod, 45 * TL}}));
}

// The limit of 90 lies between the two totals, 61 for time alone and 98,50 with products, so the
// mark can appear only if the products are counted.
void TestAccountLines::boardFeeAndMoneyLimitIncludeTheProducts()
{
    AccountFixture f;
    Dataset ayarlar(f.db, QStringLiteral("Ayarlar"));
    ayarlar.open();
    RecordingMeteringView view;
    MeteringCycle cycle(f.board, ayarlar, view);
    // One hour at 60 an hour and the rounding step of 1: 61 for the time.
    const qint64 kod = f.open(QStringLiteral("Gülşen"), QStringLiteral("14:05:00"), 60);
    f.hesap->edit();
    f.hesap->field("UcretLim").setMoney(90 * TL);
    f.hesap->post();
    f.clock.set(QDateTime(f.clock.now().date(), QTime(15, 5, 1)));

    // The account and later its lines are written behind the board's back; the board is reloaded
    // before each tick so that the cycle works on what is stored now.
    f.reloadBoard();
    cycle.Timer1Timer();
    QCOMPARE(view.cell(1, 12), NumberFormat::feeText(61));
    // A single blank, not an empty text, is what the limit cell holds while the fee is under the
    // limit.
    QCOMPARE(view.cell(1, 13), QStringLiteral(" "));

    AccountLines::add(f.db, kod, QStringLiteral("Çay"), 1, 15 * TL, 20);
    AccountLines::add(f.db, kod, QStringLiteral("Tost"), 1, qint64(225000), 10);
    f.reloadBoard();
    cycle.Timer1Timer();
    // 61 for the time, 15 for the tea and 22,50 for the toast make 98,50, which passes the limit
    // of 90.
    QCOMPARE(view.cell(1, 12), NumberFormat::feeText(98.5));
    QCOMPARE(view.cell(1, 13), MeteringCycle::limitMark());
}

void TestAccountLines::settleCarriesExactlyTheAccountsLines()
{
    AccountFixture f;
    // A second open account with a line of its own shows that the settle picks lines by account
    // and does not sweep the whole table.
    const qint64 other = f.open(QStringLiteral("Kalan"), QStringLiteral("13:00:00"));
    const qint64 kod = f.open(QStringLiteral("Gülşen"), QStringLiteral("14:05:00"), 60);
    AccountLines::add(f.db, other, QStringLiteral("Kola"), 1, 30 * TL, 20);
    AccountLines::add(f.db, kod, QStringLiteral("Çay"), 2, qint64(152500), 20);
    AccountLines::add(f.db, kod, QStringLiteral("Simit"), 1, 11 * TL, 1);
    f.reloadBoard();
    // Row 2 is the account to close. The fee of 61 below confirms it, since the other account has
    // been running for over two hours.
    f.board.SelectedRow = 2;
    f.clock.set(QDateTime(f.clock.now().date(), QTime(15, 5, 0)));
    const AccountFlow::Closing closing = AccountFlow::beginClose(f.board, *f.hesap, 1, f.clock);
    // The closing fee is in whole lira and covers time alone, while the Ucret field is scaled
    // money and includes the products: 610000 + 305000 + 110000 = 1025000.
    QCOMPARE(closing.closingFee, qint64(61));
    // The dialog's fee is what the customer pays: 61 for the time, 30,50 and 11 for the products.
    QCOMPARE(f.hesap->field("Ucret").asMoney(), qint64(1025000));
    // Less than the total is received on purpose, so that the report must show a remainder: 102,50
    // - 100 = 2,50, stored as 25000.
    f.hesap->field("Alinan").setMoney(100 * TL);
    AccountFlow::settleAccount(f.db, *f.hesap, *f.rapor, closing.kod, closing.closingFee);

    const qint64 rapor =
        f.scalar("select \"Kod\" from \"Rapor\" where \"Kullanici\" = 'Gülşen'").toLongLong();
    QCOMPARE(f.scalar("select \"Ucret\" from \"Rapor\" where \"Kod\" = ?", {rapor}).toLongLong(),
             qint64(1025000));
    // Owed: the total less the amount received, exact.
    QCOMPARE(f.scalar("select \"Kalan\" from \"Rapor\" where \"Kod\" = ?", {rapor}).toLongLong(),
             qint64(25000));
    const QList<QVariantMap> settled = linesIn(f, "RaporKalem");
    QCOMPARE(settled.size(), 2);
    QCOMPARE(settled[0].value("Rapor").toLongLong(), rapor);
    QCOMPARE(settled[0].value("Urun").toString(), QStringLiteral("Çay"));
    // Two teas at 15,25 are 30,50, so the line's amount arrives in the report unrounded.
    QCOMPARE(settled[0].value("Tutar").toLongLong(), qint64(305000));
    QCOMPARE(settled[1].value("Rapor").toLongLong(), rapor);
    // The rate of 1 belongs only to the Simit line, so it identifies the second row and shows that
    // each line keeps its own VAT rate.
    QCOMPARE(settled[1].value("KDV").toLongLong(), qint64(1));
    const QList<QVariantMap> open = linesIn(f, "HesapKalem");
    QCOMPARE(open.size(), 1);
    QCOMPARE(open[0].value("Hesap").toLongLong(), other);
    QCOMPARE(f.count("Gunluk"), 0); // a settle moves the lines, it deletes none
}

void TestAccountLines::failedSettleKeepsTheLinesOnTheAccount()
{
    AccountFixture f;
    const qint64 kod = f.open(QStringLiteral("Gülşen"), QStringLiteral("14:05:00"), 60);
    AccountLines::add(f.db, kod, QStringLiteral("Çay"), 1, 15 * TL, 20);
    // Installed after the line is added and before the settle. The hook belongs to this fixture's
    // database, so other tests are not affected.
    f.db.addWriteHook(std::make_shared<RefuseMove>());
    QVERIFY(AccountFlow::markClosing(*f.hesap, kod, 60, f.clock.now()));
    QVERIFY_THROWS_EXCEPTION(KorvelantError, AccountFlow::settleAccount(f.db, *f.hesap, *f.rapor, kod, 60));
    // The report row and its lines must be gone too, not just the move: the settle is all or
    // nothing, and the account can be settled again with its tea.
    QCOMPARE(f.count("Rapor"), 0);
    QCOMPARE(f.count("RaporKalem"), 0);
    QCOMPARE(AccountLines::linesOf(f.db, kod).size(), 1);
}

void TestAccountLines::removedLineIsJournaled()
{
    AccountFixture f;
    const qint64 kod = f.open(QStringLiteral("Gülşen"));
    const qint64 tea = AccountLines::add(f.db, kod, QStringLiteral("Çay"), 2, 15 * TL, 20);
    AccountLines::add(f.db, kod, QStringLiteral("Tost"), 1, 55 * TL, 10);
    AccountLines::remove(f.db, tea);

    const QList<ProductLine> left = AccountLines::linesOf(f.db, kod);
    QCOMPARE(left.size(), 1);
    QCOMPARE(left[0].product, QStringLiteral("Tost"));
    const QList<QVariantMap> journal = f.temp.rows("Gunluk");
    QCOMPARE(journal.size(), 1);
    QCOMPARE(journal[0].value("Tablo").toString(), QStringLiteral("HesapKalem"));
    QCOMPARE(journal[0].value("Anahtar").toLongLong(), tea);
    // The search text is compact JSON with the letter Ç written as itself; a space after the colon
    // or an escaped letter would fail here.
    QVERIFY2(journal[0].value("Kayit").toString().contains(QStringLiteral("\"Urun\":\"Çay\"")),
             qPrintable(journal[0].value("Kayit").toString()));
    QVERIFY_THROWS_EXCEPTION(KorvelantError, AccountLines::remove(f.db, tea)); // gone already
    // The refused second removal must not leave a journal row, so the count stays at one.
    QCOMPARE(f.count("Gunluk"), 1);
}

void TestAccountLines::noLineOnAnAccountThatIsNotOpen()
{
    AccountFixture f;
    const qint64 kod = f.open(QStringLiteral("Gülşen"));
    // Only one account has been opened, so kod + 1 names none.
    QVERIFY_THROWS_EXCEPTION(KorvelantError,
                             AccountLines::add(f.db, kod + 1, QStringLiteral("Çay"), 1, TL, 20));
    // Here the account is open and the quantity of zero is the sole reason to refuse.
    QVERIFY_THROWS_EXCEPTION(KorvelantError, AccountLines::add(f.db, kod, QStringLiteral("Çay"), 0, TL, 20));
    QCOMPARE(f.count("HesapKalem"), 0);
}

void TestAccountLines::deletedAccountTakesItsLinesWithIt()
{
    AccountFixture f;
    const qint64 other = f.open(QStringLiteral("Kalan"));
    const qint64 kod = f.open(QStringLiteral("Gülşen"));
    const qint64 tea = AccountLines::add(f.db, kod, QStringLiteral("Çay"), 2, 15 * TL, 20);
    const qint64 toast = AccountLines::add(f.db, kod, QStringLiteral("Tost"), 1, 55 * TL, 10);
    AccountLines::add(f.db, other, QStringLiteral("Kola"), 1, 30 * TL, 20);
    // remove() acts on the current record, so the account has to be located first.
    QVERIFY(f.hesap->locate("Kod", kod));
    f.hesap->remove();

    const QList<QVariantMap> left = linesIn(f, "HesapKalem");
    QCOMPARE(left.size(), 1);
    QCOMPARE(left[0].value("Hesap").toLongLong(), other);
    // The account and each of its lines, all in one transaction.
    QStringList journaled;
    for (const QVariantMap& record : f.temp.rows("Gunluk"))
        journaled << record.value("Tablo").toString() + QLatin1Char(' ') + record.value("Anahtar").toString();
    // Sorting frees the check from the order of journaling. A space sorts before K, so the Hesap
    // entry comes first; keys compare as text, so the expected order holds while both line keys
    // have the same number of digits.
    journaled.sort();
    QCOMPARE(journaled,
             (QStringList{QStringLiteral("Hesap %1").arg(kod), QStringLiteral("HesapKalem %1").arg(tea),
                          QStringLiteral("HesapKalem %1").arg(toast)}));
}

void TestAccountLines::refusedDeletionKeepsTheAccountAndItsLines()
{
    AccountFixture f;
    const qint64 kod = f.open(QStringLiteral("Gülşen"));
    AccountLines::add(f.db, kod, QStringLiteral("Çay"), 2, 15 * TL, 20);
    // The hook throws once the deletion is under way, so the three checks below cover the account,
    // its line and any journal rows written by then.
    f.db.addWriteHook(std::make_shared<RefuseDelete>());
    QVERIFY(f.hesap->locate("Kod", kod));
    QVERIFY_THROWS_EXCEPTION(KorvelantError, f.hesap->remove());
    QCOMPARE(AccountLines::linesOf(f.db, kod).size(), 1);
    QCOMPARE(f.count("Hesap"), 1);
    // A journal row here would report a deletion that did not happen.
    QCOMPARE(f.count("Gunluk"), 0);
}

// Runs with a QCoreApplication and needs no display. The moc include after it is required because
// the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestAccountLines)
#include "TestAccountLines.moc"
