/*
 * Drives a DBGrid over a Dataset with simulated keys and compares three things: the grid's cursor,
 * the dataset's state and the rows stored in the database. Before each test a new two-row
 * database, a dataset and a focused grid are built, and afterwards they are taken down in reverse
 * order. Typing goes to whatever has the focus: the first key on the grid opens a cell editor,
 * which takes the rest. Return puts the cell's text in the dataset's record, and moving to another
 * row stores that record. Sounds and message boxes are shared by the whole process, so they are
 * set up and put back around each test.
 */
#include "KeyTyping.h"
#include "RecordingSounds.h"
#include "TempDatabase.h"
#include "board/Sounds.h"
#include "dbwidgets/DBEdit.h"
#include "dbwidgets/DBGrid.h"
#include "dbwidgets/MessageBox.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <memory>

using KeyTyping::pressKey;
using KeyTyping::typeText;

// A grid over the computers, as the definitions window uses it.
class TestDbWidgetsGrid : public QObject
{
    Q_OBJECT

private slots:
    // The default locale holds for the whole process, so setting it once is enough. The expected
    // "1,25" with its decimal comma depends on it.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void init();
    void cleanup();

    void showsEveryColumnTitledWithItsName();
    void givenColumnsCarryWidthColourAndFont();
    void currentRecordFollowsTheCursorBothWays();
    void typingEditsInPlaceWithinTheColumnsRules();
    void movingToAnotherRowPosts();
    void movingDownPastTheLastRowAppends();
    void aRefusedRecordStaysInEditWhereItWas();
    void anUntouchedNewRecordIsDropped_data();
    void anUntouchedNewRecordIsDropped();
    void insertKeyOpensARecordAtTheCurrentRow();
    void aNewRecordNotStoredLeavesTheCursorOnTheRowBelow();
    void escapeDropsTypingThenTheEdit();
    void ctrlDeleteAsksFirst_data();
    void ctrlDeleteAsksFirst();
    void withoutInPlaceEditingNothingIsTyped();

private:
    QWidget* editor() const;
    void typeAtFocus(const QString& text);

    // The grid uses the dataset and the dataset uses the database. Members are destroyed from last
    // to first, so this order takes the grid down first, as cleanup() also does.
    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<Dataset> m_pcs;
    std::unique_ptr<DBGrid> m_grid;
    // Sounds is given this object's address in init(), so cleanup() must detach it.
    RecordingSounds m_sounds;
};

void TestDbWidgetsGrid::init()
{
    m_db = std::make_unique<TempDatabase>();
    // PC1 is grid row 0 and record 1, PC2 is grid row 1 and record 2: rows count from 0, recNo()
    // from 1.
    m_db->insert("Bilgisayar", {{"Bilgisayar", "PC1"}, {"Cpu", "P4"}});
    m_db->insert("Bilgisayar", {{"Bilgisayar", "PC2"}, {"Cpu", "Celeron"}});
    m_pcs = std::make_unique<Dataset>(m_db->db(), QStringLiteral("Bilgisayar"));
    m_pcs->open();
    m_grid = std::make_unique<DBGrid>();
    m_grid->setDataset(m_pcs.get());
    m_grid->resize(600, 300);
    m_grid->show();
    // QApplication::focusWidget() gives null unless a window of the program is active, and
    // typeAtFocus() and editor() both rely on it.
    QApplication::setActiveWindow(m_grid.get());
    m_grid->setFocus();
    // Assigning a new value clears the beeps counted by the previous test while the address stays
    // the same.
    m_sounds = RecordingSounds();
    Sounds::setInstance(&m_sounds);
    MessageBox::shown().clear();
}

void TestDbWidgetsGrid::cleanup()
{
    Sounds::setInstance(nullptr);
    MessageBox::setAutoAnswer(false);
    // The order matters: the grid goes before its dataset, and the dataset before its database. A
    // test may already have reset the grid, which makes this line do nothing.
    m_grid.reset();
    m_pcs.reset();
    m_db.reset();
}

// The open cell editor: it has the focus, as the keyboard sees it.
QWidget* TestDbWidgetsGrid::editor() const
{
    // The cast gives null when nothing has the focus or the widget is of another type. The object
    // name then tells a cell editor from any other DBEdit.
    auto* edit = qobject_cast<DBEdit*>(QApplication::focusWidget());
    return edit && edit->objectName() == QLatin1String("InplaceEditor") ? edit : nullptr;
}

// Types where the keyboard's focus is: the grid, and then the cell editor its first key opened.
void TestDbWidgetsGrid::typeAtFocus(const QString& text)
{
    // The focus is looked up again for each character, because the first one moves it from the
    // grid to the editor.
    for (QChar c : text)
        typeText(QApplication::focusWidget(), QString(c));
}

void TestDbWidgetsGrid::showsEveryColumnTitledWithItsName()
{
    QStringList titles;
    for (int c = 0; c < m_grid->model()->columnCount(); ++c)
        titles << m_grid->model()->headerData(c, Qt::Horizontal).toString();
    // The other tests address columns by this order: 0 is Kod, 1 is Bilgisayar, 2 is Cpu.
    QCOMPARE(titles, QStringList({"Kod", "Bilgisayar", "Cpu", "Hdd", "Monitor", "Cdrom", "Ram", "Net"}));
    QCOMPARE(m_grid->model()->rowCount(), 2);
    QCOMPARE(m_grid->model()->index(1, 1).data().toString(), QStringLiteral("PC2"));
    // Each column is wide enough for its title, and a Text(50) column wider than a Text(10) one.
    const QHeaderView* header = m_grid->horizontalHeader();
    // Column 2 (Cpu) is the Text(50) one, column 1 (Bilgisayar) the Text(10) one.
    QVERIFY(header->sectionSize(2) > header->sectionSize(1));
    for (int c = 0; c < header->count(); ++c)
        QVERIFY(header->sectionSize(c) >= header->fontMetrics().horizontalAdvance(titles.at(c)));
}

void TestDbWidgetsGrid::givenColumnsCarryWidthColourAndFont()
{
    TempDatabase db;
    // The amount is stored as a whole number of ten-thousandths: 12500 / 10000 = 1.25, shown below
    // as "1,25".
    db.insert("Ucretler", {{"Secim", "Gece"}, {"Ucret", qint64(12500)}});
    Dataset tariffs(db.db(), QStringLiteral("Ucretler"));
    tariffs.open();
    DBGrid grid;
    grid.setDataset(&tariffs);
    QFont bold(QStringLiteral("Tahoma"), 9);
    bold.setBold(true);
    grid.addColumn("No", 41);
    grid.addColumn("Secim", 111, QColor(Qt::yellow), bold, QColor(Qt::red), true);
    grid.addColumn("Ucret", 158);

    QCOMPARE(grid.model()->columnCount(), 3);
    QCOMPARE(grid.horizontalHeader()->sectionSize(0), 41);
    QCOMPARE(grid.horizontalHeader()->sectionSize(1), 111);
    QCOMPARE(grid.horizontalHeader()->sectionSize(2), 158);
    const QModelIndex name = grid.model()->index(0, 1);
    QCOMPARE(name.data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    QCOMPARE(name.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QVERIFY(name.data(Qt::FontRole).value<QFont>().bold());
    const QModelIndex rate = grid.model()->index(0, 2);
    // A column added with only a name and a width gives no value for these roles, which leaves the
    // view to its own defaults.
    QVERIFY(!rate.data(Qt::BackgroundRole).isValid());
    QVERIFY(!rate.data(Qt::FontRole).isValid());
    QCOMPARE(rate.data().toString(), QStringLiteral("1,25"));
    // The widths stay when the records are read again.
    tariffs.refresh();
    QCOMPARE(grid.horizontalHeader()->sectionSize(1), 111);
}

void TestDbWidgetsGrid::currentRecordFollowsTheCursorBothWays()
{
    QCOMPARE(m_grid->currentIndex().row(), 0);
    // Column 2 is chosen so that the check after first() can show that a move made by the dataset
    // changes the row and keeps the column.
    m_grid->setCurrentIndex(m_grid->model()->index(1, 2));
    QCOMPARE(m_pcs->recNo(), 2);
    m_pcs->first();
    QCOMPARE(m_grid->currentIndex().row(), 0);
    QCOMPARE(m_grid->currentIndex().column(), 2);
    pressKey(m_grid.get(), Qt::Key_Down);
    QCOMPARE(m_pcs->recNo(), 2);
}

void TestDbWidgetsGrid::typingEditsInPlaceWithinTheColumnsRules()
{
    m_grid->setCurrentIndex(m_grid->model()->index(0, 1));
    // Eleven characters for a ten-character column: A to J stay, K is refused with one beep.
    typeAtFocus("ABCDEFGHIJK");
    QWidget* cell = editor();
    QVERIFY(cell); // the eleventh character of a computer name
    QCOMPARE(qobject_cast<DBEdit*>(cell)->text(), QStringLiteral("ABCDEFGHIJ"));
    QCOMPARE(m_sounds.defaultBeeps, 1);
    QCOMPARE(m_pcs->state(), Dataset::State::Edit);

    // Kod is given by the database, never typed.
    m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
    QVERIFY(!(m_grid->model()->flags(m_grid->currentIndex()) & Qt::ItemIsEditable));
    QCOMPARE(m_pcs->field("Bilgisayar").asString(), QStringLiteral("ABCDEFGHIJ"));
}

void TestDbWidgetsGrid::movingToAnotherRowPosts()
{
    m_grid->setCurrentIndex(m_grid->model()->index(0, 2));
    typeAtFocus("i7");
    // The key goes to the grid while the cell editor is still open, so the move has to take over
    // the typed text before it stores the record.
    pressKey(m_grid.get(), Qt::Key_Down);
    QCOMPARE(m_pcs->recNo(), 2);
    QCOMPARE(m_pcs->state(), Dataset::State::Browse);
    // Read from the database and not through the dataset, so it proves that the change was stored.
    QCOMPARE(m_db->rows("Bilgisayar").at(0).value("Cpu").toString(), QStringLiteral("i7"));
}

void TestDbWidgetsGrid::movingDownPastTheLastRowAppends()
{
    m_grid->setCurrentIndex(m_grid->model()->index(1, 1));
    pressKey(m_grid.get(), Qt::Key_Down);
    QCOMPARE(m_pcs->state(), Dataset::State::Insert);
    // recordCount() includes the new record although it is not stored yet.
    QCOMPARE(m_pcs->recordCount(), 3);
    QCOMPARE(m_grid->currentIndex().row(), 2);
    QCOMPARE(m_grid->currentIndex().column(), 1);
    // Down again on the new, untouched record stays there.
    pressKey(m_grid.get(), Qt::Key_Down);
    QCOMPARE(m_pcs->recordCount(), 3);

    typeAtFocus("PC3");
    pressKey(editor(), Qt::Key_Return);
    QCoreApplication::sendPostedEvents(); // the editor closes on a queued call
    // Leaving the row stores the record; Return only closed the cell.
    pressKey(m_grid.get(), Qt::Key_Up);
    QCOMPARE(m_db->count("Bilgisayar"), 3);
    QCOMPARE(m_db->rows("Bilgisayar").at(2).value("Bilgisayar").toString(), QStringLiteral("PC3"));
    // The database gave the new record its key.
    QCOMPARE(m_grid->model()->index(2, 0).data().toString(),
             m_db->rows("Bilgisayar").at(2).value("Kod").toString());
    // Two empty strings would pass the comparison above, so the key must also be present.
    QVERIFY(!m_grid->model()->index(2, 0).data().toString().isEmpty());
}

void TestDbWidgetsGrid::aRefusedRecordStaysInEditWhereItWas()
{
    // The trigger stops every insert into the table from here on. The two rows of init() are
    // already in.
    m_db->exec("create trigger refuse before insert on Bilgisayar begin select raise(abort, 'kayıt "
               "reddedildi'); end");
    m_grid->setCurrentIndex(m_grid->model()->index(1, 1));
    pressKey(m_grid.get(), Qt::Key_Down);
    typeAtFocus("PC3");
    pressKey(editor(), Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    // The refusal reaches the test as an exception thrown out of the key press.
    try {
        pressKey(m_grid.get(), Qt::Key_Up);
        QFAIL("the refused record was not reported");
    } catch (const KorvelantError& e) {
        QVERIFY(e.message().contains("kayıt reddedildi"));
    }
    // The record is still being inserted as record 3 on row 2 with its text kept, so the user can
    // correct it, while the database still holds 2 rows.
    QCOMPARE(m_pcs->state(), Dataset::State::Insert);
    QCOMPARE(m_pcs->recNo(), 3);
    QCOMPARE(m_grid->currentIndex().row(), 2);
    QCOMPARE(m_pcs->field("Bilgisayar").asString(), QStringLiteral("PC3"));
    QCOMPARE(m_db->count("Bilgisayar"), 2);
}

void TestDbWidgetsGrid::anUntouchedNewRecordIsDropped_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("moving up") << "up";
    QTest::newRow("leaving the grid") << "leave";
}

void TestDbWidgetsGrid::anUntouchedNewRecordIsDropped()
{
    QFETCH(QString, how);
    QWidget window;
    // A second widget that can take the focus is needed, so the grid moves into a window. Changing
    // its parent hides it and costs it the focus, hence the show, activation and setFocus() that
    // follow.
    m_grid->setParent(&window);
    auto* elsewhere = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    m_grid->setFocus();
    m_pcs->last();
    pressKey(m_grid.get(), Qt::Key_Down);
    QCOMPARE(m_pcs->recordCount(), 3);
    if (how == "up") {
        pressKey(m_grid.get(), Qt::Key_Up);
        QCOMPARE(m_pcs->recNo(), 2);
    } else {
        elsewhere->setFocus(Qt::TabFocusReason);
    }
    // Nothing was typed, so both ways out must end the insert without storing a row.
    QCOMPARE(m_pcs->state(), Dataset::State::Browse);
    QCOMPARE(m_pcs->recordCount(), 2);
    QCOMPARE(m_db->count("Bilgisayar"), 2);
    // The grid is the window's child. If it were still alive when the window is destroyed, the
    // window would delete it and m_grid would then delete it again.
    m_grid.reset(); // before the window that holds it
}

void TestDbWidgetsGrid::insertKeyOpensARecordAtTheCurrentRow()
{
    m_grid->setCurrentIndex(m_grid->model()->index(1, 1));
    pressKey(m_grid.get(), Qt::Key_Insert);
    QCOMPARE(m_pcs->state(), Dataset::State::Insert);
    // The new record takes PC2's place as record 2 on row 1 and pushes PC2 down to row 2, marked
    // with a star in the row header.
    QCOMPARE(m_pcs->recNo(), 2);
    QCOMPARE(m_grid->currentIndex().row(), 1);
    QCOMPARE(m_grid->model()->index(2, 1).data().toString(), QStringLiteral("PC2"));
    QCOMPARE(m_grid->model()->headerData(1, Qt::Vertical).toString(), QStringLiteral("*"));
}

void TestDbWidgetsGrid::aNewRecordNotStoredLeavesTheCursorOnTheRowBelow()
{
    // A new record typed above PC2 that the dataset's gate gives up when Down stores it: the
    // cursor goes to PC2, the row that was below it, not past it.
    m_db->insert("Bilgisayar", {{"Bilgisayar", "PC3"}});
    // The dataset was opened before PC3 was added and has to read the table again.
    m_pcs->refresh();
    // The gate cancels the record and never calls the function it is given, so the write does not
    // happen.
    m_pcs->setWriteGate([this](WriteHook::Kind, const std::function<void()>&) { m_pcs->cancel(); });
    m_grid->setCurrentIndex(m_grid->model()->index(1, 1));
    pressKey(m_grid.get(), Qt::Key_Insert);
    typeAtFocus("PC9");
    pressKey(QApplication::focusWidget(), Qt::Key_Down);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_pcs->state(), Dataset::State::Browse);
    QCOMPARE(m_db->count("Bilgisayar"), 3);
    QCOMPARE(m_pcs->recordCount(), 3);
    QCOMPARE(m_pcs->field("Bilgisayar").asString(), QStringLiteral("PC2"));
    // While PC9 was open, PC2 stood on row 2. With PC9 gone it is back on row 1, and the cursor
    // must be there and not on PC3.
    QCOMPARE(m_grid->currentIndex().row(), 1);
}

void TestDbWidgetsGrid::escapeDropsTypingThenTheEdit()
{
    m_grid->setCurrentIndex(m_grid->model()->index(0, 2));
    typeAtFocus("i5");
    pressKey(editor(), Qt::Key_Return);   // i5 is in the record now
    QCoreApplication::sendPostedEvents(); // the editor closes on a queued call
    // The editor has closed and the focus is back on the grid, so the first key opens a new editor
    // on the same cell.
    typeAtFocus("i9");
    QCOMPARE(qobject_cast<DBEdit*>(editor())->text(), QStringLiteral("i9")); // typing replaces the cell
    pressKey(editor(), Qt::Key_Escape);                                      // drops the typing only
    QCOMPARE(m_pcs->state(), Dataset::State::Edit);
    QCOMPARE(m_pcs->field("Cpu").asString(), QStringLiteral("i5"));
    // This Escape goes to the grid, as the editor is gone. It also undoes the i5 that Return had
    // put in the record, so the stored P4 is back.
    pressKey(m_grid.get(), Qt::Key_Escape); // drops the record's changes
    QCOMPARE(m_pcs->state(), Dataset::State::Browse);
    QCOMPARE(m_pcs->field("Cpu").asString(), QStringLiteral("P4"));
}

void TestDbWidgetsGrid::ctrlDeleteAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("left");
    // The answer travels as an int and is cast back to a button in the test.
    QTest::newRow("confirmed") << int(QMessageBox::Ok) << 1;
    QTest::newRow("cancelled") << int(QMessageBox::Cancel) << 2;
}

void TestDbWidgetsGrid::ctrlDeleteAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(int, left);
    m_grid->setCurrentIndex(m_grid->model()->index(0, 1));
    // Set beforehand, because the question is asked and answered inside the key press.
    MessageBox::setNextAnswer(QMessageBox::StandardButton(answer));
    pressKey(m_grid.get(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(MessageBox::shown(), QStringList({"Kaydı silmek istiyor musunuz?"}));
    QCOMPARE(m_db->count("Bilgisayar"), left);
    QCOMPARE(m_pcs->recordCount(), left);
    QCOMPARE(m_grid->model()->rowCount(), left);
    // Once PC1 is deleted the current record must be PC2, the one that moved up.
    if (left == 1)
        QCOMPARE(m_pcs->field("Bilgisayar").asString(), QStringLiteral("PC2"));
}

void TestDbWidgetsGrid::withoutInPlaceEditingNothingIsTyped()
{
    m_grid->setInPlaceEditing(false);
    // The last row is chosen on purpose: with in-place editing on, Down from here would append a
    // record.
    m_grid->setCurrentIndex(m_grid->model()->index(1, 1));
    typeText(m_grid.get(), "X");
    pressKey(m_grid.get(), Qt::Key_Down);
    pressKey(m_grid.get(), Qt::Key_Insert);
    QVERIFY(!editor());
    // Neither the letter, nor Down, nor Insert may have begun an edit or a new record.
    QCOMPARE(m_pcs->state(), Dataset::State::Browse);
    QCOMPARE(m_pcs->recordCount(), 2);
    // Deleting still works, after asking.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    pressKey(m_grid.get(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(m_db->count("Bilgisayar"), 1);
}

QTEST_MAIN(TestDbWidgetsGrid)
#include "TestDbWidgetsGrid.moc"
