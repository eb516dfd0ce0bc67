#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

struct pg_conn;

// Ends a server connection whose statement has waited for an answer longer than the limit. A
// backend that was stopped, or a network that swallows every packet, never answers and never
// lets the server's own statement timeout run; the client library would wait without end on the
// window thread. A thread of its own looks at the connection and, when one statement has had no
// answer for the limit, shuts the socket, so the waiting call returns with a lost connection.
class ServerWatchdog
{
public:
    explicit ServerWatchdog(int limitMilliseconds);
    ~ServerWatchdog();
    ServerWatchdog(const ServerWatchdog&) = delete;
    ServerWatchdog& operator=(const ServerWatchdog&) = delete;

    // The connection to watch from now on; nullptr before it is closed. Called on the thread that
    // uses the connection.
    void watch(pg_conn* connection);
    // Whether the connection was ended for want of an answer since it was last given to watch().
    bool cutConnection() const { return m_cut.load(); }

private:
    void run();

    const int m_limit;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    pg_conn* m_connection = nullptr;
    bool m_stopping = false;
    std::atomic<bool> m_cut{false};
    std::atomic<unsigned long long> m_answers{0}; // results the connection has received
    std::thread m_thread;
};
