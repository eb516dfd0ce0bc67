#pragma once

#include <QString>

// One program per database: an exclusive lock on the database's folder, taken without waiting. The
// system drops it when the holder ends, however it ends, so a crash never leaves the database
// locked. The lock is an flock() on the folder itself, so taking it creates no file, and SQLite's
// own opening and closing of the folder cannot release it.
class DatabaseLock
{
public:
    enum class State
    {
        Held,        // this object holds the lock
        InUse,       // another holder has it
        Unavailable, // the folder cannot be opened; the database cannot be reached either
    };

    explicit DatabaseLock(const QString& databasePath);
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    State state() const { return m_state; }
    bool inUse() const { return m_state == State::InUse; }
    QString folder() const { return m_folder; }

private:
    QString m_folder;
    int m_fd = -1;
    State m_state = State::Unavailable;
};
