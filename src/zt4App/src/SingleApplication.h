#pragma once

#include <QLockFile>

#include <memory>

// Holds the per-user instance lock for the whole run.
class SingleApplication
{
public:
    SingleApplication() = default;
    ~SingleApplication() = default;

    // True when this process now holds the lock.
    bool check();
    // After a failed check: the data folder could not be made or written, so
    // no lock could be taken at all; otherwise another instance holds it.
    bool folderUnwritable() const { return m_unwritable; }
    static QString lockPath();
    // The message of a failed check.
    QString failureText() const;

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_unwritable = false;
};
