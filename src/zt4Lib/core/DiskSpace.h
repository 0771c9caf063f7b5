#pragma once

#include <QString>

#include <functional>

// Room on the disk of the data folder, for a start that failed for want of it:
// such a start says the disk is full and how much it needs, instead of calling
// the folder unwritable or the database unmigratable.
class DiskSpace
{
public:
    // Bytes free to this process on the disk that holds path (its nearest
    // existing folder); -1 when that cannot be told.
    using Probe = std::function<qint64(const QString &path)>;

    // The disk is asked again; tests answer for it (an empty probe asks the disk).
    static void setProbe(Probe probe);
    static qint64 available(const QString &path);
    // What a start needs free in the folder: a pass of migrations or a
    // compaction may copy the point database whole, and its log grows beside it.
    static qint64 neededToStart(const QString &folder);
    // The text for a start that failed in the folder when its disk has less
    // than the start needs; empty when the disk has room or cannot be told.
    static QString fullDiskText(const QString &folder);
    // "16 КБ", "1 024 МБ": sizes the Russian way, whatever the locale.
    static QString sizeText(qint64 bytes);
};
