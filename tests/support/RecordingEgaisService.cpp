#include "RecordingEgaisService.h"

#include "core/exceptions/TextException.h"
#include "records/Nomenclature.h"
#include "records/Receipt.h"
#include "records/ReceiptItem.h"

#include <QMutexLocker>
#include <QPromise>

QList<RecordingEgaisService::Call> RecordingEgaisService::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

void RecordingEgaisService::failWith(const QString &message, const QString &description)
{
    QMutexLocker lock(&m_mutex);
    m_failure = message;
    m_failureDescription = description;
}

void RecordingEgaisService::add(const Call &call)
{
    QMutexLocker lock(&m_mutex);
    m_calls.append(call);
}

void RecordingEgaisService::sendDxbxInfoForCreateItem(const Nomenclature &nomenclature, const ReceiptItem &item)
{
    add({QStringLiteral("create"), nomenclature.id, item.uuid, item.receipt_uuid, {}, {}});
}

void RecordingEgaisService::sendDxbxInfoForDeleteItem(const Nomenclature &nomenclature, const ReceiptItem &item)
{
    add({QStringLiteral("delete"), nomenclature.id, item.uuid, item.receipt_uuid, {}, {}});
}

VoidFuture RecordingEgaisService::deleteOrder(const QString &receiptUuid)
{
    add({QStringLiteral("deleteOrder"), 0, QString(), receiptUuid, {}, {}});
    return QtFuture::makeReadyFuture();
}

void RecordingEgaisService::sendDxbxInfoForReceipts(const QList<Receipt> &receipts, const QList<ReceiptItem> &items)
{
    Call call{QStringLiteral("receipts"), 0, QString(), QString(), {}, {}};
    for (const Receipt &receipt : receipts)
        call.receipts << receipt.uuid;
    for (const ReceiptItem &item : items)
        call.items << item.uuid;
    add(call);
}

VoidFuture RecordingEgaisService::changeReceiptItem(const Nomenclature &nomenclature, const QString &itemUuid,
                                                    const QString &receiptUuid)
{
    add({QStringLiteral("change"), nomenclature.id, itemUuid, receiptUuid, {}, {}});
    QString failure;
    QString description;
    {
        QMutexLocker lock(&m_mutex);
        failure = m_failure;
        description = m_failureDescription;
    }
    QPromise<void> promise;
    promise.start();
    if (!failure.isEmpty())
        promise.setException(TextException(failure, description));
    promise.finish();
    return promise.future();
}

void RecordingEgaisService::failCloseWith(const QString &message, const QString &description)
{
    QMutexLocker lock(&m_mutex);
    m_closeFailure = message;
    m_closeFailureDescription = description;
}

VoidFuture RecordingEgaisService::closeOrder(const QString &receiptUuid, const QString &kktName)
{
    add({QStringLiteral("closeOrder"), 0, QString(), receiptUuid, {}, {kktName}});
    QString failure;
    QString description;
    {
        QMutexLocker lock(&m_mutex);
        failure = m_closeFailure;
        description = m_closeFailureDescription;
    }
    if (failure.isEmpty())
        return QtFuture::makeReadyFuture();
    QPromise<void> promise;
    promise.start();
    promise.setException(TextException(failure, description));
    promise.finish();
    return promise.future();
}

VoidFuture RecordingEgaisService::returnOrder(const QString &receiptUuid)
{
    add({QStringLiteral("returnOrder"), 0, QString(), receiptUuid, {}, {}});
    return QtFuture::makeReadyFuture();
}

VoidFuture RecordingEgaisService::addReceiptItem(const Nomenclature &nomenclature, const QString &itemUuid,
                                                 const QString &receiptUuid)
{
    add({QStringLiteral("add"), nomenclature.id, itemUuid, receiptUuid, {}, {}});
    return QtFuture::makeReadyFuture();
}

VoidFuture RecordingEgaisService::deleteReceiptItem(const Nomenclature &nomenclature, const QString &itemUuid,
                                                    const QString &receiptUuid)
{
    add({QStringLiteral("remove"), nomenclature.id, itemUuid, receiptUuid, {}, {}});
    return QtFuture::makeReadyFuture();
}
