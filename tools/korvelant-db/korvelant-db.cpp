#include "DbTool.h"
#include "ReportCommand.h"
#include "ZCommand.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The GUI application's notice about a missing runtime folder means nothing to an export without a
// display; everything else still reaches stderr.
void reportMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

int main(int argc, char* argv[])
{
    // The report and the Z report draw their PDFs with Qt's painter, which needs a GUI application;
    // it never opens a window, so it runs without a display, as a scheduled export does.
    const bool zReport = argc > 1 && std::strcmp(argv[1], "z") == 0;
    const bool report = zReport || (argc > 1 && std::strcmp(argv[1], "report") == 0);
    std::unique_ptr<QCoreApplication> app;
    if (report) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(reportMessages);
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList arguments = app->arguments().mid(1);
    if (zReport)
        return ZCommand::run(arguments.mid(1), out, err);
    if (report)
        return ReportCommand::run(arguments.mid(1), out, err);
    return DbTool::run(arguments, out, err);
}
