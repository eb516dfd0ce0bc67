/*
 * Presses the buttons of a navigator bar and checks what they do to the dataset behind it and to
 * the table in the database. It also checks which buttons are enabled for each position and state
 * of the dataset, because a disabled one ignores the click. Every test starts on the first of two
 * tariffs, Gündüz and Gece, read from a new database. Inserting, posting, cancelling and deleting
 * are followed down to the stored rows, and deleting takes its answer from a preset message box.
 */
#include "TempDatabase.h"
#include "dbwidgets/DBNavigator.h"
#include "dbwidgets/MessageBox.h"

#include <QLocale>
#include <QTest>
#include <QToolButton>
#include <memory>

class TestDbWidgetsNavigator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void init();
    void cleanup();

    void tenFlatButtonsInOrder();
    void buttonsApplyWhereTheyCan_data();
    void buttonsApplyWhereTheyCan();
    void movingButtons();
    void insertPostGetsTheKeyFromTheDatabase();
    void cancelDropsTheNewRecord();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void refreshReadsTheTableAgain();

private:
    // Goes through the button, not the dataset. Qt ignores click() on a disabled button, so a
    // wrongly disabled one makes the test fail.
    void click(const QString& action) { m_nav->button(action)->click(); }
    QStringList enabledButtons() const;

    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<Dataset> m_tariffs;
    std::unique_ptr<DBNavigator> m_nav;
};

void TestDbWidgetsNavigator::init()
{
    m_db = std::make_unique<TempDatabase>();
    m_db->insert("Ucretler", {{"Secim", "Gündüz"}, {"Ucret", Money::fromWhole(2)}});
    m_db->insert("Ucretler", {{"Secim", "Gece"}, {"Ucret", Money::fromWhole(3)}});
    m_tariffs = std::make_unique<Dataset>(m_db->db(), QStringLiteral("Ucretler"));
    m_tariffs->open();
    m_nav = std::make_unique<DBNavigator>();
    m_nav->setDataset(m_tariffs.get());
    // Questions recorded by an earlier test would spoil the exact comparison in deleteAsksFirst.
    MessageBox::shown().clear();
}

void TestDbWidgetsNavigator::cleanup()
{
    m_nav.reset();
    m_tariffs.reset();
    m_db.reset();
}

QStringList TestDbWidgetsNavigator::enabledButtons() const
{
    QStringList names;
    // findChildren returns the buttons in the order they were added to the bar, so the lists
    // compared with this one have to keep that order too.
    for (QToolButton* b : m_nav->findChildren<QToolButton*>()) {
        if (b->isEnabled())
            names << b->objectName();
    }
    return names;
}

void TestDbWidgetsNavigator::tenFlatButtonsInOrder()
{
    QStringList names;
    for (QToolButton* b : m_nav->findChildren<QToolButton*>()) {
        names << b->objectName();
        QVERIFY(b->autoRaise());
        // A button that takes no focus leaves it in the control being edited when it is clicked.
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
    }
    QCOMPARE(names, QStringList({"First", "Prior", "Next", "Last", "Insert", "Delete", "Edit", "Post",
                                 "Cancel", "Refresh"}));
    QCOMPARE(m_nav->height(), 25);
}

void TestDbWidgetsNavigator::buttonsApplyWhereTheyCan_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QStringList>("enabled");
    QTest::newRow("on the first record")
        << "first" << QStringList({"Next", "Last", "Insert", "Delete", "Edit", "Refresh"});
    QTest::newRow("on the last record")
        << "last" << QStringList({"First", "Prior", "Insert", "Delete", "Edit", "Refresh"});
    // The edit starts on the first record, so First and Prior stay off. Edit gives way to Post and
    // Cancel, and moving on is still possible.
    QTest::newRow("editing") << "edit"
                             << QStringList(
                                    {"Next", "Last", "Insert", "Delete", "Post", "Cancel", "Refresh"});
    QTest::newRow("closed") << "closed" << QStringList();
}

void TestDbWidgetsNavigator::buttonsApplyWhereTheyCan()
{
    QFETCH(QString, situation);
    QFETCH(QStringList, enabled);
    // "first" has no branch, since a dataset just opened is already on its first record.
    if (situation == "last")
        m_tariffs->last();
    else if (situation == "edit")
        m_tariffs->edit();
    else if (situation == "closed")
        m_tariffs->close();
    QCOMPARE(enabledButtons(), enabled);
}

void TestDbWidgetsNavigator::movingButtons()
{
    click("Next");
    QCOMPARE(m_tariffs->recNo(), 2);
    click("Prior");
    QCOMPARE(m_tariffs->recNo(), 1);
    click("Last");
    QCOMPARE(m_tariffs->recNo(), 2);
    click("First");
    QCOMPARE(m_tariffs->recNo(), 1);
}

void TestDbWidgetsNavigator::insertPostGetsTheKeyFromTheDatabase()
{
    click("Insert");
    QCOMPARE(m_tariffs->state(), Dataset::State::Insert);
    // Ucret is left unset; the name alone is enough for the post.
    m_tariffs->field("Secim").setValue("Öğrenci");
    click("Post");
    QCOMPARE(m_tariffs->state(), Dataset::State::Browse);
    QCOMPARE(m_db->count("Ucretler"), 3);
    QVERIFY(m_tariffs->field("No").asInteger() > 0);
    // The dataset must have read back the key the database gave, so its No is compared with the
    // third stored row.
    QCOMPARE(m_tariffs->field("No").value(), m_db->rows("Ucretler").at(2).value("No").toLongLong());
}

void TestDbWidgetsNavigator::cancelDropsTheNewRecord()
{
    click("Insert");
    m_tariffs->field("Secim").setValue("Öğrenci");
    click("Cancel");
    QCOMPARE(m_tariffs->recordCount(), 2);
    QCOMPARE(m_db->count("Ucretler"), 2);
}

void TestDbWidgetsNavigator::deleteAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("confirmed") << int(QMessageBox::Ok) << QStringList({"Gündüz"});
    QTest::newRow("cancelled") << int(QMessageBox::Cancel) << QStringList({"Gündüz", "Gece"});
}

void TestDbWidgetsNavigator::deleteAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(QStringList, left);
    // Gece is the last record, so a confirmed delete leaves Gündüz alone.
    m_tariffs->last();
    MessageBox::setNextAnswer(QMessageBox::StandardButton(answer));
    click("Delete");
    QCOMPARE(MessageBox::shown(), QStringList({"Kaydı silmek istiyor musunuz?"}));
    QStringList names;
    // Reads the table itself, as the dataset's own list would not prove that the row is gone from
    // the database.
    for (const QVariantMap& row : m_db->rows("Ucretler"))
        names << row.value("Secim").toString();
    QCOMPARE(names, left);
}

void TestDbWidgetsNavigator::refreshReadsTheTableAgain()
{
    // Written past the dataset, which goes on holding the two records it has read until Refresh
    // reads the table again and finds three.
    m_db->exec("insert into Ucretler (Secim, Ucret) values (?, ?)", {"Hafta sonu", Money::fromWhole(4)});
    QCOMPARE(m_tariffs->recordCount(), 2);
    click("Refresh");
    QCOMPARE(m_tariffs->recordCount(), 3);
}

QTEST_MAIN(TestDbWidgetsNavigator)
#include "TestDbWidgetsNavigator.moc"
