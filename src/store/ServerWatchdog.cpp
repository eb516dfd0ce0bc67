#include "ServerWatchdog.h"

#include "LibPq.h"

#include <chrono>
#include <sys/socket.h>

namespace {

constexpr auto LookEvery = std::chrono::milliseconds(100);

// Counts the results the connection receives: a statement whose rows come in is still answered.
int countAnswers(PGEventId event, void*, void* passThrough)
{
    if (event == PGEVT_RESULTCREATE)
        static_cast<std::atomic<unsigned long long>*>(passThrough)->fetch_add(1);
    return 1;
}

} // namespace

ServerWatchdog::ServerWatchdog(int limitMilliseconds) : m_limit(limitMilliseconds)
{
    m_thread = std::thread([this] { run(); });
}

ServerWatchdog::~ServerWatchdog()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_connection = nullptr;
    }
    m_wake.notify_all();
    m_thread.join();
}

void ServerWatchdog::watch(pg_conn* connection)
{
    if (connection)
        LibPq::registerEventProc(connection, countAnswers, "korvelant-answers", &m_answers);
    {
        std::lock_guard lock(m_mutex);
        m_connection = connection;
        if (connection)
            m_cut = false;
    }
    m_wake.notify_all();
}

void ServerWatchdog::run()
{
    using Clock = std::chrono::steady_clock;
    std::unique_lock lock(m_mutex);
    Clock::time_point waitingSince = Clock::now();
    unsigned long long answersSeen = m_answers.load();
    while (!m_stopping) {
        m_wake.wait_for(lock, LookEvery);
        if (m_stopping)
            break;
        const Clock::time_point now = Clock::now();
        // The window thread writes these words of the connection while this one reads them; a
        // stale read only moves the cut by one look. The socket is shut under the lock that
        // watch() takes before the connection is closed, so it is never another file's.
        const bool busy = m_connection && LibPq::transactionStatus(m_connection) == PQTRANS_ACTIVE;
        const unsigned long long answers = m_answers.load();
        if (!busy || answers != answersSeen) {
            answersSeen = answers;
            waitingSince = now;
            continue;
        }
        if (now - waitingSince >= std::chrono::milliseconds(m_limit)) {
            // Said before the cut: the window thread reads it as soon as its statement fails.
            m_cut = true;
            const int socket = LibPq::socket(m_connection);
            if (socket >= 0)
                ::shutdown(socket, SHUT_RDWR);
            waitingSince = now;
        }
    }
}
