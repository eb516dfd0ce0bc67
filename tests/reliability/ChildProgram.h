#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// A program the crash tests start, read line by line from its standard output, and kill. Its
// standard error goes to a file, read back when it has ended. Killed and reaped when it goes.
class ChildProgram
{
public:
    // How long a line may take on a loaded machine before the caller hears that none came.
    static constexpr int DefaultLineWaitMs = 60000;

    ChildProgram(const QByteArray& program, const QByteArrayList& arguments, const QString& errorFile)
        : m_errorFile(errorFile)
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            qFatal("pipe: %s", strerror(errno));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
        const QByteArray errorPath = QFile::encodeName(errorFile);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath.constData(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QByteArrayList words = QByteArrayList{program} + arguments;
        QList<char*> argv;
        for (QByteArray& word : words)
            argv << word.data();
        argv << nullptr;
        const int spawned = posix_spawn(&m_pid, program.constData(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        if (spawned != 0)
            qFatal("cannot start %s: %s", program.constData(), strerror(spawned));
        m_output = pipeEnds[0];
    }

    ~ChildProgram()
    {
        kill();
        finish();
    }

    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // The next line it wrote, trimmed; false once its output has ended, or when no whole line came
    // within the time (timedOut() tells which). Blocks until a whole line is there, so a kill that
    // follows lands wherever the program is at that moment.
    bool readLine(QString& line, int milliseconds = DefaultLineWaitMs)
    {
        m_timedOut = false;
        QDeadlineTimer deadline(milliseconds);
        while (m_output >= 0) {
            const qsizetype end = m_buffer.indexOf('\n');
            if (end >= 0) {
                line = QString::fromUtf8(m_buffer.left(end)).trimmed();
                m_buffer.remove(0, end + 1);
                return true;
            }
            pollfd readable{m_output, POLLIN, 0};
            const int ready = poll(&readable, 1, int(std::clamp<qint64>(deadline.remainingTime(), 0, 1000)));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0) {
                if (deadline.hasExpired()) {
                    m_timedOut = true;
                    return false;
                }
                continue;
            }
            char chunk[4096];
            const ssize_t got = ready > 0 ? read(m_output, chunk, sizeof chunk) : -1;
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            m_buffer.append(chunk, got);
        }
        // What it wrote last without a line's end still counts as its last line.
        if (!m_buffer.isEmpty()) {
            line = QString::fromUtf8(m_buffer).trimmed();
            m_buffer.clear();
            return true;
        }
        return false;
    }
    // Whether the last readLine() gave up because no line came in time.
    bool timedOut() const { return m_timedOut; }

    void kill()
    {
        if (m_pid > 0 && !m_killed) {
            ::kill(m_pid, SIGKILL);
            m_killed = true;
        }
    }

    // Sends it a signal; the one that ends it by itself is SIGTERM.
    void signal(int number)
    {
        if (m_pid > 0)
            ::kill(m_pid, number);
    }
    pid_t pid() const { return m_pid; }

    // Whether it has ended by itself within the time, looked at every few milliseconds; when it
    // has, it is reaped and status() tells how it ended.
    bool endsWithin(int milliseconds)
    {
        QDeadlineTimer deadline(milliseconds);
        while (m_pid > 0) {
            if (waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
                m_pid = 0;
                return true;
            }
            if (deadline.hasExpired())
                return false;
            QTest::qWait(10);
        }
        return true;
    }
    int status() const { return m_status; }

    // Reads what is left of its output, waits for it to end and returns its wait status.
    int finish()
    {
        if (m_output >= 0) {
            QString rest;
            while (readLine(rest))
                m_rest << rest;
            close(m_output);
            m_output = -1;
        }
        if (m_pid > 0) {
            kill(); // an end on its own is reaped the same way; the status tells it apart
            waitpid(m_pid, &m_status, 0);
            m_pid = 0;
        }
        return m_status;
    }

    // Lines finish() read after the caller stopped reading.
    QStringList rest() const { return m_rest; }

    // What it wrote to standard error.
    QString errors() const
    {
        QFile errors(m_errorFile);
        return errors.open(QIODevice::ReadOnly) ? QString::fromUtf8(errors.readAll()) : QString();
    }

    static bool killedBySignal(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

private:
    QString m_errorFile;
    pid_t m_pid = 0;
    int m_output = -1;
    QByteArray m_buffer;
    bool m_timedOut = false;
    bool m_killed = false;
    int m_status = 0;
    QStringList m_rest;
};

// The seed of a crash test's random kills: KORVELANT_CRASH_SEED when it is set, so a failing run can
// be repeated, else the test's own; said on the test's output either way.
inline quint64 crashSeed(quint64 fallback)
{
    const quint64 seed = qEnvironmentVariableIsSet("KORVELANT_CRASH_SEED")
                             ? qgetenv("KORVELANT_CRASH_SEED").toULongLong()
                             : fallback;
    qInfo("seed %llu (set KORVELANT_CRASH_SEED to repeat another)", seed);
    return seed;
}
