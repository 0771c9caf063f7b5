#pragma once

#include "services/acquiring/IAcquiringDevice.h"

#include <QJsonObject>
#include <QNetworkRequest>

#include <atomic>
#include <memory>

namespace YaPay {

// QR payments through the Yandex Pay QR service: a purchase creates an
// operation for the point's QR table and polls it until the guest paid, the
// operation ended or the operator cancelled it.
class Acquiring : public IAcquiringDevice
{
    Q_OBJECT
public:
    // The service's base address; empty (the default) fails every operation at once.
    static inline const QString baseUrlKey = QStringLiteral("yandex/pay_base_url");

    static constexpr int requestTimeoutMs = 30000;
    static constexpr int pollIntervalMs = 2000;
    // A purchase whose polls keep failing this long is cancelled and fails.
    static constexpr int pollFailureLimitMs = 60000;

    // What the polls share with the device; outlives it while a purchase is polled.
    struct State
    {
        QString baseUrl;
        QString apiKey;
        QString userToken;
        QString qrTableCode;
        int timeoutMs = requestTimeoutMs;
        int pollMs = pollIntervalMs;
        int failureLimitMs = pollFailureLimitMs;
        std::atomic<bool> cancelled = false;
        std::atomic<bool> gone = false;
        QString saleToken;
        mutable std::mutex mutex;

        QString token() const;
        void setToken(const QString &token);
        QNetworkRequest request(const QString &path) const;
    };

    explicit Acquiring(const QJsonObject &json, QObject *parent = nullptr);
    ~Acquiring() override;

    QFuture<AcquiringResponse> purchase(int amount, QList<AcquiringItem> items) override;
    QFuture<AcquiringResponse> refund(int amount, QString systemUuid, QList<AcquiringItem> items) override;
    QFuture<AcquiringResponse> result() override;
    QFuture<AcquiringResponse> compare() override;
    bool connectToTerminal(int) override { return true; }
    bool disconnect() override { return true; }
    void annul() override {}
    int actions() const override { return 0; }
    bool isShared() const override { return false; }
    void cancel() override;

    static QJsonObject purchaseItemBilder(const AcquiringItem &item);
    static QJsonObject purchaseTaskBilder(const QList<AcquiringItem> &items, int amount);
    static QJsonObject refundItemBilder(const AcquiringItem &item);
    static QJsonObject refundTaskBilder(const QList<AcquiringItem> &items, const QString &saleToken, int amount);

    // Tests shorten the waits and point the device at a stand-in.
    void setTimings(int timeoutMs, int pollMs, int failureLimitMs);
    void setBaseUrl(const QString &baseUrl);
    QString saleToken() const { return m_state->token(); }

private:
    std::shared_ptr<State> m_state;
};

} // namespace YaPay
