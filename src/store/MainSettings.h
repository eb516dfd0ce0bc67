#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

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
// when the executable's folder is not writable (SettingsLocation.h).
QString settingsFilePath();

// Reads the file at path, with every key's default.
MainSettings loadMainSettings(const QString& path);

// The 39 writes in their order, then one atomic save. Raises KorvelantError
// "Unable to write to <full path>" when the file cannot be written; the old file stays whole.
// Returns false when the content did not change and the disk was not touched.
bool saveMainSettings(const QString& path, const WindowSnapshot& window, const QStringList& columnCaptions,
                      const QList<int>& columnWidths, const QDateTime& now);
