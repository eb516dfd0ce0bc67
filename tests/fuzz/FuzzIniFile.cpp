// The settings file over any bytes: read as the main window reads it at start, saved as a pass of
// the metering saves it, and read again. What the program wrote reads back as written, what it does
// not know is left alone, and a second save with nothing new does not touch the disk.
#include "FuzzCheck.h"
#include "base/KorvelantError.h"
#include "settings/IniFile.h"
#include "settings/MainSettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <memory>

namespace {

QTemporaryDir* folder = nullptr;

struct Key
{
    QString section;
    QString key;
};

// Sections and keys as the file form has them: "[name]" opens a section, "key=value" is an entry.
QList<Key> keysIn(const QByteArray& bytes)
{
    QStringDecoder decode("windows-1254");
    const QString text = decode(bytes);
    QList<Key> keys;
    QString section;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            const int close = trimmed.indexOf(QLatin1Char(']'));
            if (close > 0)
                section = trimmed.mid(1, close - 1).trimmed();
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && !trimmed.startsWith(QLatin1Char(';')))
            keys.append({section, line.left(eq).trimmed()});
    }
    return keys;
}

// The 39 entries a save writes.
QList<Key> writtenKeys()
{
    QList<Key> keys;
    for (const char* key :
         {"Top", "Left", "Height", "Width", "Kapanış", "Saat", "Tarih", "Yazan", "Yapım", "MaxDurum"})
        keys.append({QStringLiteral("Ayarlar"), QString::fromUtf8(key)});
    keys.append({QStringLiteral("Başlıklar"), QStringLiteral("Başlık")});
    for (int n = 1; n <= MainSettings::ColumnCount; ++n) {
        keys.append(
            {QStringLiteral("Kolonlar"), QStringLiteral("Kol%1_Adi").arg(n, 2, 10, QLatin1Char('0'))});
        keys.append(
            {QStringLiteral("Kolonlar"), QStringLiteral("Kol%1_Boy").arg(n, 2, 10, QLatin1Char('0'))});
    }
    return keys;
}

// Names match as the file matches them, regardless of case.
bool isWritten(const QList<Key>& ours, const Key& k)
{
    for (const Key& w : ours) {
        if (w.section.compare(k.section, Qt::CaseInsensitive) == 0 &&
            w.key.compare(k.key, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Every line end of one kind and no other carriage return: such a file is kept byte for byte.
bool uniformLineEnds(const QByteArray& bytes)
{
    const qsizetype crlf = bytes.count("\r\n");
    const qsizetype lf = bytes.count('\n');
    const qsizetype cr = bytes.count('\r');
    return cr == crlf && (crlf == 0 || crlf == lf);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    IniFile::checkCodec();
    folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = QDir(folder->path()).filePath(QStringLiteral("Korvelant.INI"));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
                   path);
    }

    const IniFile before(path);
    if (uniformLineEnds(bytes))
        FUZZ_CHECK(before.encoded() == bytes, QString::fromLatin1(bytes.toHex()));

    const MainSettings loaded = loadMainSettings(path);
    WindowSnapshot window;
    window.left = loaded.left;
    window.top = loaded.top;
    window.width = loaded.width;
    window.height = loaded.height;
    window.maximizedOrMinimized = loaded.stateCode == 1 || loaded.stateCode == 2;
    const QDateTime now(QDate(2024, 3, 15), QTime(14, 5, 9));
    try {
        saveMainSettings(path, window, loaded.columnCaptions, loaded.columnWidths, now);
    } catch (const KorvelantError& error) {
        FUZZ_CHECK(false, error.message());
    }
    // One save leaves one file: no temporary one beside it.
    FUZZ_CHECK(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size() == 1,
               folder->path());

    const QByteArray saved = readAll(path);
    const MainSettings reloaded = loadMainSettings(path);
    FUZZ_CHECK(reloaded.columnCaptions == loaded.columnCaptions, QString::fromLatin1(bytes.toHex()));
    FUZZ_CHECK(reloaded.columnWidths == loaded.columnWidths, QString::fromLatin1(bytes.toHex()));
    FUZZ_CHECK(reloaded.left == window.left && reloaded.top == window.top && reloaded.width == window.width &&
                   reloaded.height == window.height,
               QString::fromLatin1(bytes.toHex()));
    FUZZ_CHECK(reloaded.stateCode == (window.maximizedOrMinimized ? 1 : 0),
               QString::fromLatin1(bytes.toHex()));
    FUZZ_CHECK(reloaded.caption == loaded.caption, QString::fromLatin1(bytes.toHex()));

    const IniFile after(path);
    FUZZ_CHECK(after.readString(QStringLiteral("Ayarlar"), QStringLiteral("Yapım"), QString()) ==
                   QStringLiteral("Vostrel"),
               QString::fromLatin1(bytes.toHex()));
    FUZZ_CHECK(after.readString(QStringLiteral("Başlıklar"), QStringLiteral("Başlık"), QString()) ==
                   QStringLiteral("Korvelant for Windows"),
               QString::fromLatin1(bytes.toHex()));
    // Entries the program does not write keep their values.
    const QList<Key> ours = writtenKeys();
    for (const Key& k : keysIn(bytes)) {
        if (isWritten(ours, k))
            continue;
        FUZZ_CHECK(after.readString(k.section, k.key, QStringLiteral("<absent>")) ==
                       before.readString(k.section, k.key, QStringLiteral("<absent>")),
                   k.section + QStringLiteral("/") + k.key + QStringLiteral(" in ") +
                       QString::fromLatin1(bytes.toHex()));
    }

    // What the program wrote, it reads back byte for byte: the same save again touches nothing.
    FUZZ_CHECK(after.encoded() == saved, QString::fromLatin1(bytes.toHex()));
    bool changed = true;
    try {
        changed = saveMainSettings(path, window, loaded.columnCaptions, loaded.columnWidths, now);
    } catch (const KorvelantError& error) {
        FUZZ_CHECK(false, error.message());
    }
    FUZZ_CHECK(!changed && readAll(path) == saved, QString::fromLatin1(bytes.toHex()));
    return 0;
}
