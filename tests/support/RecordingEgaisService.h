#pragma once

#include "services/docsInBox/egais/IDocsInBoxEgaisService.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

// An EGAIS integrator that only writes down what the flows report to it, from
// whatever thread they report; its line reports can be made to fail.
class RecordingEgaisService : public IDocsInBoxEgaisService
{
    Q_OBJECT
public:
    struct Call
    {
        QString operation; // "create", "delete", "deleteOrder", "receipts", "add", "change", "remove", "closeOrder" or "returnOrder"
        int nomenclatureId = 0;
        QString itemUuid;
        QString receiptUuid;
        // For "receipts": the receipts' and the items' uuids, in the order given.
        QStringList receipts;
        // For "closeOrder": the register's name, alone.
        QStringList items;
    };

    using IDocsInBoxEgaisService::IDocsInBoxEgaisService;

    QList<Call> calls() const;
    // From now on a line report fails with this TextException.
    void failWith(const QString &message, const QString &description);
    // From now on closeOrder fails with this TextException.
    void failCloseWith(const QString &message, const QString &description);

    void sendDxbxInfoForCreateItem(const Nomenclature &nomenclature, const ReceiptItem &item) override;
    void sendDxbxInfoForDeleteItem(const Nomenclature &nomenclature, const ReceiptItem &item) override;
    VoidFuture deleteOrder(const QString &receiptUuid) override;
    void sendDxbxInfoForReceipts(const QList<Receipt> &receipts, const QList<ReceiptItem> &items) override;
    VoidFuture changeReceiptItem(const Nomenclature &nomenclature, const QString &itemUuid,
                                 const QString &receiptUuid) override;
    VoidFuture addReceiptItem(const Nomenclature &nomenclature, const QString &itemUuid,
                              const QString &receiptUuid) override;
    VoidFuture deleteReceiptItem(const Nomenclature &nomenclature, const QString &itemUuid,
                                 const QString &receiptUuid) override;
    VoidFuture closeOrder(const QString &receiptUuid, const QString &kktName) override;
    VoidFuture returnOrder(const QString &receiptUuid) override;

public Q_SLOTS:
    void run() override {}
    void stop() override {}

private:
    void add(const Call &call);

    mutable QMutex m_mutex;
    QList<Call> m_calls;
    QString m_failure;
    QString m_failureDescription;
    QString m_closeFailure;
    QString m_closeFailureDescription;
};
