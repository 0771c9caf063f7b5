#pragma once

#include "services/kkt/base/ITask.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSharedPointer>
#include <QString>

namespace Printing {
class Primitive;
}

namespace Kkt {
class CustomTask;
class PrintTask;
class SellTask;
struct IItem;
struct ReceiptItem;
} // namespace Kkt

namespace Kassatka {

// Turns one register task into one Kassatka command: its name and JSON body.
// An empty name means the register has no command for the task. Holds only
// constant tables, so one builder may serve any thread.
class TaskBuilder
{
public:
    using Command = QPair<QString, QJsonObject>;

    static constexpr int defaultOperatorPassword = 1;
    static constexpr int defaultAdminPassword = 30;

    explicit TaskBuilder(int operatorPassword = defaultOperatorPassword, int adminPassword = defaultAdminPassword);

    Command fromITask(const QSharedPointer<Kkt::ITask> &task, int width) const;

    Command _openShift() const;
    Command _closeShift() const;
    Command _xReport() const;
    Command _openCashDrawer() const;
    Command declineMarkingCode() const;
    Command _clearMarkingCodeValidationResult() const { return declineMarkingCode(); }
    Command _setDateTime(const QDateTime &at) const;
    QJsonObject buildDate(const QDateTime &at) const;
    QJsonObject buildTime(const QDateTime &at) const;
    QJsonObject confirmDateTime(const QDateTime &at) const;
    Command _print(const Kkt::PrintTask &task) const;
    QJsonArray buildPrimitivies(const QList<Printing::Primitive *> &primitives, int width) const;
    Command _sell(Kkt::SellTask *task, int width) const;
    Command beginMarkingCodeValidation(const QByteArray &code, Kkt::ITask::EstimatedKmStatus status) const;
    Command _custom(Kkt::CustomTask *task) const;

    int operatorPassword() const { return m_operatorPassword; }
    int adminPassword() const { return m_adminPassword; }

private:
    // Running VAT sums of one sale command, by tax word, in kopecks.
    using VatSums = QHash<QString, qint64>;

    QJsonObject buildItem(const Kkt::ReceiptItem *line, const Kkt::IItem *requisite, Kkt::SellTask *task, int width,
                          bool leadingText, bool trailingText, VatSums &vat) const;

    int m_operatorPassword;
    int m_adminPassword;
    QHash<QString, int> m_taxIds;
    QHash<QString, double> m_vatRates;
    QHash<QString, int> m_taxModes;
    QHash<int, int> m_units;
};

} // namespace Kassatka
