// A walk-in sale given up after products went on it could have been paid: for a Kasiyer that is an
// open account deleted, asked of a Yönetici and journaled; refused, the sale stays on the board to
// be settled. A Yönetici gives it up traced, without operators it goes as always, and one given up
// empty asks nothing.
#include "ApprovalProgram.h"
#include "GuiTestMain.h"

#include "accounts/TBitir.h"
#include "accounts/TUrunEkle.h"
#include "app/TForm1.h"
#include "takings/ApprovalGuard.h"

#include <QSpinBox>
#include <QToolButton>

namespace {

using Who = ApprovalProgram::Who;
using Answer = ApprovalProgram::Answer;

// Both the text handed to the approval dialog and the Neden expected in the journal, so the two
// cannot drift apart.
const QString reason = QStringLiteral("yanlis satis");

} // namespace

class TestWalkInApproval : public QObject
{
    Q_OBJECT

private slots:
    void aWalkInSaleGivenUpWithProducts_data();
    void aWalkInSaleGivenUpWithProducts();
};

void TestWalkInApproval::aWalkInSaleGivenUpWithProducts_data()
{
    // The enums travel as int, which needs no metatype declaration; the test casts them back with
    // Who(who) and Answer(answer).
    QTest::addColumn<int>("who");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("givenUp");
    QTest::addColumn<bool>("traced");
    QTest::newRow("cashier refused") << int(Who::Cashier) << int(Answer::Refuse) << true << false << false;
    QTest::newRow("cashier, wrong PIN") << int(Who::Cashier) << int(Answer::WrongPin) << true << false << false;
    QTest::newRow("cashier approved") << int(Who::Cashier) << int(Answer::Approve) << true << true << true;
    // Refuse is a tripwire here and in the next row: no dialog is expected, and if one did open,
    // the refusal would go against the expected givenUp.
    QTest::newRow("manager") << int(Who::Manager) << int(Answer::Refuse) << false << true << true;
    QTest::newRow("no operators") << int(Who::NoOperators) << int(Answer::Refuse) << false << true << false;
}

void TestWalkInApproval::aWalkInSaleGivenUpWithProducts()
{
    QFETCH(int, who);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, givenUp);
    QFETCH(bool, traced);
    // The braces matter: with parentheses this line would declare a function taking a Who.
    ApprovalProgram at{Who(who)};
    // Fiyat is stored scaled, so 55 * Money::Scale is what the dialog later shows as 55 TL.
    at.program().fixture.insert(QStringLiteral("Urunler"), {{QStringLiteral("Ad"), QStringLiteral("Tost")},
                                                            {QStringLiteral("Fiyat"), 55 * Money::Scale},
                                                            {QStringLiteral("KDV"), 10},
                                                            {QStringLiteral("Aktif"), 1}});
    at.start();
    // Taken after start, so the later count measures only what giving up the sale adds.
    const int approvalsBefore = at.approvals().size();

    AccountProgram::activate(Form1);
    QTest::mouseClick(Form1->PesinSatisButon, Qt::LeftButton);
    QVERIFY(UrunEkle->isVisible());
    AccountProgram::activate(UrunEkle);
    // The keys carry one Tost into the sale, and Escape then leads to the settling window, so the
    // sale is not empty when it is closed.
    KeyTyping::typeText(UrunEkle->Edit1, QStringLiteral("to"));
    KeyTyping::pressKey(UrunEkle->Edit1, Qt::Key_Return);
    QTest::keyClick(UrunEkle->SpinEdit1, Qt::Key_F2);
    QTest::keyClick(UrunEkle->Edit1, Qt::Key_Escape);
    QVERIFY(Bitir->isVisible());
    AccountProgram::activate(Bitir);

    ApprovalProgram::Seen seen;
    // Set up before the closing key, since the dialog opens while that key is handled. The
    // returned timer must be kept: dropped, it would be destroyed before it could answer.
    const std::unique_ptr<QTimer> watch = ApprovalProgram::answer(Answer(answer), reason, seen);
    // Closed without settling: the sale is given up.
    QTest::keySequence(Bitir->DBEdit8, QKeySequence::fromString(QStringLiteral("Alt+X")));
    // The window closes even on a refusal; only the stored rows tell whether the sale survived.
    QVERIFY(!Bitir->isVisible());
    QCOMPARE(seen.times > 0, asked);
    if (asked) {
        QCOMPARE(seen.islem, Approval::question(ApprovalGuard::Action::DeleteAccount));
        QCOMPARE(seen.ayrinti, QStringLiteral("Peşin satış: 1 ürün, 55 TL"));
    }
    if (Answer(answer) == Answer::WrongPin)
        QCOMPARE(at.wrongPins(), 1);

    int walkIns = 0;
    // Each comparison adds 0 or 1, so this counts the open walk-in accounts.
    for (const QVariantMap& row : at.rows(QStringLiteral("Hesap")))
        walkIns += row.value("Kullanici").toString() == QStringLiteral("Peşin Satış");
    QCOMPARE(walkIns, givenUp ? 0 : 1);
    QCOMPARE(at.rows(QStringLiteral("HesapKalem")).size(), givenUp ? 0 : 1);
    // Holds for every row of the data: neither giving the sale up nor keeping it open counts as a
    // settled one.
    QVERIFY(at.rows(QStringLiteral("Rapor")).isEmpty());

    const QList<QJsonObject> approvals = at.approvals();
    QCOMPARE(approvals.size(), approvalsBefore + (traced ? 1 : 0));
    if (traced) {
        // The size check above returns on failure, so the list has a last record here.
        const QJsonObject record = approvals.last();
        QCOMPARE(record.value("Islem").toString(), ApprovalGuard::actionText(ApprovalGuard::Action::DeleteAccount));
        QCOMPARE(record.value("Yonetici").toString(), QStringLiteral("Ayşe Yılmaz"));
        // A manager is never asked, so there is no reason to journal.
        QCOMPARE(record.value("Neden").toString(), Who(who) == Who::Manager ? QString() : reason);
        QVERIFY(record.value("Once").toString().contains(QStringLiteral("Peşin Satış")));
    }
}

KORVELANT_GUI_TEST_MAIN(TestWalkInApproval)
#include "TestWalkInApproval.moc"
