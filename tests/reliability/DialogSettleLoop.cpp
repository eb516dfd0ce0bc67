// Opens and settles accounts without end through the windows, as the operator does: the open
// command and its dialog, the close command, the amount typed into the close dialog, then F2. Now
// and then the disk refuses a settle's commit. Runs on the database named on the command line
// until it is killed; what it reports: LoopReport.h.
#include "ManualClock.h"
#include "ModalRunner.h"
#include "accounts/TBaslat.h"
#include "accounts/TBitir.h"
#include "app/KorvelantApplication.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "base/Money.h"
#include "dbwidgets/DBEdit.h"
#include "dbwidgets/DBLookupComboBox.h"
#include "dbwidgets/MessageBox.h"
#include "report/TRapor.h"
#include "store/Dataset.h"

#include "FaultVfs.h"
#include "KeyTyping.h"
#include "LoopReport.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <random>

using LoopReport::amounts;
using LoopReport::fail;
using LoopReport::say;

namespace {

// Each pass moves a manual clock on, then either opens an account or closes one picked at random
// from the board. The handler given to ModalRunner fills in the open dialog, taking the name from
// typedName, which the loop sets just before the open command. The close path works through the
// Bitir window and takes the account's name and amounts from the current Hesap record before F2.
// An unexpected message, a caught KorvelantError or a dialog that should have closed ends the
// process through fail().
void noMessage(const char* step)
{
    if (!MessageBox::shown().isEmpty())
        fail(QStringLiteral("%1: %2").arg(QLatin1String(step), MessageBox::shown().join(QLatin1Char('\n'))));
}

const QStringList Tariffs = {QStringLiteral("Normal"), QStringLiteral("Oyun"), QStringLiteral("Gece")};

// Twenty computers and the tariffs to pick from, put in once, and a board with a row for each of the
// up to 40 accounts the loop keeps open.
void addPicks(const QString& path)
{
    Database db(path);
    Dataset settings(db, QStringLiteral("Ayarlar"));
    settings.open();
    settings.first();
    // Raised only when smaller, so a database with a larger board keeps its size.
    if (settings.field(QStringLiteral("Adet")).asInteger() < 40) {
        settings.edit();
        settings.field(QStringLiteral("Adet")).setInteger(40);
        settings.post();
    }
    Dataset computers(db, QStringLiteral("Bilgisayar"));
    computers.open();
    // Counting on from the rows already there lets a restarted run add nothing. Numbers are padded
    // to two digits, so 3 gives PC03, the same form the dialog handler types.
    for (int n = computers.recordCount() + 1; n <= 20; ++n) {
        computers.append();
        computers.field(QStringLiteral("Bilgisayar"))
            .setString(QStringLiteral("PC%1").arg(n, 2, 10, QLatin1Char('0')));
        computers.post();
    }
    Dataset tariffs(db, QStringLiteral("Ucretler"));
    tariffs.open();
    // The row count doubles as the index into Tariffs: with one row present, only Oyun and Gece
    // are added, at 10 and 14.
    for (int n = tariffs.recordCount(); n < Tariffs.size(); ++n) {
        tariffs.append();
        tariffs.field(QStringLiteral("Secim")).setString(Tariffs.at(n));
        tariffs.field(QStringLiteral("Ucret")).setMoney(Money::fromWhole(6 + 4 * n));
        tariffs.post();
    }
}

void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    KeyTyping::typeText(edit, text);
}

} // namespace

int main(int argc, char** argv)
{
    KorvelantApplication app(argc, argv);
    LoopReport::Arguments arguments = LoopReport::start(argc, argv, "DialogSettleLoop");
    const QString path = arguments.path;
    std::mt19937_64& random = arguments.random;
    qint64 next = arguments.next;
    MessageBox::setAutoAnswer(true);
    ManualClock clock(QDateTime(QDate(2024, 3, 15), QTime(9, 0, 0)));
    Clock::setInstance(&clock);
    // Done before Program exists, so the windows find the computers, tariffs and board size
    // already stored.
    try {
        addPicks(path);
    } catch (const KorvelantError& error) {
        fail(error.message());
    }
    Program program(path, QFileInfo(path).absoluteDir().filePath(QStringLiteral("Korvelant.INI")));
    try {
        program.createWindows();
        program.showMainWindow();
    } catch (const KorvelantError& error) {
        fail(error.message());
    }
    // Stopped so that the form's own ticks do not mix with the steps the loop drives.
    Form1->Timer1->stop();
    // The fixed morning served only while the windows were created. From here time goes on from
    // the latest open account, which needs Table1 open.
    clock.set(LoopReport::latestStart(*Form1->Table1));
    LoopReport::reportPostings(*Rapor->Table1);
    Dataset& hesap = *Form1->Table1;

    QString typedName;
    // Captures by reference: the handler sees the current typedName and draws from the same
    // generator as the loop.
    ModalRunner::set([&](TBaslat& dialog) {
        // Qt gives a widget the keyboard focus only in the active window, so this comes before the
        // setFocus calls.
        QApplication::setActiveWindow(&dialog);
        typeInto(dialog.DBEdit2, typedName);
        // The pick lists search as the letters are typed.
        dialog.DBLookupComboBox1->setFocus();
        KeyTyping::typeText(dialog.DBLookupComboBox1,
                            QStringLiteral("PC%1").arg(1 + random() % 20, 2, 10, QLatin1Char('0')));
        dialog.DBLookupComboBox2->setFocus();
        KeyTyping::typeText(dialog.DBLookupComboBox2, Tariffs.at(int(random() % Tariffs.size())));
        QTest::keyClick(dialog.DBEdit2, Qt::Key_F2);
        if (dialog.isVisible())
            fail(QStringLiteral("the open dialog did not store ") + typedName);
    });

    for (;;) {
        clock.advanceMs(qint64(1 + random() % 900) * 1000);
        const int open = Form1->board().OpenCount;
        // Under 3 open accounts the pass opens one, from 3 to 39 a coin decides, and at 40, the
        // board size addPicks ensures, it closes one.
        if (open < 3 || (open < 40 && random() % 2 == 0)) {
            typedName = QStringLiteral("K%1").arg(next);
            try {
                Form1->SpeedButton1Click();
            } catch (const KorvelantError& error) {
                fail(error.message());
            }
            noMessage("open");
            say(QStringLiteral("open %1").arg(typedName));
            ++next;
            continue;
        }

        // The close command on a row, then the amount typed into "Alınan" and Tab.
        Form1->StringGrid1SelectCell(0, int(1 + random() % quint64(open)));
        try {
            Form1->SpeedButton2Click();
        } catch (const KorvelantError& error) {
            fail(error.message());
        }
        QApplication::setActiveWindow(Bitir);
        const qint64 fee = hesap.field(QStringLiteral("Ucret")).asMoney();
        // For a fee of 60000 a draw of 1000000 gives exactly 60000, a draw of 0 is floored to 0,
        // and the top draw gives 100060000.
        const qint64 received = LoopReport::randomReceived(random, fee);
        // QLocale() is the Turkish default set by LoopReport::start, so the text is written as the
        // operator would type it.
        typeInto(Bitir->DBEdit8, Money::editText(received, QLocale()));
        KeyTyping::pressKey(Bitir->DBEdit8, Qt::Key_Tab);
        noMessage("typing the received amount");
        if (random() % 8 == 0) {
            Bitir->Kapat1Click(); // the values stay pending until the next open stores them
            continue;
        }

        // Read before F2, because after a settle the dataset may no longer stand on this account,
        // while the settled line still needs its name and amounts.
        const QString name = hesap.field(QStringLiteral("Kullanici")).asString();
        const qint64 kod = hesap.field(QStringLiteral("Kod")).asInteger();
        const qint64 stored = hesap.field(QStringLiteral("Alinan")).asMoney();
        const qint64 remaining = hesap.field(QStringLiteral("Kalan")).asMoney();
        const qint64 closingFee = Bitir->ClosingFee;
        if (random() % 6 == 0) {
            // Counted before the fault is armed, as the state a refused settle has to leave
            // unchanged.
            const LoopReport::ReportCounts before =
                LoopReport::reportCounts(Form1->database(), *Rapor->Table1);
            {
                // The inner block limits the fault to this one key press, so the checks below read
                // the file without it.
                FaultVfs::Armed armed(random() % 2 == 0 ? FaultVfs::Fault::DiskFull
                                                        : FaultVfs::Fault::WriteError);
                // Tab has moved the focus on, so F2 goes to whichever widget holds it now.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
            }
            QCoreApplication::processEvents();
            if (MessageBox::shown().size() != 1 || !Bitir->isVisible() || Bitir->accountKod() != kod)
                fail(QStringLiteral("a refused settle of %1 did not keep its dialog with one message")
                         .arg(name));
            // The one expected message is taken out, or the next noMessage() would fail on it.
            MessageBox::shown().clear();
            LoopReport::checkAgreement(Form1->database(), hesap, *Rapor->Table1, before, kod, stored);
            say(QStringLiteral("refused %1").arg(name));
            Bitir->Kapat1Click();
            continue;
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        noMessage("settling");
        if (Bitir->isVisible())
            fail(QStringLiteral("the close dialog stayed open after settling ") + name);
        // ClosingFee is in whole lira and the other two in ten-thousandths, so it is converted
        // first: 6 becomes 60000.
        say(QStringLiteral("settled %1 %2")
                .arg(name, amounts(Money::fromWhole(closingFee), stored, remaining)));
    }
}
