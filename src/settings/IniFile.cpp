/*
 * Reads an initialization file into a list of lines, answers lookups and takes writes on that
 * list, and joins it back into bytes for saving. The constructor checks the codec, reads the bytes
 * and sorts the lines into section headers, entries and other text. Lookups go through an index of
 * line positions, built when first needed and dropped when a line is added. save() refuses if the
 * read met a problem, and compares the new bytes with those last read or saved before it touches
 * the disk.
 */
#include "IniFile.h"

#include "base/KorvelantError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const Codec = "windows-1254";

QString absolute(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

// Write bits are looked at as well as access(): a file or folder marked read-only stays read-only
// for an administrator too, and the save would otherwise replace it.
bool hasWriteBits(const QFileInfo& info)
{
    const QFile::Permissions p = info.permissions();
    return info.isWritable() && (p & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
}

QString folded(const QString& name)
{
    return name.toCaseFolded();
}

// The key is tied to the position of its section header, so equal keys in different sections stay
// apart: a header at index 4 and the key Top give 4, a line break and top.
QString keyOf(int sectionLine, const QString& key)
{
    return QString::number(sectionLine) + QLatin1Char('\n') + folded(key);
}

IniFile::Signature signatureFrom(const struct stat& st)
{
    IniFile::Signature signature;
    signature.exists = true;
    signature.regular = S_ISREG(st.st_mode);
    signature.device = quint64(st.st_dev);
    signature.inode = quint64(st.st_ino);
    signature.size = qint64(st.st_size);
    // Seconds and nanoseconds go into one number: 2 s and 5 ns give 2000000005. Two writes within
    // one second can thus still be told apart where the file system keeps such detail.
    signature.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return signature;
}

} // namespace

IniFile::Signature IniFile::signatureOf(const QString& path)
{
    struct stat st;
    // stat() follows links, so a link is described by its target. Any failure, not just a missing
    // file, gives the default signature with exists false.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return signatureFrom(st);
}

void IniFile::checkCodec()
{
    if (!QStringDecoder(Codec).isValid() || !QStringEncoder(Codec).isValid())
        throw KorvelantError(
            QStringLiteral("Bu sistemde Windows-1254 kod sayfası yok; ayar dosyası okunamaz ve "
                           "yazılamaz."));
}

// Looked at before it is opened, so a FIFO or a device is never opened at all; opened without
// waiting, and looked at again once open, in case something else was put in its place meanwhile.
void IniFile::read()
{
    m_signature = signatureOf(m_path);
    if (!m_signature.exists)
        return;
    if (!m_signature.regular) {
        m_problem = Problem::NotARegularFile;
        return;
    }
    // O_CLOEXEC keeps the descriptor out of programs started from this one, and O_NOCTTY keeps a
    // terminal put at the path from becoming the controlling one.
    const int fd =
        ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        m_problem = Problem::Unreadable;
        return;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        m_problem = Problem::NotARegularFile;
        return;
    }
    // Taken from the open descriptor, so the signature belongs to the file whose bytes are read
    // next and not to one that stood there at the first look.
    m_signature = signatureFrom(st);
    QFile file;
    // Once this succeeds the QFile owns the descriptor and closes it when it goes out of scope;
    // until then it has to be closed by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        m_problem = Problem::Unreadable;
        return;
    }
    m_onDisk = file.readAll();
    // A read that broke off part way is thrown away, so half a file is not taken for the whole.
    if (file.error() != QFileDevice::NoError) {
        m_onDisk.clear();
        m_problem = Problem::Unreadable;
        return;
    }
    // Set only after a full read: save() needs it to tell an empty file from one that is not
    // there.
    m_existsOnDisk = true;
}

IniFile::IniFile(const QString& path) : m_path(path)
{
    checkCodec();
    read();
    QStringDecoder decode(Codec);
    const QString text = decode(m_onDisk);
    // With no text the defaults stay: no lines, CRLF, and a line end after the last line.
    if (text.isEmpty())
        return;

    const int firstBreak = text.indexOf(QLatin1Char('\n'));
    // The first line break decides for the whole file; a text without one keeps the CRLF default.
    if (firstBreak >= 0)
        m_lineEnd = firstBreak > 0 && text.at(firstBreak - 1) == QLatin1Char('\r') ? QStringLiteral("\r\n")
                                                                                   : QStringLiteral("\n");
    m_endsWithLineEnd = text.endsWith(QLatin1Char('\n'));

    QStringList lines = text.split(QLatin1Char('\n'));
    // A closing line end makes split() give one empty piece too many: "a" and a line break come
    // back as "a" and "".
    if (m_endsWithLineEnd)
        lines.removeLast();
    // Windows-1254 gives one character for every byte, so each line keeps its own bytes and a save
    // encodes only the lines the program wrote.
    QList<QByteArray> onDisk = m_onDisk.split('\n');
    if (m_endsWithLineEnd)
        onDisk.removeLast();
    // If the two splits differ in number, bytes and text cannot be paired; the lines then keep no
    // bytes and are encoded afresh on a save.
    const bool keepBytes = onDisk.size() == lines.size();
    // Only the line end the file is written with is taken off, and only where a line has one: any
    // other carriage return stays part of its line, so a save gives back what it read.
    const bool crlf = m_lineEnd.size() == 2;
    QString section;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString raw = lines[i];
        const bool terminated = i + 1 < lines.size() || m_endsWithLineEnd;
        if (crlf && terminated && raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        Line line;
        line.text = raw;
        // raw may have lost its carriage return above. Cutting the bytes to the same length takes
        // it off them too: the six bytes of "Top=5" and a carriage return become five.
        if (keepBytes && onDisk[i].size() >= raw.size()) {
            line.bytes = onDisk[i];
            line.bytes.truncate(raw.size());
        }
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            const int close = trimmed.indexOf(QLatin1Char(']'));
            // Index 0 is the opening bracket. A line without a closing one is kept as plain text,
            // and the section before it goes on.
            if (close > 0) {
                section = trimmed.mid(1, close - 1).trimmed();
                line.isSection = true;
                line.section = section;
            }
        } else if (!trimmed.startsWith(QLatin1Char(';'))) {
            const int eq = raw.indexOf(QLatin1Char('='));
            // An entry above the first header gets an empty section name; buildIndex() leaves it
            // out, so no lookup finds it, but it is still written back.
            if (eq >= 0) {
                line.isEntry = true;
                line.section = section;
                line.key = raw.left(eq).trimmed();
            }
        }
        m_lines.append(line);
    }
}

// Walks the lines once and notes where each name first stands. Keys are filed under their own
// header's position: if [A] stands at index 0 and again at 9, the keys below the second are filed
// under 9, which findSection() does not return for A.
void IniFile::buildIndex() const
{
    m_sectionAt.clear();
    m_keyAt.clear();
    // The remembered answers are line positions too, so they are as outdated as the index they
    // came from.
    m_asked.clear();
    int section = -1;
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        if (line.isSection) {
            section = i;
            const QString name = folded(line.section);
            if (!m_sectionAt.contains(name))
                m_sectionAt.insert(name, i);
        } else if (line.isEntry && section >= 0) {
            const QString name = keyOf(section, line.key);
            if (!m_keyAt.contains(name))
                m_keyAt.insert(name, i);
        }
    }
    m_indexed = true;
}

int IniFile::findSection(const QString& section) const
{
    if (!m_indexed)
        buildIndex();
    return m_sectionAt.value(folded(section), -1);
}

int IniFile::findKey(const QString& section, const QString& key) const
{
    // The first section of that name is the one read and written, as the system does, and in it the
    // first entry of that key.
    if (!m_indexed)
        buildIndex();
    // The program asks for the same few keys at every pass: they are answered from a small table
    // of their own, whatever the size of the file.
    const QString asked = section + QLatin1Char('\n') + key;
    if (const auto found = m_asked.constFind(asked); found != m_asked.constEnd())
        return *found;
    const int start = findSection(section);
    const int line = start < 0 ? -1 : m_keyAt.value(keyOf(start, key), -1);
    // A miss is remembered as well, as -1. The names are kept in the case they were asked in, so
    // Top and top take two places here with the same answer.
    m_asked.insert(asked, line);
    return line;
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    return findKey(section, key) >= 0;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const int i = findKey(section, key);
    // The default stands in for an absent key only: "Top=" is present and gives an empty string.
    if (i < 0)
        return defaultValue;
    const QString& text = m_lines[i].text;
    return text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
}

// Takes an optional sign, then an optional hexadecimal prefix, then digits to the end, so "-$10"
// is -16. ok turns true only at the last step; each early return gives 0 with ok false.
int IniFile::parseInteger(const QString& input, bool* ok)
{
    *ok = false;
    QString text = input.trimmed();
    bool negative = false;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text.remove(0, 1);
    }
    int base = 10;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        text.remove(0, 2);
    } else if (text.startsWith(QLatin1Char('$'))) {
        base = 16;
        text.remove(0, 1);
    }
    if (text.isEmpty())
        return 0;
    for (const QChar c : text) {
        // isDigit() also accepts digits of other scripts, hence the limit to ASCII. A second sign
        // or a blank inside fails here too, as in "--5" or "1 2".
        const bool digit = c.isDigit() && c.unicode() < 128;
        const bool hexLetter = base == 16 && ((c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                                              (c >= QLatin1Char('A') && c <= QLatin1Char('F')));
        if (!digit && !hexLetter)
            return 0;
    }
    bool converted = false;
    const quint64 magnitude = text.toULongLong(&converted, base);
    if (!converted)
        return 0;
    qint64 value = 0;
    if (base == 16) {
        // Hexadecimal fills the 32 bits: $FFFFFFFF is -1.
        if (magnitude > 0xFFFFFFFFull)
            return 0;
        // Going through 32 bits turns the top bit into the sign: $FFFFFFFE gives -2.
        value = qint32(quint32(magnitude));
        if (negative)
            value = -value;
        // The value is held in 64 bits for one case: -$80000000 turns -2147483648 into 2147483648,
        // which no int can hold, and is refused.
        if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
            return 0;
    } else {
        // The negative side reaches one further: 2147483648 passes with a minus and fails without.
        if (magnitude > quint64(std::numeric_limits<int>::max()) + (negative ? 1 : 0))
            return 0;
        value = negative ? -qint64(magnitude) : qint64(magnitude);
    }
    *ok = true;
    return int(value);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    if (!contains(section, key))
        return defaultValue;
    bool ok = false;
    const int value = parseInteger(readString(section, key, QString()), &ok);
    return ok ? value : defaultValue;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    Line entry;
    entry.text = key + QLatin1Char('=') + value;
    entry.isEntry = true;
    entry.key = key;

    const int existing = findKey(section, key);
    if (existing >= 0) {
        // The whole line is compared, not just the value: "top = 5" is rewritten as "Top=5", while
        // an exact match keeps its bytes and does not mark the file changed.
        if (m_lines[existing].text == entry.text)
            return;
        entry.section = m_lines[existing].section;
        // The new line carries no bytes, which makes encoded() encode it. No line moves, so the
        // index stays valid.
        m_lines[existing] = entry;
        m_changed = true;
        return;
    }
    m_changed = true;
    const int start = findSection(section);
    if (start < 0) {
        Line header;
        header.text = QLatin1Char('[') + section + QLatin1Char(']');
        header.isSection = true;
        header.section = section;
        entry.section = section;
        m_lines.append(header);
        m_lines.append(entry);
        // The index does not know the added lines, and findKey() has just remembered -1 for this
        // key; without a rebuild the next write would add it again.
        m_indexed = false;
        return;
    }
    // After the last non-blank line of the section, so blank lines between sections stay between them.
    int at = start + 1;
    // With [A], x=1, a blank line and [B] at 0 to 3, the entry goes in at 2. In a section with
    // nothing but blank lines it lands right under the header.
    for (int i = start + 1; i < m_lines.size() && !m_lines[i].isSection; ++i) {
        if (!m_lines[i].text.trimmed().isEmpty())
            at = i + 1;
    }
    entry.section = m_lines[start].section;
    m_lines.insert(at, entry);
    m_indexed = false;
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QByteArray IniFile::encoded() const
{
    QStringEncoder encode(Codec);
    const QByteArray lineEnd = encode(m_lineEnd);
    QByteArray bytes;
    bytes.reserve(m_onDisk.size() + 4096);
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        // The bytes are used when there is one for each character; a line the program wrote has
        // none and goes through the encoder.
        if (line.bytes.size() == line.text.size() && !line.text.isEmpty())
            bytes += line.bytes;
        else
            bytes += encode(line.text);
        // The last line gets an end only if the file had one there. A former last line without one
        // gets it once another line follows.
        if (i + 1 < m_lines.size() || m_endsWithLineEnd)
            bytes += lineEnd;
    }
    return bytes;
}

QString IniFile::writeFailure(const QString& path, const QString& cause)
{
    // The first line is the settings file's own wording; the second says why, for the operator.
    return QStringLiteral("Unable to write to %1\nAyarlar dosyası yazılamadı: %2.").arg(absolute(path), cause);
}

bool IniFile::save()
{
    const auto unable = [this](const QString& cause) { return KorvelantError(writeFailure(m_path, cause)); };
    // What could not be read is not replaced: its entries would be lost.
    if (m_problem == Problem::NotARegularFile)
        throw unable(QStringLiteral("bu ad bir dosyanın değil (bir klasör ya da özel bir dosya)"));
    if (m_problem != Problem::None)
        throw unable(QStringLiteral("dosya okunamadığı için üzerine yazılmadı, içindekiler kaybolmasın"));
    // A missing file passes this even without a change, so it is created.
    if (m_existsOnDisk && !m_changed)
        return false;
    const QByteArray bytes = encoded();
    // Values may have been changed and changed back; clearing the mark lets the next call stop at
    // the test above.
    if (m_existsOnDisk && bytes == m_onDisk) {
        m_changed = false;
        return false;
    }
    const Signature now = signatureOf(m_path);
    if (now.exists && !now.regular)
        throw unable(QStringLiteral("bu ad bir dosyanın değil (bir klasör ya da özel bir dosya)"));
    const QFileInfo info(m_path);
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists())
        throw unable(QStringLiteral("%1 klasörü yok").arg(folder.absoluteFilePath()));
    if (!folder.isDir())
        throw unable(QStringLiteral("%1 bir klasör değil").arg(folder.absoluteFilePath()));
    if (info.exists() && !hasWriteBits(info))
        throw unable(QStringLiteral("dosya salt okunur"));
    // The new file is made in the folder and renamed into place, so write access to the old file
    // alone is not enough.
    if (!hasWriteBits(folder))
        throw unable(QStringLiteral("%1 klasörüne yazma izni yok").arg(folder.absoluteFilePath()));
    QSaveFile file(m_path);
    // Unbuffered: a buffered QSaveFile loses a short write on a full disk and commits a cut file.
    errno = 0;
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                         file.write(bytes) == bytes.size() && file.commit();
    if (!written) {
        // Kept at once, because cancelWriting() and the disk query below may set errno themselves.
        const int errorNumber = errno;
        file.cancelWriting();
        const QStorageInfo disk(folder.absoluteFilePath());
        if (errorNumber == ENOSPC || errorNumber == EDQUOT || (disk.isValid() && disk.bytesAvailable() == 0))
            throw unable(QStringLiteral("diskte yer kalmadı"));
        if (errorNumber == EROFS)
            throw unable(QStringLiteral("disk yalnızca okunabilir"));
        if (errorNumber == EACCES || errorNumber == EPERM)
            throw unable(QStringLiteral("%1 klasörüne yazma izni yok").arg(folder.absoluteFilePath()));
        if (errorNumber == EFBIG)
            throw unable(QStringLiteral("dosya, izin verilen en büyük boyutu aşıyor"));
        throw unable(QStringLiteral("disk yazma hatası"));
    }
    m_onDisk = bytes;
    m_existsOnDisk = true;
    m_changed = false;
    // The rename has put another file at the path, so the signature is taken anew; with the old
    // one a caller comparing signatures would take this save for a change from outside.
    m_signature = signatureOf(m_path);
    return true;
}
