/*
 * Takes a non-blocking exclusive flock() on the database's folder in the constructor and holds it
 * through an open descriptor until the destructor closes it.
 */
#include "DatabaseLock.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

DatabaseLock::DatabaseLock(const QString& databasePath)
    : m_folder(QFileInfo(QFileInfo(databasePath).absoluteFilePath()).absolutePath())
{
    // Close-on-exec: a started beep program must not keep the database locked.
    m_fd = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // m_state keeps its initial Unavailable here.
    if (m_fd < 0)
        return;
    int result;
    do {
        result = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        m_state = State::Held;
        return;
    }
    // errno is read before close(), which may overwrite it.
    m_state = errno == EWOULDBLOCK ? State::InUse : State::Unavailable;
    ::close(m_fd);
    m_fd = -1;
}

DatabaseLock::~DatabaseLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
