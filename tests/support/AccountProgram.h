#pragma once

#include "KeyTyping.h"
#include "ProgramFixture.h"
#include "WindowTestBase.h"
#include "accounts/TBaslat.h"
#include "accounts/TBitir.h"
#include "app/BoardGrid.h"
#include "app/TForm1.h"
#include "base/Clock.h"
#include "base/Money.h"
#include "board/Sounds.h"
#include "dbwidgets/DBEdit.h"
#include "dbwidgets/DBLookupComboBox.h"
#include "dbwidgets/MessageBox.h"
#include "report/TRapor.h"
#include "store/Dataset.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QSqlQuery>
#include <QTimer>
#include <functional>

// The program on a new database with three computers, three tariffs (15, 2.5 and 3.5 an hour), a
// person in charge longer than Yonetici holds, and the clock set to 14:05:00 on 21 March 2026.
// Sounds are recorded and message boxes answered without showing.
class AccountProgram : public WindowTestBase
{
public:
    static QDate today() { return QDate(2026, 3, 21); }

    // under: where the program's folder is made, the system's temporary folder by default.
    explicit AccountProgram(const QString& under = QString())
        : WindowTestBase(QDateTime(today(), QTime(14, 5, 0))), fixture(false, under)
    {
        fixture.setSetting(QStringLiteral("Yetkili"), QStringLiteral("Mehmet Şükrü Yılmaz"));
        for (const char* name : {"PC1", "PC2", "PC3"})
            fixture.insert(QStringLiteral("Bilgisayar"),
                           {{QStringLiteral("Bilgisayar"), QString::fromLatin1(name)}});
        addTariff(QStringLiteral("Normal"), Money::fromWhole(1500000));
        addTariff(QStringLiteral("Oyun"), 25000);
        addTariff(QStringLiteral("Gece"), 35000);
    }

    void addTariff(const QString& name, qint64 units)
    {
        fixture.insert(QStringLiteral("Ucretler"),
                       {{QStringLiteral("Secim"), name}, {QStringLiteral("Ucret"), units}});
    }

    // An account stored before the program starts, at 15 lira an hour unless said otherwise.
    void addAccount(const QString& user, const QString& start, qint64 rate = 1500000)
    {
        fixture.addAccount(user, start, rate, today().toString(Qt::ISODate),
                           {{QStringLiteral("Yonetici"), QStringLiteral("Ayşe")}});
    }

    // Creates and shows the windows, with the metering timer held.
    void start()
    {
        fixture.start();
        fixture.show();
    }

    void at(int hour, int minute, int second = 0)
    {
        clock.set(QDateTime(today(), QTime(hour, minute, second)));
    }

    // The close command on a board row, as the operator picks it.
    void closeRow(int row)
    {
        Form1->StringGrid1SelectCell(0, row);
        Form1->SpeedButton2Click();
    }

    // Selects what the box holds, then types over it.
    static void retype(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        KeyTyping::typeText(edit, text);
    }

    // Makes the window the active one, as a click on it would.
    static void activate(QWidget* window) { QApplication::setActiveWindow(window); }

    QList<QVariantMap> rows(const QString& table) const { return fixture.rows(table); }

    ProgramFixture fixture;
};
