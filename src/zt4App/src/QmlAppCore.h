#pragma once

#include "app/AppCore.h"
#include "services/api/CachingNetworkAccessManagerFactory.h"

#include <QtQml/qqmlregistration.h>

class QQmlApplicationEngine;

// The core as the user interface sees it: published to QML as `appCore`.
class QmlAppCore : public AppCore
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AppCore)
    QML_UNCREATABLE("Published by the application as appCore")
public:
    QmlAppCore(QQmlApplicationEngine *engine, QObject *parent = nullptr);
    ~QmlAppCore() override;

    // The remote-support input filter installed on the application object; null until that service exists.
    QObject *remoteEventFilter() const { return nullptr; }

private:
    QQmlApplicationEngine *m_engine;
    // Installed on the engine: interface images from network addresses are cached on disk.
    CachingNetworkAccessManagerFactory m_networkFactory;
};
