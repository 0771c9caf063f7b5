#include "PrivateFiles.h"

#include "core/Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace {

constexpr QFile::Permissions kPrivateFolder =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
constexpr QFile::Permissions kPrivateFile = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

bool cannotKeepPrivate(const QString &what, const QString &path)
{
    ZT_LOG(QStringLiteral("Cannot %1 %2 for its owner alone").arg(what, path), "PrivateFiles", Logger::Warning);
    return false;
}

} // namespace

bool PrivateFiles::makeFolder(const QString &path)
{
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    // Only the levels made here are 0700 from the start; the parents that exist stay as they are.
    QStringList missing;
    for (QString at = folder; !QFileInfo::exists(at);) {
        missing.prepend(at);
        const QString up = QFileInfo(at).path();
        if (up == at)
            break;
        at = up;
    }
    for (const QString &level : std::as_const(missing)) {
        if (!QDir().mkdir(level, kPrivateFolder) && !QFileInfo(level).isDir())
            return cannotKeepPrivate(QStringLiteral("create"), level);
    }
    if ((QFile::permissions(folder) & ~kPrivateFolder) != 0 && !QFile::setPermissions(folder, kPrivateFolder))
        return cannotKeepPrivate(QStringLiteral("restrict"), folder);
    return true;
}

bool PrivateFiles::makeFile(const QString &path)
{
    // Something else in the file's place is left for the caller to report.
    if (QFileInfo(path).isDir())
        return false;
    QFile file(path);
    if (!file.exists()) {
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kPrivateFile))
            return true;
        if (!file.exists())
            return cannotKeepPrivate(QStringLiteral("create"), path);
    }
    if ((QFile::permissions(path) & ~kPrivateFile) != 0 && !QFile::setPermissions(path, kPrivateFile))
        return cannotKeepPrivate(QStringLiteral("restrict"), path);
    return true;
}

bool PrivateFiles::makeDatabase(const QString &path)
{
    // SQLite gives the journals it makes beside the file the file's own mode.
    const bool folder = makeFolder(QFileInfo(path).absolutePath());
    return makeFile(path) && folder;
}

bool PrivateFiles::makeSettings()
{
    const QString path = QSettings().fileName();
    // Settings kept elsewhere than in a file (the Windows registry) have no mode to set.
    if (!QDir::isAbsolutePath(path))
        return true;
    const bool folder = makeFolder(QFileInfo(path).absolutePath());
    return makeFile(path) && folder;
}
