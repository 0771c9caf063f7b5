#include "SingleApplication.h"

#include <QDir>
#include <QStandardPaths>

QString SingleApplication::lockPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/file.lock");
}

bool SingleApplication::check()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(folder);
    m_lock = std::make_unique<QLockFile>(folder + QStringLiteral("/file.lock"));
    return m_lock->tryLock(100);
}
