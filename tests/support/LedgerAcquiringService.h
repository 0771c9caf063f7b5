#pragma once

#include "services/acquiring/IAcquiringService.h"

#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QString>

// An acquiring service that charges nobody: it books each purchase and
// refund in a ledger the test reads, serves the payment types it is given,
// and can decline the n-th purchase.
class LedgerAcquiringService : public IAcquiringService
{
    Q_OBJECT
public:
    struct Entry
    {
        QString operation; // "purchase" or "refund"
        int paymentTypeId = 0;
        int amount = 0;
        QString systemUuid;
        QString receiptUuid;
        // Epoch seconds the terminal booked it; 0 in a ledger written without times.
        qint64 time = 0;
    };

    explicit LedgerAcquiringService(QList<int> paymentTypes, QObject *parent = nullptr)
        : IAcquiringService(parent), m_types(std::move(paymentTypes))
    {
    }

    // Also writes every booked entry to this file as it books it ("purchase
    // <system uuid> <amount> <receipt uuid> <epoch seconds>"), so that the ledger outlives a
    // killed process. Operations booked there before go on being numbered.
    void setLedgerFile(const QString &path);
    // The entries of a ledger file.
    static QList<Entry> read(const QString &path);
    // The purchase with this 1-based number is declined.
    void declinePurchase(int number) { m_decline = number; }
    // The refund with this 1-based number is declined.
    void declineRefund(int number) { m_declineRefund = number; }
    QList<Entry> ledger() const
    {
        QMutexLocker lock(&m_mutex);
        return m_ledger;
    }
    // Purchases less refunds.
    int net() const;

    QFuture<QJsonObject> purchase(int paymentTypeId, int legalEntityId, int amount, const QString &receiptUuid) override;
    QFuture<QJsonObject> refund(int paymentTypeId, int legalEntityId, int amount, const QString &systemUuid,
                                const QString &receiptUuid) override;
    // Like a terminal that keeps its last operation: the last booked entry,
    // when it is a purchase of this amount.
    QFuture<QString> lastPurchase(int paymentTypeId, int legalEntityId, int amount) override;
    // Like a terminal that keeps an operations journal: its last kJournalTold entries, oldest
    // first, each named by its system uuid, with its time.
    QFuture<QList<LastOperation>> lastOperations() override;
    static constexpr int kJournalTold = 10;
    QList<int> getAcquringPaymentTypes() override { return m_types; }
    int count() const override { return 0; }
    IAcquiringDevice *at(int) const override { return nullptr; }
    // Every legal entity, unless limited to some.
    bool hasTerminal(int paymentTypeId, int legalEntityId) const override
    {
        return m_types.contains(paymentTypeId) && (m_legalEntities.isEmpty() || m_legalEntities.contains(legalEntityId));
    }
    void serveOnly(const QList<int> &legalEntities) { m_legalEntities = legalEntities; }
    void scanEnabled() override {}
    void scanDisabled() override {}
    void callBack(QString) override {}

private:
    QList<int> m_legalEntities;
    mutable QMutex m_mutex;
    QList<int> m_types;
    QList<Entry> m_ledger;
    int m_purchases = 0;
    int m_decline = 0;
    int m_refunds = 0;
    int m_declineRefund = 0;
    QString m_file;

    void book(const Entry &entry);
};
