#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QtGlobal>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// A program the crash tests start, read line by line from its standard output, and kill. Its
// standard error goes to a file, read back when it has ended. Killed and reaped when it goes.
class ChildProgram
{
public:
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
        m_output = fdopen(pipeEnds[0], "r");
    }

    ~ChildProgram()
    {
        kill();
        finish();
        free(m_line);
    }

    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // The next line it wrote, trimmed; false once its output has ended. Blocks until a whole line
    // is there, so a kill that follows lands wherever the program is at that moment.
    bool readLine(QString& line)
    {
        if (!m_output || getline(&m_line, &m_capacity, m_output) <= 0)
            return false;
        line = QString::fromUtf8(m_line).trimmed();
        return true;
    }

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
        if (m_output) {
            QString rest;
            while (readLine(rest))
                m_rest << rest;
            fclose(m_output);
            m_output = nullptr;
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
    FILE* m_output = nullptr;
    char* m_line = nullptr;
    size_t m_capacity = 0;
    bool m_killed = false;
    int m_status = 0;
    QStringList m_rest;
};
