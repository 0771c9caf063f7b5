#include "SingleApplication.h"

#include "core/DiskSpace.h"
#include "core/PrivateFiles.h"

#include <QDir>
#include <QObject>
#include <QStandardPaths>

QString SingleApplication::lockPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/file.lock");
}

bool SingleApplication::check()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // The data folder holds the databases and their secrets.
    const bool made = PrivateFiles::makeFolder(folder);
    m_lock = std::make_unique<QLockFile>(folder + QStringLiteral("/file.lock"));
    if (m_lock->tryLock(100))
        return true;
    // Only a lock held by another process means another instance runs.
    m_unwritable = !made || m_lock->error() != QLockFile::LockFailedError;
    return false;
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
