#include "ExitSignals.h"

#include "base/KorvelantError.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};

extern "C" void noteSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a signal to be read; nothing is lost by dropping this one.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

const int ExitSignals::Signals[3] = {SIGTERM, SIGHUP, SIGINT};

ExitSignals::ExitSignals(std::function<void()> exitSequence, QObject* parent)
    : QObject(parent), m_exitSequence(std::move(exitSequence))
{
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw KorvelantError(QStringLiteral("Sinyaller için bir boru açılamadı"));
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ExitSignals::readSignals);

    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : Signals)
        ::sigaction(number, &action, nullptr);
}

ExitSignals::~ExitSignals()
{
    // The program has ended its windows by now; what is left of the process is its return.
    for (int number : Signals)
        std::signal(number, SIG_DFL);
    delete m_notifier;
    m_notifier = nullptr;
}

void ExitSignals::readSignals()
{
    char buffer[64];
    while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {
    }
    if (m_running)
        return;
    m_running = true;
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_running};
    m_exitSequence();
}
