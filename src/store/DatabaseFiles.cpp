#include "DatabaseFiles.h"

#include "base/KorvelantError.h"
#include "store/ServerAddress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace DatabaseFiles {

namespace {

struct Identity
{
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const Identity&, const Identity&) = default;
};

// Links followed, as a write through the path would follow them.
std::optional<Identity> identityOf(const QString& path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return Identity{st.st_dev, st.st_ino};
}

// The folder a path names its file in, by identity, and the file's name there: two spellings of
// one place that holds no file yet still compare equal.
struct Place
{
    std::optional<Identity> folder;
    QString name;
    bool operator==(const Place& other) const
    {
        return folder && other.folder && *folder == *other.folder && name == other.name;
    }
};

Place placeOf(const QString& path)
{
    const QFileInfo info(QFileInfo(path).absoluteFilePath());
    // A symbolic link puts the write where it points.
    const QFileInfo real = info.isSymLink() ? QFileInfo(info.symLinkTarget()) : info;
    return {identityOf(real.absolutePath()), real.fileName()};
}

QByteArray head(const QString& path, int size)
{
    QFile file(path);
    // A FIFO would hold the open; only plain files are read.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    return file.read(size);
}

bool isDatabaseHeader(const QByteArray& bytes)
{
    return bytes.startsWith(QByteArray("SQLite format 3\0", 16));
}

// What SQLite writes at the start of a database, a write-ahead log, a rollback journal or the
// shared-memory index of a log.
bool looksLikeDatabaseFile(const QString& path)
{
    const QByteArray bytes = head(path, 16);
    if (isDatabaseHeader(bytes))
        return true;
    if (bytes.size() < 8)
        return false;
    const auto byte = [&](int i) { return quint8(bytes[i]); };
    const quint32 first = quint32(byte(0)) << 24 | quint32(byte(1)) << 16 | quint32(byte(2)) << 8 | byte(3);
    if (first == 0x377f0682u || first == 0x377f0683u) // log
        return true;
    if (bytes.startsWith(QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8))) // journal
        return true;
    quint32 version = 0; // the index's version, in the machine's own order
    std::memcpy(&version, bytes.constData(), sizeof version);
    return version == 3007000u;
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QStringList companionSuffixes()
{
    return {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
}

QStringList filesOf(const QString& database)
{
    QStringList files{database};
    for (const QString& suffix : companionSuffixes())
        files << database + suffix;
    return files;
}

bool isOpenByAnyProcess(const QString& path)
{
    const std::optional<Identity> wanted = identityOf(path);
    if (!wanted)
        return false;
    DIR* processes = ::opendir("/proc");
    if (!processes)
        return false;
    bool found = false;
    while (!found) {
        const dirent* process = ::readdir(processes);
        if (!process)
            break;
        if (process->d_name[0] < '0' || process->d_name[0] > '9')
            continue;
        const QByteArray fdFolder = QByteArray("/proc/") + process->d_name + "/fd";
        DIR* fds = ::opendir(fdFolder.constData());
        if (!fds)
            continue; // gone, or another user's
        while (const dirent* fd = ::readdir(fds)) {
            if (fd->d_name[0] == '.')
                continue;
            struct stat st{};
            const QByteArray link = fdFolder + '/' + fd->d_name;
            if (::stat(link.constData(), &st) == 0 && Identity{st.st_dev, st.st_ino} == *wanted) {
                found = true;
                break;
            }
        }
        ::closedir(fds);
    }
    ::closedir(processes);
    return found;
}

QString writeRefusal(const QString& dest, const QStringList& openDatabases)
{
    const QString target = QFileInfo(dest).absoluteFilePath();
    const std::optional<Identity> targetIdentity = identityOf(target);
    const Place targetPlace = placeOf(target);

    for (const QString& database : openDatabases) {
        if (database.isEmpty() || ServerAddress::isAddress(database))
            continue;
        const QString full = QFileInfo(database).absoluteFilePath();
        for (const QString& file : filesOf(full)) {
            const std::optional<Identity> identity = identityOf(file);
            if ((targetIdentity && identity && *identity == *targetIdentity) || placeOf(file) == targetPlace)
                return QStringLiteral("%1 açık veritabanının (%2) dosyası; üzerine yazılmaz. Başka bir "
                                      "dosya adı seçin.")
                    .arg(shown(target), shown(full));
        }
    }

    // A database that some program holds: the file itself, through any link, or a companion's name
    // beside it (a journal written there would be rolled into the database at its next opening).
    const QString real = QFileInfo(target).isSymLink() ? QFileInfo(target).symLinkTarget() : target;
    QStringList held{real};
    for (const QString& suffix : companionSuffixes()) {
        if (real.endsWith(suffix))
            held << real.left(real.size() - suffix.size());
    }
    for (const QString& candidate : std::as_const(held)) {
        const bool database = candidate == real ? looksLikeDatabaseFile(candidate)
                                                : isDatabaseHeader(head(candidate, 16));
        if (database && isOpenByAnyProcess(candidate))
            return QStringLiteral("%1 kullanımdaki bir veritabanının dosyası (%2 bir programda açık); "
                                  "üzerine yazılmaz. Başka bir dosya adı seçin.")
                .arg(shown(target), shown(candidate));
    }
    return QString();
}

void refuseWrite(const QString& dest, const QStringList& openDatabases)
{
    const QString why = writeRefusal(dest, openDatabases);
    if (!why.isEmpty())
        throw KorvelantError(why);
}

QString nonFileKind(const QString& path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return QString();
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("bir klasör");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("bir FIFO (adlandırılmış boru)");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("bir soket");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("bir aygıt dosyası");
    return QStringLiteral("sıradan bir dosya değil");
}

} // namespace DatabaseFiles
