#pragma once

#include <QList>
#include <QString>

#include <memory>

// Keys that flows hold for their whole run, so that two flows changing one
// order, one keg or one dish never interleave their reads and writes (a
// receipt found-or-created twice, a keg's volume given back from a stale
// read). A key is free again when its last holder lets it go; the registry
// keeps nothing for keys nobody holds.
//
// Holds are taken on the pool thread that runs the flow and released on that
// same thread. Keys are ranked: shift, order, keg, menu. A flow takes all the
// keys it knows at once (they are locked in rank order); one that learns more
// keys while it runs (the kegs of an order) takes them later only when they
// rank after every key it already holds. A thread never asks again for a key
// it holds.
class FlowLocks
{
public:
    // Locked keys; released when the hold is destroyed.
    class Hold
    {
    public:
        Hold() = default;
        Hold(Hold &&) noexcept = default;
        Hold &operator=(Hold &&) noexcept = default;
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;
        ~Hold();

        QStringList keys() const { return m_keys; }

        // One key's lock in the registry.
        struct Entry;

    private:
        friend class FlowLocks;
        QStringList m_keys;
        QList<std::shared_ptr<Entry>> m_entries;
    };

    static QString shiftKey(const QString &uuid);
    static QString orderKey(const QString &uuid);
    static QString kegKey(const QString &uuid);
    static QString menuKey(int id);

    // Blocks until every key is held; duplicates count once.
    static Hold hold(const QStringList &keys);
    static Hold hold(const QString &key) { return hold(QStringList{key}); }

    // Keys somebody holds or waits for (for tests).
    static int activeKeys();
    // How many hold the key or wait for it (for tests).
    static int users(const QString &key);
};
