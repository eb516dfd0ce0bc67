/*
 * Reads the main window's settings from an INI file into plain values and writes a window's state
 * back. Both directions build the column keys with captionKey and widthKey, so a column is found
 * again under the key it was saved with. The default lists serve twice: as the starting values of
 * a load and as the filler for short lists in a save.
 */
#include "MainSettings.h"

#include "IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

const QString SectionSettings = QStringLiteral("Ayarlar");
const QString SectionColumns = QStringLiteral("Kolonlar");
const QString SectionTitles = QStringLiteral("Başlıklar");

// The number is padded to two digits: 1 gives Kol01_Adi and 14 gives Kol14_Adi.
QString captionKey(int n)
{
    return QStringLiteral("Kol%1_Adi").arg(n, 2, 10, QLatin1Char('0'));
}

QString widthKey(int n)
{
    return QStringLiteral("Kol%1_Boy").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

// Must keep ColumnCount entries, in column order: load and save index the list up to 13 without
// checking its size. The last caption is a null string.
QStringList MainSettings::defaultCaptions()
{
    return {QStringLiteral("No"),          QStringLiteral("Kullanıcı"),
            QStringLiteral("Bilgisayar"),  QStringLiteral("İşlem"),
            QStringLiteral("Başlangıç"),   QStringLiteral("Saat"),
            QStringLiteral("Ücret Limit"), QStringLiteral("S.Limit"),
            QStringLiteral("D.Limit"),     QStringLiteral("Saat"),
            QStringLiteral("Dakika"),      QStringLiteral("Ücret"),
            QStringLiteral("Durum"),       QString()};
}

// Bound to the same count and order as defaultCaptions().
QList<int> MainSettings::defaultWidths()
{
    return {20, 60, 60, 50, 50, 50, 80, 20, 20, 20, 20, 80, 100, 100};
}

MainSettings loadMainSettings(const QString& path)
{
    const IniFile ini(path);
    MainSettings s;
    // Each field is passed as its own default, so the initializers in MainSettings are the only
    // place where these defaults are set.
    s.top = ini.readInteger(SectionSettings, QStringLiteral("Top"), s.top);
    s.left = ini.readInteger(SectionSettings, QStringLiteral("Left"), s.left);
    s.width = ini.readInteger(SectionSettings, QStringLiteral("Width"), s.width);
    s.height = ini.readInteger(SectionSettings, QStringLiteral("Height"), s.height);
    // Keys count from 1, the lists from 0: Kol01 belongs to index 0.
    for (int n = 1; n <= MainSettings::ColumnCount; ++n) {
        s.columnCaptions[n - 1] = ini.readString(SectionColumns, captionKey(n), s.columnCaptions[n - 1]);
        s.columnWidths[n - 1] = ini.readInteger(SectionColumns, widthKey(n), s.columnWidths[n - 1]);
    }
    s.stateCode = ini.readInteger(SectionSettings, QStringLiteral("MaxDurum"), s.stateCode);
    s.caption = ini.readString(SectionTitles, QStringLiteral("Caption"), s.caption);
    return s;
}

bool saveMainSettings(const QString& path, const WindowSnapshot& window, const QStringList& columnCaptions,
                      const QList<int>& columnWidths, const QDateTime& now)
{
    const QStringList defaultCaptions = MainSettings::defaultCaptions();
    const QList<int> defaultWidths = MainSettings::defaultWidths();

    IniFile ini(path);
    ini.writeString(SectionTitles, QStringLiteral("Başlık"), QStringLiteral("Korvelant for Windows"));
    ini.writeInteger(SectionSettings, QStringLiteral("Top"), window.top);
    ini.writeInteger(SectionSettings, QStringLiteral("Left"), window.left);
    ini.writeInteger(SectionSettings, QStringLiteral("Height"), window.height);
    ini.writeInteger(SectionSettings, QStringLiteral("Width"), window.width);
    for (int n = 1; n <= MainSettings::ColumnCount; ++n) {
        const int i = n - 1;
        // A list shorter than ColumnCount is filled from the defaults, and entries past it are
        // ignored. With 10 captions, Kol11 to Kol14 get the default ones.
        ini.writeString(SectionColumns, captionKey(n),
                        i < columnCaptions.size() ? columnCaptions[i] : defaultCaptions[i]);
        ini.writeInteger(SectionColumns, widthKey(n),
                         i < columnWidths.size() ? columnWidths[i] : defaultWidths[i]);
    }
    ini.writeString(SectionSettings, QStringLiteral("Kapanış"), QStringLiteral("Evet"));
    // The time has a fixed form, but the date follows the default locale's short format, so its
    // text differs between systems. As the time holds seconds, two saves of an unchanged window
    // normally differ in content.
    ini.writeString(SectionSettings, QStringLiteral("Saat"), now.time().toString(QStringLiteral("HH:mm:ss")));
    ini.writeString(SectionSettings, QStringLiteral("Tarih"),
                    QLocale().toString(now.date(), QLocale::ShortFormat));
    ini.writeString(SectionSettings, QStringLiteral("Yazan"), QStringLiteral("Talundar"));
    ini.writeString(SectionSettings, QStringLiteral("Yapım"), QStringLiteral("Vostrel"));
    ini.writeBool(SectionSettings, QStringLiteral("MaxDurum"), window.maximizedOrMinimized);
    return ini.save();
}
