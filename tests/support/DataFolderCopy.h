#pragma once

// A terminal's data folder (point.db with its journal, logs.db, the key and the counters files)
// copied aside and laid back, as a point's owner restores a terminal from a copy. The settings
// live outside it and stay as they are.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace DataFolderCopy {

// The folder's files copied into `to`, cleared first; only point.db and its journal when not whole.
// Taken from a running terminal too: its shared-memory index is left, whoever opens the copy
// rebuilds it from the journal.
[[nodiscard]] inline bool take(const QString &from, const QString &to, bool whole)
{
    QDir(to).removeRecursively();
    QDirIterator files(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString relative = QDir(from).relativeFilePath(file);
        if ((!whole && !relative.startsWith(QLatin1String("point.db"))) || relative.endsWith(QLatin1String("-shm")))
            continue;
        const QString target = to + QLatin1Char('/') + relative;
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(file, target))
            return false;
    }
    return true;
}

// The copy laid back over the folder of the stopped terminal: what it replaces goes first.
[[nodiscard]] inline bool restore(const QString &copy, const QString &folder, bool whole)
{
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        if ((whole || QFileInfo(file).fileName().startsWith(QLatin1String("point.db"))) && !QFile::remove(file))
            return false;
    }
    QDirIterator copied(copy, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (copied.hasNext()) {
        const QString file = copied.next();
        const QString target = folder + QLatin1Char('/') + QDir(copy).relativeFilePath(file);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(file, target))
            return false;
    }
    return true;
}

} // namespace DataFolderCopy
