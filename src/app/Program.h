#pragma once

#include "windows/SharedDatasets.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

class CounterShifts;
class DailyBackupJob;
class Database;
class IntegrityCheck;
class LedgerCheck;
class DatabaseLock;
class QWidget;

// The program's start-up and end: one database, the windows created once in their order (Form1,
// Ayarlar, Baslat, Bitir, Rapor, About, Tanimlar1, UrunEkle) and destroyed in reverse order. The main
// window and the settings record's window come first; the others, which the first frame does not
// show, come after it (see windows/LateWindow.h). Tests build the whole program on a temporary
// database with it.
class Program
{
public:
    // The database file and the settings file; by default "Korvelant.mdb" in the working directory
    // and the executable's path with ".INI".
    Program();
    Program(const QString& databasePath, const QString& settingsPath);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Takes the database for this program alone, opens it and creates the main window and the
    // settings window, each with that database, and adds the journal of deletions to an older file;
    // once all of that has passed, the other windows wait to be made at their first use. Raises
    // KorvelantError when another program has the database or it cannot be reached; the windows
    // made so far are destroyed again and the file is left as it was.
    void createWindows();

    // Shows the main window, which runs its first display and its activation, and starts the check
    // of the database file in the background. Once the first frame is on screen (at once when the
    // window starts minimized or hidden), the other windows are made. A damaged file is reported once, and
    // every later write is refused.
    void showMainWindow();

    // Starts the day's copy of the database in the background, when it is due: beside the database
    // and in the settings file's second folder ([Yedek] Klasor). A failure shows one warning once
    // the copy has given up, and a second folder that got no copy one of its own; the program goes
    // on. Copies dated after today are warned of once a run. Started again by the first pass of
    // the metering cycle on each new day, so a program that runs past midnight gets that day's copy.
    void startDailyBackup();
    DailyBackupJob* dailyBackup() const { return m_backup.get(); }

    // Destroys the windows, the main window last, and closes the database.
    void destroyWindows();

    Database* database() const { return m_db.get(); }
    // This counter's drawer ([Kasa] Adi) and the operator signed in at it.
    CounterShifts* counterShifts() const { return m_shifts.get(); }
    IntegrityCheck* integrityCheck() const { return m_check.get(); }
    LedgerCheck* ledgerCheck() const { return m_ledgerCheck.get(); }

    // The message of a start on a database that another program has open.
    static QString inUseMessage(const QString& databasePath);

private:
    // The settings file's server address when it has one, the database file otherwise.
    QString databaseLocation() const;
    void bindMainWindow();
    // The windows the first frame does not show, made in their order at the first use of any of
    // them or once the first frame is on screen; destroyed again when one of them fails.
    void makeLateWindows();
    void bindLateWindows();
    void destroyLateWindows();
    void integrityChecked();
    void dailyBackupFinished(const QString& error, const QString& secondError, const QStringList& laterDated);

    QString m_databasePath;
    QString m_settingsPath;
    bool m_ownsWindows = false; // the program-wide windows are this program's
    SharedDatasets m_shared;    // bound as their windows come
    std::unique_ptr<DatabaseLock> m_lock;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<CounterShifts> m_shifts; // its hook is on m_db; nothing writes once it went
    std::unique_ptr<IntegrityCheck> m_check;
    std::unique_ptr<LedgerCheck> m_ledgerCheck;
    std::unique_ptr<DailyBackupJob> m_backup;
    QDate m_backupDay; // the day the last copy was started for
    bool m_laterDatedWarned = false;
};
