/*
 * Types into DBEdit boxes bound to Dataset columns of a temporary database and follows the text on
 * its way to the table. Accepted keys change only the box and put the dataset into Edit or Insert;
 * leaving the box or pressing Enter moves the value into the record, and a post or a storing move
 * writes it to the table, fetching text still waiting in the box. Refused keys are counted as
 * beeps by a recording sound object. The expected texts rely on the Turkish default locale, with
 * its decimal comma.
 */
#include "KeyTyping.h"
#include "RecordingSounds.h"
#include "TempDatabase.h"
#include "board/Sounds.h"
#include "dbwidgets/DBEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLocale>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <memory>

using KeyTyping::pressKey;
using KeyTyping::typeText;

// A slot ending in _data fills the rows for the slot of the same name. Qt Test runs init() and
// cleanup() around each row, so a row never sees what an earlier one typed or stored.
class TestDbEdit : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test. With another locale "2,5" would not be read as two and a
    // half.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void init();
    void cleanup();

    void typedCharactersFollowTheColumn_data();
    void typedCharactersFollowTheColumn();
    void typingPutsTheDatasetIntoEdit_data();
    void typingPutsTheDatasetIntoEdit();
    void typedValueEntersTheRecordOnLeaving_data();
    void typedValueEntersTheRecordOnLeaving();
    void leavingWithinTheWindowOnlyCounts();
    void typedTextIsStoredByAMoveThatStores_data();
    void typedTextIsStoredByAMoveThatStores();
    void aMoveThatStoresRefusesTextThatIsNoNumber();
    void textThatIsNoNumberIsRefused_data();
    void textThatIsNoNumberIsRefused();
    void changeNoticeOnKeystrokesAndRecordChanges();
    void showsDisplayTextAndEditText();
    void emptiedTextBoxStoresEmpty_data();
    void emptiedTextBoxStoresEmpty();
    void escapeDropsWhatWasTyped();
    void readOnlyBoxTakesNothing();

private:
    std::unique_ptr<DBEdit> boxOn(Dataset* dataset, const QString& field);
    Dataset* dataset(const QString& table);

    // Members are destroyed in reverse order, so the datasets declared below go before the
    // database they were built on, as in cleanup().
    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<Dataset> m_ayarlar;
    std::unique_ptr<Dataset> m_hesap;
    std::unique_ptr<Dataset> m_bilgisayar;
    RecordingSounds m_sounds;
};

void TestDbEdit::init()
{
    m_db = std::make_unique<TempDatabase>();
    // A new database already has one Ayarlar record, with Adet 10 and Yuvarla 1, while Bilgisayar
    // is empty. Tests that need computers insert them and then refresh the dataset.
    m_ayarlar = std::make_unique<Dataset>(m_db->db(), QStringLiteral("Ayarlar"));
    m_ayarlar->open();
    m_hesap = std::make_unique<Dataset>(m_db->db(), QStringLiteral("Hesap"));
    m_hesap->open();
    m_bilgisayar = std::make_unique<Dataset>(m_db->db(), QStringLiteral("Bilgisayar"));
    m_bilgisayar->open();
    // A fresh value sets the beep count back, so that beeps of the previous row are not counted
    // again. The object stays the same one, which is what the pointer given to Sounds needs.
    m_sounds = RecordingSounds();
    Sounds::setInstance(&m_sounds);
}

void TestDbEdit::cleanup()
{
    // The global pointer is taken back first, then the datasets go before their database.
    Sounds::setInstance(nullptr);
    m_bilgisayar.reset();
    m_hesap.reset();
    m_ayarlar.reset();
    m_db.reset();
}

Dataset* TestDbEdit::dataset(const QString& table)
{
    if (table == QLatin1String("Ayarlar"))
        return m_ayarlar.get();
    if (table == QLatin1String("Hesap"))
        return m_hesap.get();
    // Any other name ends up here, so a further table needs its own branch above.
    return m_bilgisayar.get();
}

std::unique_ptr<DBEdit> TestDbEdit::boxOn(Dataset* dataset, const QString& field)
{
    // The box has no parent and belongs to the caller. Held in a local variable, it is gone before
    // cleanup() destroys the dataset it is bound to.
    auto box = std::make_unique<DBEdit>();
    box->setDataField(dataset, field);
    return box;
}

void TestDbEdit::typedCharactersFollowTheColumn_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // One beep for each refused character: in each row this is the length typed less the length
    // shown, as "1 .2" (4) leaves "12" (2) and gives 2.
    QTest::addColumn<int>("beeps");

    const QString fifty(50, QLatin1Char('x'));
    // Integer
    QTest::newRow("integer digits and signs") << "Ayarlar"
                                              << "Adet"
                                              << "+12-"
                                              << "+12-" << 0;
    // Keys are judged one by one and a refused one is skipped without stopping the rest, so the 2
    // after the letter still arrives. That is also why "+12-" above passes: signs are taken
    // anywhere, and the text as a whole is judged only when it enters the record.
    QTest::newRow("integer letter") << "Ayarlar"
                                    << "Adet"
                                    << "1a2"
                                    << "12" << 1;
    QTest::newRow("integer decimal separator") << "Ayarlar"
                                               << "Adet"
                                               << "1,5"
                                               << "15" << 1;
    QTest::newRow("integer blank and dot") << "Ayarlar"
                                           << "Adet"
                                           << "1 .2"
                                           << "12" << 2;
    // Currency
    QTest::newRow("currency decimal separator") << "Ayarlar"
                                                << "Yuvarla"
                                                << "-2,5"
                                                << "-2,5" << 0;
    // The dot is not the decimal separator of the Turkish locale. It is dropped and the digits
    // close up, so "2.5" reads 25.
    QTest::newRow("currency foreign separator") << "Ayarlar"
                                                << "Yuvarla"
                                                << "2.5"
                                                << "25" << 1;
    QTest::newRow("currency letters") << "Ayarlar"
                                      << "Yuvarla"
                                      << "TL3"
                                      << "3" << 2;
    // Text(n)
    QTest::newRow("text10 eleventh refused") << "Ayarlar"
                                             << "Secim"
                                             << "0123456789A"
                                             << "0123456789" << 1;
    QTest::newRow("text10 Turkish letters") << "Ayarlar"
                                            << "Secim"
                                            << "Şişli ığü"
                                            << "Şişli ığü" << 0;
    QTest::newRow("text50 fifty taken") << "Ayarlar"
                                        << "Unvan" << fifty << fifty << 0;
    // 52 characters are typed into a column of 50: the last two are refused, each with its own
    // beep.
    QTest::newRow("text50 fifty-first refused") << "Ayarlar"
                                                << "Unvan" << fifty + "yz" << fifty << 2;
    // AutoNumber
    QTest::newRow("autonumber takes nothing") << "Bilgisayar"
                                              << "Kod"
                                              << "12"
                                              << "" << 2;
    // A date with an edit mask follows the short date format
    QTest::newRow("masked date digits and dots") << "Hesap"
                                                 << "Tarih"
                                                 << "28.12.2024"
                                                 << "28.12.2024" << 0;
    // Only single characters and the length are checked while typing, so an unfinished date such
    // as "2024" may stand in the box.
    QTest::newRow("masked date letters and dashes") << "Hesap"
                                                    << "Tarih"
                                                    << "2024-a"
                                                    << "2024" << 2;
    // The limit is the ten characters of a full date, 28.12.2024.
    QTest::newRow("masked date eleventh refused") << "Hesap"
                                                  << "Tarih"
                                                  << "28.12.20245"
                                                  << "28.12.2024" << 1;
}

void TestDbEdit::typedCharactersFollowTheColumn()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, beeps);

    auto box = boxOn(dataset(table), field);
    // With all selected, the first accepted key replaces the record's value. Without it the typed
    // text would join what is there, such as the 10 of Adet.
    box->selectAll();
    typeText(box.get(), typed);

    QCOMPARE(box->text(), shown);
    QCOMPARE(m_sounds.defaultBeeps, beeps);
}

void TestDbEdit::typingPutsTheDatasetIntoEdit_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("state");

    QTest::newRow("a record to edit") << "Ayarlar"
                                      << "Unvan" << int(Dataset::State::Edit);
    // Bilgisayar has no record after init(), so there is nothing to edit and typing begins a new
    // one.
    QTest::newRow("an empty table inserts") << "Bilgisayar"
                                            << "Cpu" << int(Dataset::State::Insert);
}

void TestDbEdit::typingPutsTheDatasetIntoEdit()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(int, state);

    Dataset* ds = dataset(table);
    auto box = boxOn(ds, field);
    // Binding a box must not start an edit by itself; only the typing below may.
    QCOMPARE(ds->state(), Dataset::State::Browse);
    box->selectAll();
    typeText(box.get(), "P4");

    QCOMPARE(int(ds->state()), state);
    QCOMPARE(box->text(), QStringLiteral("P4"));
    QVERIFY(box->hasTypedText());
}

void TestDbEdit::typedValueEntersTheRecordOnLeaving_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("tab") << "tab";
    QTest::newRow("focus out") << "focus out";
    QTest::newRow("enter") << "enter";
    QTest::newRow("before post") << "post";
}

void TestDbEdit::typedValueEntersTheRecordOnLeaving()
{
    QFETCH(QString, how);

    auto box = boxOn(m_ayarlar.get(), "Yuvarla");
    box->selectAll();
    typeText(box.get(), "2,5");
    // Typed, not yet in the record.
    QCOMPARE(m_ayarlar->field("Yuvarla").asMoney(), Money::fromWhole(1));

    if (how == "tab" || how == "focus out") {
        // The event is sent straight to the box, so no window has to be shown or focused. Both
        // rows take this branch and differ only in the reason the event carries.
        QFocusEvent out(QEvent::FocusOut, how == "tab" ? Qt::TabFocusReason : Qt::MouseFocusReason);
        QApplication::sendEvent(box.get(), &out);
    } else if (how == "enter") {
        pressKey(box.get(), Qt::Key_Return);
    } else {
        // Nothing has told the box to hand over its text here: the post itself has to fetch it
        // before writing.
        m_ayarlar->post();
    }

    // Money counts ten-thousandths, so 2,5 is 2.5 x 10000 = 25000.
    QCOMPARE(m_ayarlar->field("Yuvarla").asMoney(), qint64(25000));
    QVERIFY(!box->hasTypedText());
    // Only the post reaches the table. The other ways stop at the record, which stays in Edit
    // until something stores it.
    if (how == "post") {
        QCOMPARE(m_db->rows("Ayarlar").at(0).value("Yuvarla").toLongLong(), qint64(25000));
    } else {
        QCOMPARE(m_ayarlar->state(), Dataset::State::Edit);
        QCOMPARE(box->text(), QStringLiteral("2,5")); // Yuvarla has no currency mark: plain
    }
}

void TestDbEdit::leavingWithinTheWindowOnlyCounts()
{
    // Turning to another window or opening a menu does not leave the box.
    auto box = boxOn(m_ayarlar.get(), "Unvan");
    const QString before = m_ayarlar->field("Unvan").asString();
    box->selectAll();
    typeText(box.get(), "Kafe");
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(box.get(), &out);
    }
    QVERIFY(box->hasTypedText());
    QCOMPARE(m_ayarlar->field("Unvan").asString(), before);

    // The text kept in the box is still pending and not lost: the post collects it.
    m_ayarlar->post();
    QCOMPARE(m_db->rows("Ayarlar").at(0).value("Unvan").toString(), QStringLiteral("Kafe"));
}

void TestDbEdit::typedTextIsStoredByAMoveThatStores_data()
{
    QTest::addColumn<QString>("move");
    QTest::newRow("first") << "first";
    QTest::newRow("last") << "last";
    QTest::newRow("next") << "next";
    QTest::newRow("append") << "append";
}

void TestDbEdit::typedTextIsStoredByAMoveThatStores()
{
    QFETCH(QString, move);
    m_db->insert("Bilgisayar", {{"Bilgisayar", "PC1"}});
    m_db->insert("Bilgisayar", {{"Bilgisayar", "PC2"}});
    // The rows were inserted past the dataset, which sees them only after a refresh. It then
    // stands on PC1, the record the typing goes into.
    m_bilgisayar->refresh();
    auto box = boxOn(m_bilgisayar.get(), "Cpu");
    box->selectAll();
    typeText(box.get(), "Athlon"); // the box is not left

    if (move == "first")
        m_bilgisayar->first();
    else if (move == "last")
        m_bilgisayar->last();
    else if (move == "next")
        m_bilgisayar->next();
    else
        m_bilgisayar->append();
    // Row 0 is PC1, the record left behind, not the one moved to. For "first" the dataset stands
    // there already, and the text must be stored all the same.
    QCOMPARE(m_db->rows("Bilgisayar").at(0).value("Cpu").toString(), QStringLiteral("Athlon"));
}

void TestDbEdit::aMoveThatStoresRefusesTextThatIsNoNumber()
{
    auto box = boxOn(m_ayarlar.get(), "Adet");
    box->selectAll();
    // A lone minus passes the check of single keys but is no number, so it is caught only when the
    // move tries to store it.
    typeText(box.get(), "-");
    QVERIFY_THROWS_EXCEPTION(KorvelantError, m_ayarlar->last());
    // The refusal comes before anything changes: the edit goes on, the typed text stays for
    // correction and the table keeps its 10.
    QCOMPARE(m_ayarlar->state(), Dataset::State::Edit);
    QCOMPARE(box->text(), QStringLiteral("-"));
    QCOMPARE(m_db->rows("Ayarlar").at(0).value("Adet").toLongLong(), qint64(10));
}

void TestDbEdit::textThatIsNoNumberIsRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("lone minus, integer") << "Adet"
                                         << "-"
                                         << "'-' is not a valid integer value";
    // The wording follows the column: Adet reports an integer value, Yuvarla a floating point
    // value. Each character of these texts is allowed alone; only the whole fails.
    QTest::newRow("trailing sign, integer") << "Adet"
                                            << "3-"
                                            << "'3-' is not a valid integer value";
    QTest::newRow("lone minus, currency") << "Yuvarla"
                                          << "-"
                                          << "'-' is not a valid floating point value";
    QTest::newRow("two separators, currency") << "Yuvarla"
                                              << "1,2,3"
                                              << "'1,2,3' is not a valid floating point value";
}

void TestDbEdit::textThatIsNoNumberIsRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);

    auto box = boxOn(m_ayarlar.get(), field);
    // Read from the table and not from the record, since the last check is about what was written.
    const QVariant before = m_db->rows("Ayarlar").at(0).value(field);
    box->selectAll();
    typeText(box.get(), typed);

    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // sendEvent() delivers at once, so the error thrown in the box's handler arrives here. It is
    // caught by hand because the message is compared as well as the type.
    try {
        QApplication::sendEvent(box.get(), &out);
        QFAIL("leaving the box did not refuse the text");
    } catch (const KorvelantError& e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(m_ayarlar->state(), Dataset::State::Edit);
    QCOMPARE(box->text(), typed);
    QVERIFY(box->hasTypedText());

    // Storing refuses it too, and nothing is written.
    QVERIFY_THROWS_EXCEPTION(KorvelantError, m_ayarlar->post());
    QCOMPARE(m_ayarlar->state(), Dataset::State::Edit);
    QCOMPARE(m_db->rows("Ayarlar").at(0).value(field), before);
}

void TestDbEdit::changeNoticeOnKeystrokesAndRecordChanges()
{
    m_db->insert("Bilgisayar", {{"Bilgisayar", "PC1"}});
    m_db->insert("Bilgisayar", {{"Bilgisayar", "PC2"}});
    m_bilgisayar->refresh();
    auto box = boxOn(m_bilgisayar.get(), "Bilgisayar");
    // The spy starts after the binding, so the notice count begins at zero with the record already
    // shown.
    QSignalSpy changed(box.get(), &DBEdit::changed);

    // Each keystroke sends a notice while the record still holds the old value.
    box->selectAll();
    typeText(box.get(), "AB");
    QCOMPARE(changed.count(), 2);
    QCOMPARE(m_bilgisayar->field("Bilgisayar").asString(), QStringLiteral("PC1"));

    // The value entering the record is a change too, even when it reads as the same text.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box.get(), &out);
    // Two keystrokes and one entry into the record make three.
    QCOMPARE(changed.count(), 3);
    QCOMPARE(m_bilgisayar->field("Bilgisayar").asString(), QStringLiteral("AB"));

    // A value written under the box.
    changed.clear();
    m_bilgisayar->field("Bilgisayar").setValue("PC9");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(box->text(), QStringLiteral("PC9"));

    // Another record.
    changed.clear();
    m_bilgisayar->next();
    // Only a lower bound is held, because the move also stores the edited record before it shows
    // the next one.
    QVERIFY(changed.count() >= 1);
    QCOMPARE(box->text(), QStringLiteral("PC2"));
    QCOMPARE(m_db->rows("Bilgisayar").at(0).value("Bilgisayar").toString(), QStringLiteral("PC9"));
}

void TestDbEdit::showsDisplayTextAndEditText()
{
    // In ten-thousandths again: 125000 is 12,50 and -20000 is -2.
    m_db->insert("Hesap", {{"Kullanici", "Ali"}, {"SecimUcret", qint64(125000)}, {"Kalan", qint64(-20000)}});
    m_hesap->refresh();
    // This test needs real focus changes, so the boxes stand in a window that is shown and made
    // active. The window is their parent and deletes them.
    QWidget window;
    auto* rate = new DBEdit(&window);
    rate->setDataField(m_hesap.get(), "SecimUcret");
    auto* left = new DBEdit(&window);
    left->setDataField(m_hesap.get(), "Kalan");
    left->move(0, 30);
    window.show();
    QApplication::setActiveWindow(&window);
    // The focus goes to the other box first, so that rate is seen as a box without it.
    left->setFocus(Qt::TabFocusReason);
    // Takes the default locale set in initTestCase(), the same one the boxes format with.
    const QLocale tr;
    const QString shown = Money::currencyText(125000, tr);
    QCOMPARE(rate->text(), shown);
    QCOMPARE(left->text(), QStringLiteral("-2"));

    // The record being edited does not change what a box without the focus shows.
    m_hesap->edit();
    QCOMPARE(rate->text(), shown);

    // The box being edited shows the edit text.
    rate->setFocus(Qt::TabFocusReason);
    QVERIFY(rate->hasFocus());
    QCOMPARE(rate->text(), QStringLiteral("12,50")); // currency mark: the currency decimals
    left->setFocus(Qt::TabFocusReason);
    QCOMPARE(rate->text(), shown);
    QCOMPARE(left->text(), QStringLiteral("-2")); // no mark: the shortest plain number

    // Typed and left with the keyboard: the new value as a display shows it.
    rate->setFocus(Qt::TabFocusReason);
    rate->selectAll();
    typeText(rate, "2875001");
    QCOMPARE(rate->text(), QStringLiteral("2875001"));
    // Tab moves the real focus on to the other box, so the typed value enters the record and the
    // display text comes back.
    pressKey(rate, Qt::Key_Tab);
    QVERIFY(!rate->hasFocus());
    QCOMPARE(rate->text(), Money::currencyText(Money::fromWhole(2875001), tr));

    // Cancelling drops the value that had already entered the record, so the box returns to the
    // 125000 stored in the table.
    m_hesap->cancel();
    QCOMPARE(rate->text(), shown);
}

void TestDbEdit::emptiedTextBoxStoresEmpty_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::newRow("Ayarlar Unvan") << "Ayarlar"
                                   << "Unvan";
    QTest::newRow("Bilgisayar Cpu") << "Bilgisayar"
                                    << "Cpu";
    QTest::newRow("Hesap Kullanici") << "Hesap"
                                     << "Kullanici";
}

// Typed into and erased again, a text box leaves the column empty (NULL), not an empty text.
void TestDbEdit::emptiedTextBoxStoresEmpty()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    // Ayarlar has its record from the start. The other tables get one with a value in the column,
    // so that there is something to empty.
    if (table != QLatin1String("Ayarlar")) {
        m_db->insert(table, {{column, "eski"}});
        dataset(table)->refresh();
    }
    Dataset* records = dataset(table);
    auto box = boxOn(records, column);
    box->selectAll();
    typeText(box.get(), "ab");
    // One Backspace for each of the two letters typed.
    for (int i = 0; i < 2; ++i)
        pressKey(box.get(), Qt::Key_Backspace);
    QCOMPARE(box->text(), QString());
    pressKey(box.get(), Qt::Key_Return);
    QVERIFY(records->field(column).isNull());
    records->post();
    QSqlQuery query(m_db->db().connection());
    // SQLite's typeof() tells NULL from an empty text, which would both read as an empty string
    // through toString(). Table and column names cannot be bound as parameters, so they are put
    // into the statement from the rows above.
    QVERIFY(query.exec(QStringLiteral("select typeof(%1) from %2").arg(column, table)));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("null"));
}

void TestDbEdit::escapeDropsWhatWasTyped()
{
    auto box = boxOn(m_ayarlar.get(), "Adet");
    box->selectAll();
    typeText(box.get(), "77");
    // Escape takes the box back to the record's 10 and leaves nothing pending, so the post below
    // has no 77 to pick up.
    pressKey(box.get(), Qt::Key_Escape);
    QCOMPARE(box->text(), QStringLiteral("10"));
    QVERIFY(!box->hasTypedText());
    m_ayarlar->post();
    QCOMPARE(m_db->rows("Ayarlar").at(0).value("Adet").toLongLong(), qint64(10));
}

void TestDbEdit::readOnlyBoxTakesNothing()
{
    auto box = boxOn(m_ayarlar.get(), "Adet");
    box->setReadOnly(true);
    box->setInfoTipBackground(true);
    box->selectAll();
    typeText(box.get(), "5");
    QCOMPARE(box->text(), QStringLiteral("10"));
    // The refused key must not put the dataset into Edit either, or looking at a read-only box
    // would leave a record to be stored.
    QCOMPARE(m_ayarlar->state(), Dataset::State::Browse);
    QCOMPARE(box->palette().color(QPalette::Base), QApplication::palette().color(QPalette::ToolTipBase));
}

// Widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestDbEdit)
#include "TestDbEdit.moc"
