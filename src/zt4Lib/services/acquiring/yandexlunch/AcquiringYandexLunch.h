#pragma once

#include "services/acquiring/IAcquiringDevice.h"

#include <QHash>
#include <QJsonObject>

// Corporate lunch-card payments through the Yandex corporate-orders service:
// a purchase is one pay call carrying the receipt's lines and the customer's
// code, a refund one cancel call for the order.
class AcquiringYandexLunch : public IAcquiringDevice
{
    Q_OBJECT
public:
    // Scheme and host of the pay endpoint; empty (the default) fails a purchase at once.
    static inline const QString payBaseUrlKey = QStringLiteral("yandex/lunch_pay_base_url");
    // Scheme, host and "/eats/v1/corp-orders"; empty fails a refund at once.
    static inline const QString cancelBaseUrlKey = QStringLiteral("yandex/lunch_cancel_base_url");
    static constexpr int requestTimeoutMs = 30000;

    explicit AcquiringYandexLunch(const QJsonObject &json, QObject *parent = nullptr);

    QFuture<AcquiringResponse> purchase(int amount, QList<AcquiringItem> items) override;
    QFuture<AcquiringResponse> refund(int amount, QString systemUuid, QList<AcquiringItem> items) override;
    QFuture<AcquiringResponse> result() override;
    QFuture<AcquiringResponse> compare() override;
    bool connectToTerminal(int) override { return true; }
    bool disconnect() override { return true; }
    void annul() override {}
    int actions() const override { return 0; }
    bool isShared() const override { return false; }

    QJsonObject configureJson(const QList<AcquiringItem> &items) const;

    // Tests point the device at a stand-in and shorten the time-out.
    void setBaseUrls(const QString &payBaseUrl, const QString &cancelBaseUrl);
    void setTimeout(int timeoutMs) { m_timeoutMs = timeoutMs; }

    QString authorizationToken;
    QHash<QString, QString> vatWords;

private:
    QFuture<AcquiringResponse> send(const QString &baseUrl, const QString &path, const QJsonObject &body,
                                    bool payment) const;

    QString m_payBaseUrl;
    QString m_cancelBaseUrl;
    int m_timeoutMs = requestTimeoutMs;
};
