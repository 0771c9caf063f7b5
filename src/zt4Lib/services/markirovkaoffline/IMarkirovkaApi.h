#pragma once

#include "StatusResponse.h"

#include <QByteArray>
#include <QFuture>
#include <QObject>

#include <atomic>

// The client of one local marking module. The three one-time flags record
// which notifications the service has shown for this client; they only go
// from false to true.
class IMarkirovkaApi : public QObject
{
    Q_OBJECT
public:
    explicit IMarkirovkaApi(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
    ~IMarkirovkaApi() override = default;

    bool hasConnected() const { return m_hasConnected; }
    void setHasConnected() { m_hasConnected = true; }
    bool hasInitialization() const { return m_hasInitialization; }
    void setHasInitialization() { m_hasInitialization = true; }
    bool hasReady() const { return m_hasReady; }
    void setHasReady() { m_hasReady = true; }

    // The HTTP status of the module's answer.
    virtual QFuture<int> init() = 0;
    virtual QFuture<StatusResponse> getStatus() = 0;
    // code is the identification part of a scanned code.
    virtual QFuture<MarkirovkaOfflineResponse> outCheck(const QByteArray &code) = 0;

private:
    // Set from the pool threads where the status answers arrive.
    std::atomic<bool> m_hasConnected{false};
    std::atomic<bool> m_hasInitialization{false};
    std::atomic<bool> m_hasReady{false};
};
