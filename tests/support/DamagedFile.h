#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

// Ways to damage a database file that no connection holds open (4096-byte pages, as the builder
// makes them).
namespace DamagedFile {

constexpr int PageSize = 4096;

inline QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// One page more than any table or index uses: every read and write still works, and only a check
// of the whole file finds it.
inline void addUnusedPage(const QString& path)
{
    QByteArray bytes = read(path);
    const quint32 pages = qFromBigEndian<quint32>(bytes.constData() + 28);
    qToBigEndian<quint32>(pages + 1, bytes.data() + 28);
    bytes.append(QByteArray(PageSize, '\0'));
    write(path, bytes);
}

// The page of a table or index (numbered from 1) gets a page type that does not exist.
inline void breakPage(const QString& path, int page)
{
    QByteArray bytes = read(path);
    bytes[qsizetype(page - 1) * PageSize] = char(0x03);
    write(path, bytes);
}

} // namespace DamagedFile
