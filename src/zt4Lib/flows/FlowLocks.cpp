#include "FlowLocks.h"

#include "db/WriteTurn.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

struct FlowLocks::Hold::Entry
{
    std::mutex mutex;
    // Holders and waiters; the entry leaves the registry at 0.
    int users = 0;
    QString key;
};

namespace {

struct Registry
{
    QMutex mutex;
    QHash<QString, std::shared_ptr<FlowLocks::Hold::Entry>> entries;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

// The rank is the key's first character, so sorting the texts sorts by rank first.
QString ranked(char rank, const QString &kind, const QString &id)
{
    return QStringLiteral("%1:%2:%3").arg(QString(QLatin1Char(rank)), kind, id);
}

} // namespace

QString FlowLocks::shiftKey(const QString &uuid)
{
    return ranked('0', QStringLiteral("shift"), uuid);
}

QString FlowLocks::orderKey(const QString &uuid)
{
    return ranked('1', QStringLiteral("order"), uuid);
}

QString FlowLocks::kegKey(const QString &uuid)
{
    return ranked('2', QStringLiteral("keg"), uuid);
}

QString FlowLocks::menuKey(int id)
{
    return ranked('3', QStringLiteral("menu"), QString::number(id));
}

FlowLocks::Hold FlowLocks::hold(const QStringList &keys)
{
    QStringList sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());

    Hold hold;
    for (const QString &key : std::as_const(sorted)) {
        std::shared_ptr<Hold::Entry> entry;
        {
            Registry &r = registry();
            QMutexLocker locker(&r.mutex);
            std::shared_ptr<Hold::Entry> &slot = r.entries[key];
            if (!slot) {
                slot = std::make_shared<Hold::Entry>();
                slot->key = key;
            }
            ++slot->users;
            entry = slot;
        }
        // On the received road, holding the write lock, the wait gives way to a writer that may hold the key.
        const bool received = WriteTurn::receivedRoadHoldsLock();
        if (!received)
            entry->mutex.lock();
        while (received && !entry->mutex.try_lock()) {
            try {
                WriteTurn::waitingForOwnLock();
            } catch (...) {
                Registry &r = registry();
                QMutexLocker locker(&r.mutex);
                if (--entry->users == 0)
                    r.entries.remove(entry->key);
                throw;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        hold.m_keys << key;
        hold.m_entries << entry;
    }
    return hold;
}

FlowLocks::Hold::~Hold()
{
    // Released in reverse order of taking.
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        const std::shared_ptr<Entry> &entry = m_entries.at(i);
        entry->mutex.unlock();
        Registry &r = registry();
        QMutexLocker locker(&r.mutex);
        if (--entry->users == 0)
            r.entries.remove(entry->key);
    }
}

int FlowLocks::activeKeys()
{
    Registry &r = registry();
    QMutexLocker locker(&r.mutex);
    return int(r.entries.size());
}

int FlowLocks::users(const QString &key)
{
    Registry &r = registry();
    QMutexLocker locker(&r.mutex);
    const auto found = r.entries.constFind(key);
    return found == r.entries.cend() ? 0 : found.value()->users;
}
