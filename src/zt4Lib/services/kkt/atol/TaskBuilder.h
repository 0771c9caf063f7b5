#pragma once

#include "services/kkt/base/ITask.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QString>

#include <functional>

namespace Kkt {
class PrintTask;
class SellTask;
struct ReceiptItem;
struct AttributeItem;
} // namespace Kkt

namespace Printing {
class Primitive;
}

namespace Atol {

// Turns a queued register task into the ATOL driver's JSON task. Every
// operation is const and answers a new object, so one builder serves any
// thread at once.
class TaskBuilder
{
public:
    // now gives the local time that the clock and correction tasks carry;
    // empty means the terminal's clock.
    explicit TaskBuilder(std::function<QDateTime()> now = {});

    // The driver task for a queued task; an empty object when the driver has
    // no single task for it (9, 11, unknown types), the caller decides then.
    QJsonObject fromITask(const QSharedPointer<Kkt::ITask> &task, int lineWidthPix) const;

    // The steps of one marking-code check on the register.
    QJsonObject beginMarkingCodeValidation(const QByteArray &code, Kkt::ITask::EstimatedKmStatus status) const;
    QJsonObject getMarkingCodeValidationStatus() const;
    QJsonObject acceptMarkingCode() const;
    QJsonObject declineMarkingCode() const;

    // The print items of document elements; the width reaches only tables.
    QJsonArray buildPrimitivies(const QList<Printing::Primitive *> &primitives, int widthPix) const;

    // One sale position and one additional attribute of a receipt task.
    QJsonObject buildItems(const Kkt::ReceiptItem &item, Kkt::PaymentOperation operation) const;
    QJsonObject buildAttributeItem(const Kkt::AttributeItem &item) const;
    // The planned status number a marked position carries in a receipt.
    int estimateStatus(Kkt::PaymentOperation operation, const Kkt::ReceiptItem &item) const;
    static bool isCorrection(Kkt::PaymentOperation operation);

private:
    QJsonObject _openShift(const QString &name, const QString &inn) const;
    QJsonObject _closeShift(const QString &name, const QString &inn) const;
    QJsonObject _xReport(const QString &name, const QString &inn) const;
    QJsonObject _cashIn(int sum, const QString &name, const QString &inn) const;
    QJsonObject _cashOut(int sum, const QString &name, const QString &inn) const;
    QJsonObject _setDateTime(const QDateTime &dateTime) const;
    QJsonObject _openCashDrawer() const;
    QJsonObject _clearMarkingCodeValidationResult() const;
    QJsonObject _cancelMarkingCodeValidation() const;
    QJsonObject _sell(const Kkt::SellTask &task, int lineWidthPix) const;
    QJsonObject _print(Kkt::PrintTask task) const;

    QDateTime now() const;
    QString unitName(int code) const;

    const std::function<QDateTime()> m_now;
    const QMap<QString, QString> m_taxTypes;
    const QMap<QString, QString> m_taxationTypes;
    const QMap<int, QString> m_measurementUnits;
    const QMap<Kkt::ITask::EstimatedKmStatus, QString> m_estimatedStatuses;
    const QMap<Kkt::PaymentOperation, QString> m_receiptTypes;
};

} // namespace Atol
