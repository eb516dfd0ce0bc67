#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// A Windows initialization file, Windows-1254 on disk. Section and key names match regardless of
// case; a value is the text after the first '=' with its blanks trimmed. Writes change the text in
// memory: an existing key is replaced where it stands, a new key goes to the end of its section and a
// new section to the end of the file; entries the program does not know are kept. save() writes the
// whole text once, atomically, and only when it differs from what is on disk.
class IniFile
{
public:
    // Raises KorvelantError when this Qt cannot encode Windows-1254 (the file would be unreadable
    // for the program it is shared with).
    static void checkCodec();

    // What stood at the path when it was read. A file that is missing is no problem; one that
    // cannot be read, or a FIFO, device or folder in its place, reads as empty and is never replaced.
    enum class Problem
    {
        None,
        Unreadable,
        NotARegularFile
    };

    // What identifies the file's content on disk without reading it.
    struct Signature
    {
        bool exists = false;
        bool regular = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        friend bool operator==(const Signature&, const Signature&) = default;
    };
    static Signature signatureOf(const QString& path); // a stat, nothing opened

    // Reads the file; a missing or unreadable file is empty. Never blocks: nothing but a regular
    // file is opened, and that without waiting.
    explicit IniFile(const QString& path);
    QString path() const { return m_path; }
    Problem problem() const { return m_problem; }
    Signature signature() const { return m_signature; } // as read or last saved

    bool contains(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    // Decimal, or hexadecimal with "0x", "0X" or "$"; anything else, or an absent key, gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value); // "1" or "0"

    QByteArray encoded() const; // the whole file as it would be written

    // Writes a temporary file beside it and renames it over the old one; the old file stays whole on
    // failure. Raises KorvelantError(writeFailure(...)) on failure, and when the
    // path holds something that was not read as a file (Problem, or no regular file now). Returns
    // false when nothing had to be written.
    bool save();

    // The failure's message: "Unable to write to <full path>", then the cause in Turkish.
    static QString writeFailure(const QString& path, const QString& cause);

    // Reads a whole number as the integer keys do; nullopt-like: ok is false when it is none.
    static int parseInteger(const QString& text, bool* ok);

private:
    struct Line
    {
        QString text;     // the line as read, or as the program wrote it
        QString section;  // for section lines: the name
        QString key;      // for entry lines: the key
        QByteArray bytes; // the line as it stands on disk, while the program has not written it
        bool isSection = false;
        bool isEntry = false;
    };
    int findSection(const QString& section) const;
    int findKey(const QString& section, const QString& key) const;
    void buildIndex() const;
    void read();

    QString m_path;
    QList<Line> m_lines;
    QByteArray m_onDisk;
    bool m_existsOnDisk = false;
    Problem m_problem = Problem::None;
    Signature m_signature;
    bool m_changed = false; // a write changed a line since the last read or save
    // Where each section and key first stands, by case-folded name, so a large file costs no more
    // per write than a small one; rebuilt after a line is inserted.
    mutable bool m_indexed = false;
    mutable QHash<QString, int> m_sectionAt;
    mutable QHash<QString, int> m_keyAt;        // "<section line>\n<key>"
    mutable QHash<QString, int> m_asked;        // section and key as asked; -1 for none
    QString m_lineEnd = QStringLiteral("\r\n"); // the file's own; CRLF for a new file
    bool m_endsWithLineEnd = true;
};
