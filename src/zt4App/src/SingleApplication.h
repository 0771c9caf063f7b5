#pragma once

#include <QString>

// Holds the per-user instance lock for the whole run.
class SingleApplication
{
public:
    SingleApplication() = default;
    ~SingleApplication();
    SingleApplication(const SingleApplication &) = delete;
    SingleApplication &operator=(const SingleApplication &) = delete;

    // True when this process now holds the lock.
    bool check();
    // After a failed check: the data folder could not be made or written, so
    // no lock could be taken at all; otherwise another instance holds it.
    bool folderUnwritable() const { return m_unwritable; }
    static QString lockPath();
    // The message of a failed check.
    QString failureText() const;

private:
    // The lock file, open and locked while this process holds the lock.
    int m_fd = -1;
    bool m_unwritable = false;
};
