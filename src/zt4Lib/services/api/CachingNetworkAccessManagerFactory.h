#pragma once

#include <QQmlNetworkAccessManagerFactory>

class QNetworkAccessManager;
class QObject;

// Gives the QML engine network managers with a disk cache, so that images the
// interface loads from network addresses come from disk the next time. It
// keeps no state: the engine may call create() from any of its threads.
class CachingNetworkAccessManagerFactory : public QQmlNetworkAccessManagerFactory
{
public:
    static constexpr qint64 maximumCacheSize = 20971520; // 20 MiB

    CachingNetworkAccessManagerFactory() = default;
    ~CachingNetworkAccessManagerFactory() override = default;

    // A new manager and its cache, both owned by parent.
    QNetworkAccessManager *create(QObject *parent) override;

    // The per-user cache folder's "network" subfolder.
    static QString cacheDirectory();
};
