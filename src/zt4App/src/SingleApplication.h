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
    static QString lockPath();

private:
    std::unique_ptr<QLockFile> m_lock;
};
