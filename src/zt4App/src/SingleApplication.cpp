#include "SingleApplication.h"

#include "core/PrivateFiles.h"

#include <QDir>
#include <QStandardPaths>

QString SingleApplication::lockPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/file.lock");
}

bool SingleApplication::check()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // The data folder holds the databases and their secrets.
    PrivateFiles::makeFolder(folder);
    m_lock = std::make_unique<QLockFile>(folder + QStringLiteral("/file.lock"));
    return m_lock->tryLock(100);
}
