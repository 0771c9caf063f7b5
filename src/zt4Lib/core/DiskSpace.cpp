#include "DiskSpace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QStorageInfo>

namespace {

constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = 1024 * kKiB;
// Room for the lock, the logs and the first exchanges of a start.
constexpr qint64 kStartRoom = 16 * kMiB;

QMutex probeMutex;
DiskSpace::Probe probe;

QString nearestExisting(const QString &path)
{
    QFileInfo info(path);
    while (!info.exists() && !info.isRoot()) {
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath())
            break;
        info = QFileInfo(parent);
    }
    return info.absoluteFilePath();
}

} // namespace

void DiskSpace::setProbe(Probe next)
{
    QMutexLocker lock(&probeMutex);
    probe = std::move(next);
}

qint64 DiskSpace::available(const QString &path)
{
    const QString existing = nearestExisting(path);
    {
        QMutexLocker lock(&probeMutex);
        if (probe)
            return probe(existing);
    }
    const QStorageInfo storage(existing);
    return storage.isValid() && storage.isReady() ? storage.bytesAvailable() : -1;
}

qint64 DiskSpace::neededToStart(const QString &folder)
{
    qint64 database = 0;
    for (const QFileInfo &file : QDir(folder).entryInfoList({QStringLiteral("*.db"), QStringLiteral("*.db-wal")},
                                                            QDir::Files))
        database = qMax(database, file.size());
    return kStartRoom + 2 * database;
}

QString DiskSpace::fullDiskText(const QString &folder)
{
    const qint64 free = available(folder);
    const qint64 needed = neededToStart(folder);
    if (free < 0 || free >= needed)
        return QString();
    return QCoreApplication::translate("DiskSpace", "Диск заполнен: свободно %1, для запуска нужно не меньше %2 (%3)")
        .arg(sizeText(free), sizeText(needed), QDir::toNativeSeparators(folder));
}

QString DiskSpace::sizeText(qint64 bytes)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    if (bytes < kMiB)
        return QCoreApplication::translate("DiskSpace", "%1 КБ").arg(russian.toString(bytes / kKiB));
    return QCoreApplication::translate("DiskSpace", "%1 МБ").arg(russian.toString((bytes + kMiB - 1) / kMiB));
}
