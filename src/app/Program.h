#pragma once

#include <QString>
#include <memory>

class Database;
class IntegrityCheck;
class QWidget;

// The program's start-up and end: one database, the seven windows created once in their order
// (Form1, Ayarlar, Baslat, Bitir, Rapor, About, Tanimlar1) and destroyed in reverse order. Tests build
// the whole program on a temporary database with it.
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

    // Opens the database and creates the windows, each with that database. Raises KorvelantError
    // when the database cannot be reached; the windows made so far are destroyed again.
    void createWindows();

    // Shows the main window, which runs its first display and its activation, and starts the check
    // of the database file in the background. A damaged file is reported once, and every later
    // write is refused.
    void showMainWindow();

    // Destroys the windows, the main window last, and closes the database.
    void destroyWindows();

    Database* database() const { return m_db.get(); }
    IntegrityCheck* integrityCheck() const { return m_check.get(); }

private:
    void integrityChecked();

    QString m_databasePath;
    QString m_settingsPath;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<IntegrityCheck> m_check;
};
