#pragma once

#include "IFlow.h"
#include "core/exceptions/AppException.h"
#include "records/Department.h"
#include "records/ReceiptItem.h"
#include "services/printing/documents/PrintOrder.h"

#include <QFuture>
#include <QJSValue>
#include <QList>
#include <QMutex>

namespace Printing {
class ManufactoryCheckDocument;
}

// Sends the current order to the kitchen: per department a ticket of the new
// dishes, then one of the dishes removed with a cause after they were sent;
// once a department's ticket is out its lines are marked in work and queued.
// With the kitchen module on, a department no printer takes is marked all the
// same. Answers [], or the failure of the last department that failed.
class ReceiptItemInWorkFlow : public IFlow
{
public:
    ReceiptItemInWorkFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);

    QFuture<FlowResult> run() override;

private:
    using Chains = QList<QFuture<void>>;

    // Starts every department's chain; none waits for another.
    QFuture<Chains> dispatch();
    QFuture<void> ticketOut(const QSharedPointer<Printing::ManufactoryCheckDocument> &ticket, bool printed);
    QFuture<void> marked(QFuture<void> ticketOut, const QList<ReceiptItem> &lines);
    FlowResult answer(const Chains &chains);
    void fail(const AppException &exception);

    int m_orderNumber = 0;
    QString m_orderUuid;
    bool m_kitchenModule = false;
    QList<Department> m_departments;
    Printing::PrintOrder m_order;
    // Written by the department chains from any thread; read once they have all ended.
    QMutex m_failureLock;
    FlowResult m_failure;
};
