/*
 * Moves the main window's place, column captions and widths between a settings file and memory,
 * and reads single values such as the database address and time limits. The free functions parse
 * the file at each call, while MainSettingsFile keeps one parsed file and reads again when the
 * signature at the path differs. Both ways go through the same reader and writer, so they use the
 * same keys. MainSettingsFile::load() notes a file it could not read, and its save() then leaves
 * that file alone.
 */
#include "MainSettings.h"

#include "IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSysInfo>
#include <algorithm>

namespace {

const QString SectionSettings = QStringLiteral("Ayarlar");
const QString SectionColumns = QStringLiteral("Kolonlar");
const QString SectionTitles = QStringLiteral("Başlıklar");

// Column numbers start at 1 and are padded to two digits: 3 gives Kol03_Adi.
QString captionKey(int n)
{
    return QStringLiteral("Kol%1_Adi").arg(n, 2, 10, QLatin1Char('0'));
}

QString widthKey(int n)
{
    return QStringLiteral("Kol%1_Boy").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

// The place in the list is the column, index 0 being Kol01. The list must reach ColumnCount, since
// writeMainSettings() falls back on it by index.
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

// Same order and same length rule as the captions: index 6, 80, is the width for Kol07_Boy.
QList<int> MainSettings::defaultWidths()
{
    return {20, 60, 60, 50, 50, 50, 80, 20, 20, 20, 20, 80, 100, 100};
}

namespace {

MainSettings readMainSettings(const IniFile& ini)
{
    // The struct's own defaults are passed as the fallback, so an absent key, or a number that
    // does not parse, leaves its field as it was.
    MainSettings s;
    s.top = ini.readInteger(SectionSettings, QStringLiteral("Top"), s.top);
    s.left = ini.readInteger(SectionSettings, QStringLiteral("Left"), s.left);
    s.width = ini.readInteger(SectionSettings, QStringLiteral("Width"), s.width);
    s.height = ini.readInteger(SectionSettings, QStringLiteral("Height"), s.height);
    for (int n = 1; n <= MainSettings::ColumnCount; ++n) {
        s.columnCaptions[n - 1] = ini.readString(SectionColumns, captionKey(n), s.columnCaptions[n - 1]);
        s.columnWidths[n - 1] = ini.readInteger(SectionColumns, widthKey(n), s.columnWidths[n - 1]);
    }
    // Saved as 1 or 0 but read as a number, so another value in the file comes through unchanged.
    s.stateCode = ini.readInteger(SectionSettings, QStringLiteral("MaxDurum"), s.stateCode);
    s.caption = ini.readString(SectionTitles, QStringLiteral("Caption"), s.caption);
    return s;
}

// The 39 writes in their order.
void writeMainSettings(IniFile& ini, const WindowSnapshot& window, const QStringList& columnCaptions,
                       const QList<int>& columnWidths, const QDateTime& now)
{
    const QStringList defaultCaptions = MainSettings::defaultCaptions();
    const QList<int> defaultWidths = MainSettings::defaultWidths();

    ini.writeString(SectionTitles, QStringLiteral("Başlık"), QStringLiteral("Korvelant for Windows"));
    ini.writeInteger(SectionSettings, QStringLiteral("Top"), window.top);
    ini.writeInteger(SectionSettings, QStringLiteral("Left"), window.left);
    ini.writeInteger(SectionSettings, QStringLiteral("Height"), window.height);
    ini.writeInteger(SectionSettings, QStringLiteral("Width"), window.width);
    for (int n = 1; n <= MainSettings::ColumnCount; ++n) {
        // A list shorter than the columns is filled up from the defaults at the same index: with
        // three captions given, columns 4 and up get theirs.
        const int i = n - 1;
        ini.writeString(SectionColumns, captionKey(n),
                        i < columnCaptions.size() ? columnCaptions[i] : defaultCaptions[i]);
        ini.writeInteger(SectionColumns, widthKey(n),
                         i < columnWidths.size() ? columnWidths[i] : defaultWidths[i]);
    }
    ini.writeString(SectionSettings, QStringLiteral("Kapanış"), QStringLiteral("Evet"));
    // The time of the save is part of the text, so a save even a second later differs from the
    // file and is written.
    ini.writeString(SectionSettings, QStringLiteral("Saat"), now.time().toString(QStringLiteral("HH:mm:ss")));
    // The date takes the short form of the default locale, unlike the time, whose form is fixed.
    ini.writeString(SectionSettings, QStringLiteral("Tarih"),
                    QLocale().toString(now.date(), QLocale::ShortFormat));
    ini.writeString(SectionSettings, QStringLiteral("Yazan"), QStringLiteral("Talundar"));
    ini.writeString(SectionSettings, QStringLiteral("Yapım"), QStringLiteral("Vostrel"));
    ini.writeBool(SectionSettings, QStringLiteral("MaxDurum"), window.maximizedOrMinimized);
}

// The same thing at the path, whatever its size or time now.
bool sameObject(const IniFile::Signature& a, const IniFile::Signature& b)
{
    return a.exists == b.exists && a.regular == b.regular && a.device == b.device && a.inode == b.inode;
}

} // namespace

QString databaseAddress(const QString& path)
{
    return IniFile(path)
        .readString(QStringLiteral("Veritabanı"), QStringLiteral("Adres"), QString())
        .trimmed();
}

ServerLimits serverLimits(const QString& path)
{
    const IniFile file(path);
    const QString section = QStringLiteral("Veritabanı");
    auto seconds = [&](const QString& key, int defaultValue, int minimum) {
        // The clamp applies to the default as well as to what the file says. std::clamp needs the
        // minimum to be no greater than MaximumSeconds.
        return std::clamp(file.readInteger(section, key, defaultValue), minimum, ServerLimits::MaximumSeconds);
    };
    ServerLimits limits;
    limits.connectSeconds = seconds(QStringLiteral("BaglantiSuresi"), ServerLimits::DefaultConnectSeconds,
                                    ServerLimits::MinimumConnectSeconds);
    limits.answerSeconds = seconds(QStringLiteral("YanitSuresi"), ServerLimits::DefaultAnswerSeconds,
                                   ServerLimits::MinimumAnswerSeconds);
    return limits;
}

QString secondBackupFolder(const QString& path)
{
    return IniFile(path).readString(QStringLiteral("Yedek"), QStringLiteral("Klasor"), QString()).trimmed();
}

QString drawerName(const QString& path)
{
    const QString name = IniFile(path).readString(QStringLiteral("Kasa"), QStringLiteral("Adi"), QString()).trimmed();
    // Tested here rather than passed as the default, because readString() gives an empty string
    // for a key that is present but blank.
    return name.isEmpty() ? QSysInfo::machineHostName() : name;
}

MainSettings loadMainSettings(const QString& path)
{
    return readMainSettings(IniFile(path));
}

bool saveMainSettings(const QString& path, const WindowSnapshot& window, const QStringList& columnCaptions,
                      const QList<int>& columnWidths, const QDateTime& now)
{
    // The file is parsed before it is written, so entries this program does not write are kept. If
    // it could not be read, save() raises an error.
    IniFile ini(path);
    writeMainSettings(ini, window, columnCaptions, columnWidths, now);
    return ini.save();
}

void MainSettingsFile::setPath(const QString& path)
{
    // Setting the same path again keeps the parsed file and the noted problem; a new path drops
    // both, as they belong to the old one.
    if (path == m_path)
        return;
    m_path = path;
    m_ini.reset();
    m_reported.reset();
}

// Returns the parsed file, read anew if the signature at the path is no longer that of the last
// read or save. A new read replaces the object, along with any writes not yet saved, so the
// reference should not be kept across calls.
IniFile& MainSettingsFile::current()
{
    if (!m_ini || IniFile::signatureOf(m_path) != m_ini->signature()) {
        m_ini.emplace(m_path);
        ++m_reads;
    }
    return *m_ini;
}

MainSettings MainSettingsFile::load()
{
    // Dropped to force a read. Access rights are not part of the signature, so a file that has
    // become readable since would otherwise still count as unreadable.
    m_ini.reset();
    m_reported.reset();
    IniFile& ini = current();
    if (ini.problem() != IniFile::Problem::None)
        m_reported = ini.signature();
    return readMainSettings(ini);
}

QString MainSettingsFile::problemMessage() const
{
    // Nothing is read here: before the first load() or save() there is no problem to tell of.
    if (!m_ini)
        return QString();
    const QString path = QFileInfo(m_path).absoluteFilePath();
    switch (m_ini->problem()) {
    case IniFile::Problem::None:
        return QString();
    case IniFile::Problem::NotARegularFile:
        return QStringLiteral("Ayar dosyası %1 bir dosya değil (bir klasör, aygıt ya da boru). Varsayılan "
                              "ayarlar kullanılıyor; ayarlar bu dosyaya kaydedilmeyecek.")
            .arg(path);
    case IniFile::Problem::Unreadable:
        return QStringLiteral("Ayar dosyası %1 okunamadı. Varsayılan ayarlar kullanılıyor; ayarlar bu "
                              "dosyaya kaydedilmeyecek.")
            .arg(path);
    }
    return QString();
}

bool MainSettingsFile::save(const WindowSnapshot& window, const QStringList& columnCaptions,
                            const QList<int>& columnWidths, const QDateTime& now)
{
    IniFile& ini = current();
    // Passes over just the object load() found bad. If the problem arose later, or something else
    // unreadable now has the name, the call goes on and ini.save() raises the error.
    if (ini.problem() != IniFile::Problem::None && m_reported && sameObject(*m_reported, ini.signature()))
        return false;
    writeMainSettings(ini, window, columnCaptions, columnWidths, now);
    return ini.save();
}
