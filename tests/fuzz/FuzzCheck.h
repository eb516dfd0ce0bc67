#pragma once

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>

// A property of a fuzz target that must hold for every input. A broken one stops the run at once,
// under libFuzzer (which then keeps the input) and under the corpus replay alike.
#define FUZZ_CHECK(condition, detail)                                                                        \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: property broken: %s\n  %s\n", __FILE__, __LINE__, #condition,       \
                         QString(detail).toUtf8().constData());                                              \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

inline QString fuzzText(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

inline QString shown(const QString& text)
{
    return QStringLiteral("\"") + text + QStringLiteral("\" (") + QString::fromLatin1(text.toUtf8().toHex()) +
           QStringLiteral(")");
}
