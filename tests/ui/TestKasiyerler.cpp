// The definitions window's operators page: operators added and changed through the grid keep the
// operator book's rules, the PIN is never in the grid, and "PIN Belirle" takes a new PIN typed twice
// with the echo off, refusing short and mismatching ones, and keeps only its hash. Once a manager
// has a PIN, changes there need that manager's approval, journaled with them.
#include "GuiTestMain.h"
#include "KeyTyping.h"
#include "ManualClock.h"
#include "TempDatabase.h"

#include "windows/ApprovalDialog.h"
#include "admin/KasiyerlerPage.h"
#include "admin/PinDialog.h"
#include "admin/TTanimlar1.h"
#include "base/Clock.h"
#include "dbwidgets/DBGrid.h"
#include "dbwidgets/DBNavigator.h"
#include "dbwidgets/MessageBox.h"
#include "settings/SettingsLocation.h"
#include "store/Dataset.h"
#include "takings/OperatorBook.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using KeyTyping::pressKey;
using KeyTyping::typeText;

namespace {

const QString NewPin = QStringLiteral("5093172");

} // namespace

class TestKasiyerler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pageHoldsNoPin();
    void operatorsAddedThroughTheGridKeepTheRules();
    void pinIsTypedTwiceAndKeptOnlyAsItsHash_data();
    void pinIsTypedTwiceAndKeptOnlyAsItsHash();

private:
    void typeAtFocus(const QString& text)
    {
        for (QChar c : text)
            typeText(QApplication::focusWidget(), QString(c));
        QCoreApplication::sendPostedEvents();
    }
    void tab()
    {
        pressKey(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::sendPostedEvents();
    }
    // A new record through the navigator, its name, short name and role typed into the grid, and
    // stored with the navigator's Post.
    void addThroughTheGrid(const QString& ad, const QString& rol);
    QStringList names() const;
    // "Yönetici Onayı" with the only manager and this PIN, typed and sent with Enter.
    void approve(const QString& pin);
    QStringList approvals() const; // the journal's approvals: what, and by whom

    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<TempDatabase> m_fixture;
    std::unique_ptr<TTanimlar1> m_window;
    KasiyerlerPage* m_page = nullptr;
};

void TestKasiyerler::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_clock = std::make_unique<ManualClock>(QDateTime(QDate(2024, 3, 15), QTime(14, 0)));
    Clock::setInstance(m_clock.get());
}

void TestKasiyerler::init()
{
    MessageBox::shown().clear();
    MessageBox::setAutoAnswer(true);
    m_fixture = std::make_unique<TempDatabase>(false, Schema::Engine::SQLite);
    m_window = std::make_unique<TTanimlar1>(m_fixture->db());
    m_page = m_window->Kasiyerler;
    QVERIFY(m_page);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QApplication::setActiveWindow(m_window.get());
    // To the page with the mouse, as the owner goes there.
    QTabBar* tabs = m_window->PageControl1->tabBar();
    int index = -1;
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == QLatin1String("Kasiyerler"))
            index = i;
    }
    QVERIFY(index >= 0);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    QCOMPARE(m_window->PageControl1->currentWidget(), m_page);
}

void TestKasiyerler::cleanup()
{
    m_window.reset();
    m_fixture.reset();
    MessageBox::setAutoAnswer(false);
}

void TestKasiyerler::addThroughTheGrid(const QString& ad, const QString& rol)
{
    QTest::mouseClick(m_page->DBNavigator3->button(QStringLiteral("Insert")), Qt::LeftButton);
    DBGrid* grid = m_page->DBGrid3;
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), 0));
    typeAtFocus(ad);
    tab();
    tab();
    typeAtFocus(rol);
    tab();
    QTest::mouseClick(m_page->DBNavigator3->button(QStringLiteral("Post")), Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
}

QStringList TestKasiyerler::names() const
{
    QStringList all;
    for (const QVariantMap& row : m_fixture->rows(QStringLiteral("Kasiyer")))
        all << QStringLiteral("%1|%2|%3|%4")
                   .arg(row.value("Ad").toString(), row.value("KisaAd").toString(),
                        row.value("Rol").toString(), row.value("Aktif").toString());
    return all;
}

void TestKasiyerler::pageHoldsNoPin()
{
    QStringList titles;
    QAbstractItemModel* model = m_page->DBGrid3->model();
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"Ad", "KisaAd", "Rol", "Aktif"}));
    QCOMPARE(m_page->PinButton->text(), QStringLiteral("PIN Belirle"));
}

void TestKasiyerler::operatorsAddedThroughTheGridKeepTheRules()
{
    // The first operator must be a manager: a cashier first is refused and nothing is stored.
    addThroughTheGrid(QStringLiteral("Mehmet"), QStringLiteral("kasiyer"));
    QCOMPARE(MessageBox::shown().value(0), QStringLiteral("İlk kasiyer bir Yönetici olmalı."));
    QCOMPARE(names(), QStringList());
    QTest::mouseClick(m_page->DBNavigator3->button(QStringLiteral("Cancel")), Qt::LeftButton);

    addThroughTheGrid(QStringLiteral("Ayşe Yılmaz"), QStringLiteral("yönetici"));
    QCOMPARE(names(), QStringList{QStringLiteral("Ayşe Yılmaz|Ayşe Yılma|Yönetici|1")});
    // The same name in other letters is refused, as the operator book refuses it.
    MessageBox::shown().clear();
    addThroughTheGrid(QStringLiteral("AYŞE YILMAZ"), QStringLiteral("Kasiyer"));
    QCOMPARE(MessageBox::shown().value(0), QStringLiteral("\"AYŞE YILMAZ\" adında bir kasiyer zaten var."));
    QTest::mouseClick(m_page->DBNavigator3->button(QStringLiteral("Cancel")), Qt::LeftButton);
    MessageBox::shown().clear();
    addThroughTheGrid(QStringLiteral("Mehmet"), QString()); // no role typed: a cashier
    QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(MessageBox::shown().join('\n')));
    QCOMPARE(names(), (QStringList{QStringLiteral("Ayşe Yılmaz|Ayşe Yılma|Yönetici|1"),
                                   QStringLiteral("Mehmet|Mehmet|Kasiyer|1")}));
    // The operator book sees them as the sign-in does; shifts are on.
    OperatorBook book(m_fixture->db(), *m_clock);
    QVERIFY(book.shiftsOn());
    QCOMPARE(book.find(QStringLiteral("mehmet"))->hasPin, false);

    // A role that is neither is refused; the last manager cannot be made a cashier.
    MessageBox::shown().clear();
    Dataset* table = m_page->Table3;
    QVERIFY(table->locate(QStringLiteral("Ad"), QStringLiteral("Ayşe Yılmaz")));
    table->edit();
    table->field(QStringLiteral("Rol")).setString(QStringLiteral("Patron"));
    QVERIFY_THROWS_EXCEPTION(KorvelantError, table->post());
    table->field(QStringLiteral("Rol")).setString(QStringLiteral("Kasiyer"));
    QVERIFY_THROWS_EXCEPTION(KorvelantError, table->post());
    table->cancel();
    QCOMPARE(names().first(), QStringLiteral("Ayşe Yılmaz|Ayşe Yılma|Yönetici|1"));

    // Once a manager has a PIN, a change needs that manager's approval, journaled with it.
    book.setPin(QStringLiteral("Ayşe Yılmaz"), QStringLiteral("80417"));
    MessageBox::shown().clear();
    addThroughTheGrid(QStringLiteral("Veli"), QStringLiteral("kasiyer"));
    QVERIFY2(MessageBox::shown().value(0).contains(QStringLiteral("Yönetici Onayı")),
             qPrintable(MessageBox::shown().join('\n')));
    QCOMPARE(names().size(), 2);
    QTest::mouseClick(m_page->DBNavigator3->button(QStringLiteral("Cancel")), Qt::LeftButton);
    approve(QStringLiteral("80417"));
    QVERIFY(m_page->approved());
    QCOMPARE(m_page->ApprovedBy->text(), QStringLiteral("Onaylayan: Ayşe Yılmaz"));
    addThroughTheGrid(QStringLiteral("Veli"), QStringLiteral("kasiyer"));
    QCOMPARE(names().last(), QStringLiteral("Veli|Veli|Kasiyer|1"));
    QCOMPARE(approvals(), QStringList{QStringLiteral("Kasiyer ekleme|Ayşe Yılmaz")});
    // Leaving the page ends the approval.
    m_window->PageControl1->setCurrentIndex(0);
    QVERIFY(!m_page->approved());
}

void TestKasiyerler::approve(const QString& pin)
{
    QTest::mouseClick(m_page->ApproveButton, Qt::LeftButton);
    ApprovalDialog* dialog = m_page->approvalDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->ManagerPin->echoMode(), QLineEdit::Password);
    QTest::keyClicks(dialog->ManagerPin, pin);
    QTest::keyClicks(dialog->Reason, QStringLiteral("Yeni kasiyer"));
    QTest::keyClick(dialog->Reason, Qt::Key_Return);
}

QStringList TestKasiyerler::approvals() const
{
    QStringList all;
    for (const QVariantMap& row : m_fixture->rows(QStringLiteral("Gunluk"))) {
        if (row.value("Tablo").toString() != QLatin1String("Onay"))
            continue;
        const QJsonObject kayit = QJsonDocument::fromJson(row.value("Kayit").toString().toUtf8()).object();
        all << kayit.value("Islem").toString() + QLatin1Char('|') + kayit.value("Yonetici").toString();
    }
    return all;
}

void TestKasiyerler::pinIsTypedTwiceAndKeptOnlyAsItsHash_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("problem");
    QTest::newRow("too short") << "123"
                               << "123"
                               << "PIN 4 ile 12 arasında rakamdan oluşmalı.";
    QTest::newRow("not the same") << NewPin << "5093173"
                                  << "İki PIN aynı değil.";
    QTest::newRow("second empty") << NewPin << ""
                                  << "İki PIN aynı değil.";
}

void TestKasiyerler::pinIsTypedTwiceAndKeptOnlyAsItsHash()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, problem);
    OperatorBook(m_fixture->db(), *m_clock)
        .add(QStringLiteral("Ayşe Yılmaz"), OperatorBook::Role::Manager, {}, QStringLiteral("80417"));
    const QString before = m_fixture->rows(QStringLiteral("Kasiyer")).first().value("Pin").toString();
    m_page->Table3->refresh();
    m_page->Table3->first();

    // A manager with a PIN exists: the new PIN needs an approval first, and a wrong PIN gives none.
    QTest::mouseClick(m_page->PinButton, Qt::LeftButton);
    QVERIFY(!m_page->pinDialog());
    ApprovalDialog* approval = m_page->approvalDialog();
    QVERIFY(approval);
    QTest::keyClicks(approval->ManagerPin, QStringLiteral("11111"));
    QTest::keyClicks(approval->Reason, QStringLiteral("PIN unutuldu"));
    QTest::keyClick(approval->ManagerPin, Qt::Key_Return);
    QCOMPARE(approval->Problem->text(), QStringLiteral("Onay verilmedi: PIN yanlış."));
    QCOMPARE(approval->ManagerPin->text(), QString());
    QVERIFY(!m_page->pinDialog());
    QTest::keyClicks(approval->ManagerPin, QStringLiteral("80417"));
    QTest::keyClick(approval->ManagerPin, Qt::Key_Return);
    QTRY_VERIFY(!m_page->approvalDialog());
    PinDialog* dialog = m_page->pinDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->Pin1->echoMode(), QLineEdit::Password);
    QCOMPARE(dialog->Pin2->echoMode(), QLineEdit::Password);
    // The window system's activation of the new dialog, which the offscreen platform leaves out.
    QApplication::setActiveWindow(dialog);
    QCOMPARE(QApplication::focusWidget(), dialog->Pin1);

    // Refused: the dialog stays, both inputs empty again, nothing stored.
    QTest::keyClicks(dialog->Pin1, first);
    pressKey(dialog->Pin1, Qt::Key_Tab);
    QTest::keyClicks(dialog->Pin2, second);
    QTest::keyClick(dialog->Pin2, Qt::Key_Return);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->Problem->text(), problem);
    QCOMPARE(dialog->Pin1->text(), QString());
    QCOMPARE(dialog->Pin2->text(), QString());
    QCOMPARE(m_fixture->rows(QStringLiteral("Kasiyer")).first().value("Pin").toString(), before);
    // Letters never reach the input.
    QTest::keyClicks(dialog->Pin1, QStringLiteral("12ab"));
    QCOMPARE(dialog->Pin1->text(), QStringLiteral("12"));
    dialog->Pin1->clear();

    QTest::keyClicks(dialog->Pin1, NewPin);
    QTest::keyClicks(dialog->Pin2, NewPin);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
    QTRY_VERIFY(!m_page->pinDialog());
    QCOMPARE(MessageBox::shown().value(0), QStringLiteral("Ayşe Yılmaz için yeni PIN kaydedildi."));
    OperatorBook book(m_fixture->db(), *m_clock);
    QCOMPARE(book.signIn(book.find(QStringLiteral("Ayşe Yılmaz"))->kod, NewPin).ad,
             QStringLiteral("Ayşe Yılmaz"));
    const QString stored = m_fixture->rows(QStringLiteral("Kasiyer")).first().value("Pin").toString();
    QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(stored != before);
    QCOMPARE(approvals(), QStringList{QStringLiteral("PIN değiştirme|Ayşe Yılmaz")});

    // The digits are nowhere in the database's files nor in the settings.
    QByteArray everything;
    for (const QString& name : QDir(m_fixture->folder()).entryList(QDir::Files | QDir::Hidden)) {
        QFile file(QDir(m_fixture->folder()).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            everything += file.readAll();
    }
    const QString program = QCoreApplication::applicationFilePath();
    QFile settings(settingsPathFor(program, keepsSettingsBesideItself(program), userConfigHome()));
    if (settings.open(QIODevice::ReadOnly))
        everything += settings.readAll();
    QVERIFY(!everything.isEmpty());
    QVERIFY(!everything.contains(NewPin.toLatin1()));
    QVERIFY(!everything.contains(first.toLatin1()) || first.size() < 4);
}

KORVELANT_GUI_TEST_MAIN(TestKasiyerler)
#include "TestKasiyerler.moc"
