#pragma once

#include "records/PaymentType.h"

#include <QFuture>
#include <QList>
#include <QString>

// Answers questions about the payment types. Made with a payment-type id
// that no question uses; every call runs one SELECT (see QueryAnswers.h for
// threads and failures). Lists come in id order.
class PaymentTypeLogic
{
public:
    explicit PaymentTypeLogic(int id);

    int id() const { return m_id; }

    // The active, live payment types.
    QFuture<QList<PaymentType>> types() const;
    // Ids of every payment type of the kind ("cash", compared exactly),
    // inactive and soft-deleted ones included.
    QFuture<QList<int>> paymentTypesId(const QString &type) const;

private:
    int m_id;
};
