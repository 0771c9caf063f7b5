#include "SingleApplication.h"

#include "core/DiskSpace.h"
#include "core/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// As long as a terminal that has just been closed may take to let its lock go.
constexpr int kLockWaitMs = 100;
constexpr int kLockRetryMs = 10;
} // namespace

SingleApplication::~SingleApplication()
{
    // The kernel lets the lock go with the file (and with the process, however it ends). The
    // file stays: removed, a start that has just opened it would lock a file nobody else sees.
    if (m_fd >= 0)
        ::close(m_fd);
}

QString SingleApplication::lockPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/file.lock");
}

bool SingleApplication::check()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // The data folder holds the databases and their secrets.
    const bool made = PrivateFiles::makeFolder(folder);
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/file.lock"));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_unwritable = true;
        return false;
    }
    // A lock of the kernel's, not a file that says so: nothing is written through to the disk
    // before the window (a sync waits for every other writer of the disk), and a terminal that
    // died leaves no lock behind.
    for (int waited = 0;; waited += kLockRetryMs) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            break;
        // Only a lock held by another process means another instance runs.
        if (errno != EWOULDBLOCK || waited >= kLockWaitMs) {
            m_unwritable = !made || errno != EWOULDBLOCK;
            ::close(fd);
            return false;
        }
        QThread::msleep(kLockRetryMs);
    }
    m_fd = fd;
    // Who holds it, for whoever looks; the lock does not depend on it.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    const bool told = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.constData(), size_t(pid.size()), 0) == pid.size();
    Q_UNUSED(told)
    return true;
}

QString SingleApplication::failureText() const
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // No room left is the likeliest cause, and the one the user can mend.
    const QString full = m_unwritable ? DiskSpace::fullDiskText(folder) : QString();
    if (!full.isEmpty())
        return full;
    if (m_unwritable)
        return QObject::tr("Папка данных недоступна для записи: %1").arg(QDir::toNativeSeparators(folder));
    return QObject::tr("Приложение уже запущено!");
}
