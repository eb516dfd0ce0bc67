#pragma once

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// A real outside program a test reads its results with (pdftotext, python3). A test that cannot
// start it fails with the reason instead of passing without it.
namespace ExternalTool {

struct Result
{
    bool started = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline Result run(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    Result result;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted())
        return result;
    result.started = true;
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// The page count pdfinfo (poppler-utils) reads from a PDF; -1 when it reads none. A test that cannot
// start pdfinfo stops with the reason.
inline int pdfPages(const QString& path)
{
    const Result result = run(QStringLiteral("pdfinfo"), {path});
    if (!result.started)
        qFatal("pdfinfo (poppler-utils) is missing");
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(result.out));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace ExternalTool
