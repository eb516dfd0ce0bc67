#pragma once

#include "IniFile.h"
#include "store/ServerLimits.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What the settings file holds for the main window, as plain values, so LoadSettings and
// SaveSettings can be run without a window.
struct MainSettings
{
    static constexpr int ColumnCount = 14;

    int left = 10;
    int top = 10;
    int width = 585;
    int height = 395;
    int stateCode = 0; // MaxDurum as read: 0 normal, 1 maximized, 2 minimized, other: no change
    QString caption = QStringLiteral("Korvelant W32 Build 0.5");
    QStringList columnCaptions = defaultCaptions();
    QList<int> columnWidths = defaultWidths();

    static QStringList defaultCaptions();
    static QList<int> defaultWidths();
};

// The main window's state at the moment of a save.
struct WindowSnapshot
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool maximizedOrMinimized = false;
};

// The executable's path with the extension replaced by ".INI"; in the user's configuration folder
// when the executable is installed in the system's folders (SettingsLocation.h).
QString settingsFilePath();

// Reads the file at path, with every key's default.
MainSettings loadMainSettings(const QString& path);

// [Veritabanı] Adres of the file at path: the connection URI of a PostgreSQL server, or empty for
// "Korvelant.mdb" in the working directory. The settings save leaves the section as it stands.
QString databaseAddress(const QString& path);

// [Veritabanı] BaglantiSuresi and YanitSuresi of the file at path: how many seconds a counter waits
// to be connected to its server and for the answer to one statement. A missing or unreadable value
// is the default; one out of range is brought to the nearest that can be used.
ServerLimits serverLimits(const QString& path);

// [Yedek] Klasor of the file at path: a second folder (a stick, another disk) that each day's copy
// of the database goes to as well; empty when there is none. The settings save leaves it alone.
QString secondBackupFolder(const QString& path);

// [Kasa] Adi of the file at path: the name of this counter's drawer, which its shifts are kept
// under; the machine's host name when the file has none. The settings save leaves it alone.
QString drawerName(const QString& path);

// The 39 writes in their order, then one atomic save. Raises KorvelantError
// "Unable to write to <full path>" when the file cannot be written; the old file stays whole.
// Returns false when the content did not change and the disk was not touched.
bool saveMainSettings(const QString& path, const WindowSnapshot& window, const QStringList& columnCaptions,
                      const QList<int>& columnWidths, const QDateTime& now);

// The settings file of one run. What was last read or written stays in memory: a save reads the
// file again only when its size, modification time or identity changed since, so a pass costs the
// same whatever the file holds besides the program's keys.
class MainSettingsFile
{
public:
    explicit MainSettingsFile(const QString& path = QString()) : m_path(path) {}
    QString path() const { return m_path; }
    void setPath(const QString& path);

    // Reads the file afresh. When it could not be read (Problem), the defaults apply and
    // problemMessage() says so, naming the file.
    MainSettings load();
    QString problemMessage() const;

    // As saveMainSettings. A file whose problem load() has reported is left alone without another
    // message while it stays as it was.
    bool save(const WindowSnapshot& window, const QStringList& columnCaptions, const QList<int>& columnWidths,
              const QDateTime& now);

    // How many times the file has been read, for the tests of the cache.
    int reads() const { return m_reads; }

private:
    IniFile& current();

    QString m_path;
    std::optional<IniFile> m_ini;
    std::optional<IniFile::Signature> m_reported; // the file whose problem load() reported
    int m_reads = 0;
};
