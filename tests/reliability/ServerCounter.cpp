// The real program, from its start to its end, as the tests start it: every message box is
// answered without being shown and its text goes to standard error when the program ends. Its
// settings file is the one named on the command line; its database is the one that file names.
//
//   ServerCounter SETTINGS          runs until it is told to end
//   ServerCounter SETTINGS settle   also closes the first account of the board once the window is
//                                   up, as the operator does: the close command, then "Kapat"
//   ServerCounter SETTINGS pend     types an amount received into the first account's close dialog
//                                   and closes the dialog, leaving the amount pending
//
// What it does goes to standard output, a line at a time: "ready BACKEND" once the window is up
// (BACKEND: the server's process of its connection), "settling" just before the settle, then
// "settled" (the click returned, the dialog closed) or "refused" (the dialog then closed as the
// operator closes it), then "metering" when the board's next metering pass has ended. "lost" and
// "restored" say when the watch finds the connection lost and back.
#include "accounts/TBitir.h"
#include "app/KorvelantMain.h"
#include "app/TForm1.h"
#include "base/Money.h"
#include "dbwidgets/MessageBox.h"
#include "store/Database.h"
#include "store/Dataset.h"
#include "store/ServerNotices.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <memory>

namespace {

QString g_action;
bool g_settleReturned = false;

void say(const QString& line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void sayOutcome()
{
    say(g_settleReturned ? QStringLiteral("settled") : QStringLiteral("refused"));
    if (Bitir->isVisible())
        Bitir->Kapat1Click();
    auto pass = std::make_shared<QMetaObject::Connection>();
    *pass = QObject::connect(Form1, &TForm1::meteringPassEnded, [pass] {
        QObject::disconnect(*pass);
        say(QStringLiteral("metering"));
    });
}

void drive()
{
    if (!Form1 || !Form1->isVisible()) {
        QTimer::singleShot(10, drive);
        return;
    }
    QSqlQuery backend(Form1->database().connection());
    say(QStringLiteral("ready %1")
            .arg(backend.exec(QStringLiteral("select pg_backend_pid()")) && backend.next()
                     ? backend.value(0).toLongLong()
                     : 0));
    backend.finish();
    // The moment the watch finds the connection lost, before it probes the server again.
    if (ServerNotices* notices = Form1->serverNotices()) {
        QObject::connect(notices, &ServerNotices::lost, [] { say(QStringLiteral("lost")); });
        QObject::connect(notices, &ServerNotices::restored, [] { say(QStringLiteral("restored")); });
    }
    if (g_action.isEmpty())
        return;
    // An error in opening the close dialog is said, so the test hears of it at once; one of the
    // settle itself goes to the program's own handler, as the operator's click does.
    try {
        Form1->StringGrid1SelectCell(0, 1);
        Form1->SpeedButton2Click();
    } catch (const std::exception& error) {
        say(QStringLiteral("error %1").arg(QString::fromUtf8(error.what())));
        return;
    }
    if (!Bitir->isVisible()) {
        say(QStringLiteral("no account"));
        return;
    }
    if (g_action == QLatin1String("pend")) {
        Form1->Table1->field(QStringLiteral("Alinan")).setMoney(Money::fromWhole(5));
        Bitir->Kapat1Click();
        say(QStringLiteral("pending"));
        return;
    }
    say(QStringLiteral("settling"));
    // Told once the click's event is over, whether it ended or its error went to the handler.
    QTimer::singleShot(0, sayOutcome);
    Bitir->SpeedButton1Click();
    g_settleReturned = !Bitir->isVisible();
}

void startDriving()
{
    QTimer::singleShot(0, drive);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriving)

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SETTINGS [settle]\n", argv[0]);
        return 2;
    }
    const QString settings = QString::fromLocal8Bit(argv[1]);
    if (argc > 2)
        g_action = QString::fromLatin1(argv[2]);
    MessageBox::setAutoAnswer(true);
    int programArgc = 1;
    const int status = KorvelantMain::run(programArgc, argv, settings);
    for (const QString& text : MessageBox::shown())
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    MessageBox::shown().clear();
    return status;
}
