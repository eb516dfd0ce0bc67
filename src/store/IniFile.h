#pragma once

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

    explicit IniFile(const QString& path); // reads the file; a missing or unreadable file is empty
    QString path() const { return m_path; }

    bool contains(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    // Decimal, or hexadecimal with "0x", "0X" or "$"; anything else, or an absent key, gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value); // "1" or "0"

    QByteArray encoded() const; // the whole file as it would be written

    // Writes a temporary file beside it and renames it over the old one; the old file stays whole on
    // failure. Raises KorvelantError("Unable to write to <full path>") on failure. Returns false
    // when nothing had to be written.
    bool save();

    // Reads a whole number as the integer keys do; nullopt-like: ok is false when it is none.
    static int parseInteger(const QString& text, bool* ok);

private:
    struct Line
    {
        QString text;    // the line as read, or as the program wrote it
        QString section; // for section lines: the name
        QString key;     // for entry lines: the key
        bool isSection = false;
        bool isEntry = false;
    };
    int findSection(const QString& section) const;
    int findKey(const QString& section, const QString& key) const;

    QString m_path;
    QList<Line> m_lines;
    QByteArray m_onDisk;
    bool m_existsOnDisk = false;
    QString m_lineEnd = QStringLiteral("\r\n"); // the file's own; CRLF for a new file
    bool m_endsWithLineEnd = true;
};
