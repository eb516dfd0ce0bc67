/*
 * Checks a combo box that joins two datasets: its entries come from the tariffs, and the chosen
 * key is written to Secim of an open account. A pick from the list or by typing makes the tariff
 * current, puts the account in edit and writes the key, but stores nothing until the account is
 * posted. The keyUp and closeUp signals must come after that, because their receivers read the
 * record that has just been chosen. Changes made straight to either dataset have to show in the
 * box as well.
 */
#include "KeyTyping.h"
#include "TempDatabase.h"
#include "dbwidgets/DBLookupComboBox.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using KeyTyping::pressKey;
using KeyTyping::typeText;

// A pick list over the tariffs, bound to Secim of the open accounts, as the account dialogs use it.
class TestDbWidgetsPickList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void init();
    void cleanup();

    void listsTheEntriesInTheDatasetsOrder();
    void pickingMakesTheRecordCurrentAndWritesTheKey_data();
    void pickingMakesTheRecordCurrentAndWritesTheKey();
    void typeAheadSearch_data();
    void typeAheadSearch();
    void keyUpFollowsEveryReleasedKey();
    void closeUpComesAfterThePickOfTheShownList();
    void cancelledListSendsCloseUpAndPicksNothing();
    void showsTheBoundValue();
    void aRecordAddedToTheListIsOfferedAtOnce();

private:
    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<Dataset> m_hesap;
    std::unique_ptr<Dataset> m_ucretler;
    std::unique_ptr<DBLookupComboBox> m_box;
};

void TestDbWidgetsPickList::init()
{
    m_db = std::make_unique<TempDatabase>();
    m_db->insert("Ucretler", {{"Secim", "Gündüz"}, {"Ucret", Money::fromWhole(2)}});
    // Gece appears twice, at 1,25 and at 3, so the name alone cannot tell which of the two was
    // picked.
    m_db->insert("Ucretler", {{"Secim", "Gece"}, {"Ucret", qint64(12500)}});
    m_db->insert("Ucretler", {{"Secim", "İndirim"}, {"Ucret", Money::fromWhole(1)}});
    m_db->insert("Ucretler", {{"Secim", "Gece"}, {"Ucret", Money::fromWhole(3)}});
    // This account has no Secim, so the box starts with nothing chosen.
    m_db->insert("Hesap", {{"Kullanici", "Ali"}});
    m_hesap = std::make_unique<Dataset>(m_db->db(), QStringLiteral("Hesap"));
    m_hesap->open();
    m_ucretler = std::make_unique<Dataset>(m_db->db(), QStringLiteral("Ucretler"));
    m_ucretler->open();
    m_box = std::make_unique<DBLookupComboBox>();
    m_box->setDataField(m_hesap.get(), QStringLiteral("Secim"));
    m_box->setListSource(m_ucretler.get(), QStringLiteral("Secim"), QStringLiteral("Secim"));
}

void TestDbWidgetsPickList::cleanup()
{
    // The box points to both datasets, so it goes first, and the database they read from goes
    // last.
    m_box.reset();
    m_ucretler.reset();
    m_hesap.reset();
    m_db.reset();
}

void TestDbWidgetsPickList::listsTheEntriesInTheDatasetsOrder()
{
    QStringList items;
    for (int i = 0; i < m_box->count(); ++i)
        items << m_box->itemText(i);
    QCOMPARE(items, QStringList({"Gündüz", "Gece", "İndirim", "Gece"}));
    QCOMPARE(m_box->currentIndex(), -1); // the account has no tariff yet
}

void TestDbWidgetsPickList::pickingMakesTheRecordCurrentAndWritesTheKey_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("key");
    QTest::addColumn<qint64>("rate");
    // The rate shows which record was really picked: rows 1 and 3 both write Gece, but only row 3
    // has a rate of 3.
    QTest::newRow("first") << 0 << "Gündüz" << Money::fromWhole(2);
    QTest::newRow("a repeated name, first of them") << 1 << "Gece" << qint64(12500);
    QTest::newRow("a repeated name, second of them") << 3 << "Gece" << Money::fromWhole(3);
}

void TestDbWidgetsPickList::pickingMakesTheRecordCurrentAndWritesTheKey()
{
    QFETCH(int, row);
    QFETCH(QString, key);
    QFETCH(qint64, rate);

    m_box->pick(row);
    QCOMPARE(m_ucretler->recNo(), row + 1);
    QCOMPARE(m_ucretler->field("Ucret").asMoney(), rate);
    QCOMPARE(m_hesap->state(), Dataset::State::Edit);
    QCOMPARE(m_hesap->field("Secim").asString(), key);
    // The written key alone would lead back to the first Gece, at index 1; after picking row 3 the
    // box must stay on 3.
    QCOMPARE(m_box->currentIndex(), row);
    // Pending only: nothing is stored until the account is.
    QVERIFY(m_db->rows("Hesap").at(0).value("Secim").isNull());
}

void TestDbWidgetsPickList::typeAheadSearch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("picked");
    QTest::addColumn<int>("recNo");
    QTest::addColumn<QString>("search");
    // The search takes the first entry in list order that begins with the typed text, whatever its
    // case. "g" finds Gündüz, and "ge" moves on to Gece.
    QTest::newRow("first letter") << "g"
                                  << "Gündüz" << 1 << "g";
    QTest::newRow("more letters") << "gE"
                                  << "Gece" << 2 << "ge";
    // In Turkish the capital of i is İ, not I, and without that rule the entry would not be found.
    QTest::newRow("Turkish capital dotted i") << "i"
                                              << "İndirim" << 3 << "i";
    // No entry begins with "gex", so the x is not added: the search stays "ge" and Gece stays
    // picked.
    QTest::newRow("no match keeps the last") << "gex"
                                             << "Gece" << 2 << "ge";
}

void TestDbWidgetsPickList::typeAheadSearch()
{
    QFETCH(QString, typed);
    QFETCH(QString, picked);
    QFETCH(int, recNo);
    QFETCH(QString, search);

    typeText(m_box.get(), typed);
    QCOMPARE(m_hesap->field("Secim").asString(), picked);
    QCOMPARE(m_ucretler->recNo(), recNo);
    QCOMPARE(m_box->searchText().toLower(), search);

    // Backspace starts the search again.
    pressKey(m_box.get(), Qt::Key_Backspace);
    // Had the old text stayed, "ge" followed by "İ" would match nothing and Gece would still be
    // chosen.
    typeText(m_box.get(), "İ");
    QCOMPARE(m_hesap->field("Secim").asString(), QStringLiteral("İndirim"));
}

void TestDbWidgetsPickList::keyUpFollowsEveryReleasedKey()
{
    QSignalSpy keyUp(m_box.get(), &DBLookupComboBox::keyUp);
    QList<int> recNoAtKeyUp;
    // The spy keeps only the signal's arguments, so the record number is noted here at the moment
    // of each signal.
    connect(m_box.get(), &DBLookupComboBox::keyUp, this, [&] { recNoAtKeyUp << m_ucretler->recNo(); });
    typeText(m_box.get(), "ge");
    pressKey(m_box.get(), Qt::Key_Down);
    QCOMPARE(keyUp.count(), 3);
    QCOMPARE(keyUp.at(2).at(0).toInt(), int(Qt::Key_Down));
    // Each key-up sees the record the key has made current.
    QCOMPARE(recNoAtKeyUp, QList<int>({1, 2, 3}));
    QCOMPARE(m_hesap->field("Secim").asString(), QStringLiteral("İndirim"));
}

void TestDbWidgetsPickList::closeUpComesAfterThePickOfTheShownList()
{
    QSignalSpy closeUp(m_box.get(), &DBLookupComboBox::closeUp);
    int recNoAtCloseUp = 0;
    QString keyAtCloseUp;
    // Values are taken inside the signal: had closeUp come before the pick, the old record and an
    // empty key would be noted here.
    connect(m_box.get(), &DBLookupComboBox::closeUp, this, [&] {
        recNoAtCloseUp = m_ucretler->recNo();
        keyAtCloseUp = m_hesap->field("Secim").asString();
    });
    m_box->show();
    m_box->showPopup();
    m_box->view()->setCurrentIndex(m_box->model()->index(3, 0));
    // The popup list of QComboBox acts on Return and Escape when they arrive as ShortcutOverride,
    // so that event is sent to its view instead of a key press.
    QKeyEvent enter(QEvent::ShortcutOverride, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(m_box->view(), &enter);

    QCOMPARE(closeUp.count(), 1);
    QCOMPARE(recNoAtCloseUp, 4);
    QCOMPARE(keyAtCloseUp, QStringLiteral("Gece"));
    QCOMPARE(m_box->currentIndex(), 3);
}

void TestDbWidgetsPickList::cancelledListSendsCloseUpAndPicksNothing()
{
    QSignalSpy closeUp(m_box.get(), &DBLookupComboBox::closeUp);
    m_box->show();
    m_box->showPopup();
    // Only highlights İndirim. Escape has to close the list without making that the choice, so the
    // account is not even put in edit.
    m_box->view()->setCurrentIndex(m_box->model()->index(2, 0));
    QKeyEvent escape(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(m_box->view(), &escape);

    QCOMPARE(closeUp.count(), 1);
    QCOMPARE(m_hesap->state(), Dataset::State::Browse);
    QVERIFY(m_hesap->field("Secim").isNull());
    QCOMPARE(m_box->currentIndex(), -1);
}

void TestDbWidgetsPickList::showsTheBoundValue()
{
    m_hesap->edit();
    // Set on the field, not through the box, which has to find the matching entry by itself. A
    // value that is not in the list gives -1, and so does the null that cancel brings back.
    m_hesap->field("Secim").setValue("İndirim");
    QCOMPARE(m_box->currentIndex(), 2);
    m_hesap->field("Secim").setValue("Silinmiş");
    QCOMPARE(m_box->currentIndex(), -1);
    m_hesap->cancel();
    QCOMPARE(m_box->currentIndex(), -1);
}

void TestDbWidgetsPickList::aRecordAddedToTheListIsOfferedAtOnce()
{
    m_ucretler->append();
    m_ucretler->field("Secim").setValue("Öğrenci");
    m_ucretler->field("Ucret").setMoney(Money::fromWhole(1));
    m_ucretler->post();
    // Nothing tells the box to reload; posting the new tariff is enough to give it a fifth entry
    // at index 4.
    QCOMPARE(m_box->count(), 5);
    QCOMPARE(m_box->itemText(4), QStringLiteral("Öğrenci"));

    typeText(m_box.get(), "ö");
    QCOMPARE(m_hesap->field("Secim").asString(), QStringLiteral("Öğrenci"));
    QCOMPARE(m_ucretler->recNo(), 5);
}

QTEST_MAIN(TestDbWidgetsPickList)
#include "TestDbWidgetsPickList.moc"
