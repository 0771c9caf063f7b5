#pragma once

#include "IPage.h"
#include "pages/shiftpage/ReceiptAmountViewModel.h"
#include "pages/shiftpage/models/CashBalanceModel.h"
#include "pages/shiftpage/models/GeneralShiftModel.h"
#include "pages/shiftpage/models/PersonalShiftModel.h"
#include "pages/shiftpage/models/ShiftTransactionStatsViewModel.h"
#include "pages/shiftpage/models/StatsDepartmentViewModel.h"
#include "pages/shiftpage/models/StatsPaymentViewModel.h"
#include "pages/shiftpage/models/StatsReturnViewModel.h"
#include "pages/shiftpage/models/StatsShiftValues.h"

#include <QFuture>
#include <QJSValue>
#include <QJsonObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Controller of the shift screen: the general and personal shift lists, the
// selected shift's header, closed flag and statistics, the current personal
// shift's state, and the rights and the business guard behind its buttons.
// Reads are chained, never waited for: only the latest selection's answers
// apply.
class ShiftPage : public IPage
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ShiftPageController)
    QML_UNCREATABLE("Published by the application core")
    Q_PROPERTY(GeneralShiftModel *generalShiftsModel READ generalShiftsModel CONSTANT FINAL)
    Q_PROPERTY(PersonalShiftModel *personalShiftModel READ personalShiftModel CONSTANT FINAL)
    Q_PROPERTY(CashBalanceModel *cashBalanceModel READ cashBalanceModel CONSTANT FINAL)
    Q_PROPERTY(bool userAccessOpenPersonalShift READ userAccessOpenPersonalShift NOTIFY
                   userAccessOpenPersonalShiftChanged FINAL)
    Q_PROPERTY(bool userAccessCloseShift READ userAccessCloseShift NOTIFY userAccessCloseShiftChanged FINAL)
    Q_PROPERTY(bool userAccessOpenShift READ userAccessOpenShift NOTIFY userAccessOpenShiftChanged FINAL)
    Q_PROPERTY(bool businessAccessOpenShift READ businessAccessOpenShift NOTIFY businessAccessOpenShiftChanged FINAL)
    Q_PROPERTY(StatsPaymentViewModel *statsPaymentViewModel READ statsPaymentViewModel CONSTANT FINAL)
    Q_PROPERTY(StatsDepartmentViewModel *statsDepartmentViewModel READ statsDepartmentViewModel CONSTANT FINAL)
    Q_PROPERTY(StatsReturnViewModel *statsReturnViewModel READ statsReturnViewModel CONSTANT FINAL)
    Q_PROPERTY(int replenishReceiptAmount READ replenishReceiptAmount NOTIFY replenishReceiptAmountChanged FINAL)
    Q_PROPERTY(int receiptCount READ receiptCount NOTIFY receiptCountChanged FINAL)
    Q_PROPERTY(int orderCount READ orderCount NOTIFY orderCountChanged FINAL)
    Q_PROPERTY(int expense READ expense NOTIFY expenseChanged FINAL)
    Q_PROPERTY(int replenishment READ replenishment NOTIFY replenishmentChanged FINAL)
    Q_PROPERTY(QJsonObject shiftStatistic READ shiftStatistic NOTIFY shiftStatisticChanged FINAL)
    Q_PROPERTY(bool isClosedShift READ isClosedShift NOTIFY isClosedShiftChanged FINAL)
    Q_PROPERTY(bool isOpenPersonalShift READ isOpenPersonalShift NOTIFY isOpenPersonalShiftChanged FINAL)
    Q_PROPERTY(bool isMasterTerminal READ isMasterTerminal NOTIFY isMasterTerminalChanged FINAL)
public:
    ShiftPage(AppEnv *env, const PageServices &services, QObject *parent = nullptr);
    ~ShiftPage() override;

    GeneralShiftModel *generalShiftsModel() { attachSources(); return &m_generalShiftsModel; }
    PersonalShiftModel *personalShiftModel() { return &m_personalShiftModel; }
    CashBalanceModel *cashBalanceModel() { return &m_cashBalanceModel; }
    StatsPaymentViewModel *statsPaymentViewModel() { return m_statsPaymentViewModel; }
    StatsDepartmentViewModel *statsDepartmentViewModel() { return m_statsDepartmentViewModel; }
    StatsReturnViewModel *statsReturnViewModel() { return m_statsReturnViewModel; }
    // Kopecks.
    int replenishReceiptAmount() const { return m_receiptAmount.replenishReceiptAmount(); }
    int receiptCount() const { return m_receiptAmount.count(); }
    int orderCount() const { return m_receiptAmount.orderCount(); }
    int expense() const { return m_transactionStats.expenseAmount(); }
    int replenishment() const { return m_transactionStats.replenishAmount(); }
    const ReceiptAmountViewModel &receiptAmount() const { return m_receiptAmount; }
    const ShiftTransactionStatsViewModel &transactionStats() const { return m_transactionStats; }
    bool userAccessOpenPersonalShift() const;
    bool userAccessCloseShift() const;
    bool userAccessOpenShift() const;
    bool businessAccessOpenShift() const;
    QJsonObject shiftStatistic() const { return m_shiftStatistic; }
    bool isClosedShift() const { return m_isClosedShift; }
    bool isOpenPersonalShift() const { return m_isOpenPersonalShift; }
    bool isMasterTerminal() const;

    // The header of a shift of the environment's shift list: number, times and
    // creator's name; empty when the list does not hold it.
    QJsonObject selectShiftStats(const QString &uuid) const { return m_statsShiftValues.selectShiftStats(uuid); }

Q_SIGNALS:
    void userAccessOpenPersonalShiftChanged();
    void userAccessCloseShiftChanged();
    void userAccessOpenShiftChanged();
    void businessAccessOpenShiftChanged();
    void replenishReceiptAmountChanged();
    void receiptCountChanged();
    void orderCountChanged();
    void expenseChanged();
    void replenishmentChanged();
    void shiftStatisticChanged();
    void isClosedShiftChanged();
    void isOpenPersonalShiftChanged();
    void isMasterTerminalChanged();

public Q_SLOTS:
    void selectShift(const QString &uuid, const QJSValue &cb);
    void selectShift(const QString &uuid);
    void enabled() override;
    void disabled() override;

private Q_SLOTS:
    void changeIsOpenPersonalShift();
    void changeIsClosedShift(const QString &uuid);
    void changeIsClosedShift();
    void invalidate();

private:
    // Reads the shift and sets the closed flag and the header; the answer
    // finishes once they are set (or dropped for a later read).
    QFuture<void> readClosedShift(const QString &uuid);
    QFuture<void> readPersonalShift();

    QJsonObject m_shiftStatistic;
    bool m_isClosedShift = false;
    bool m_isOpenPersonalShift = false;
    GeneralShiftModel m_generalShiftsModel;
    PersonalShiftModel m_personalShiftModel;
    // Edited by the open and close shift dialogs; the shift actions validate it and send its JSON.
    CashBalanceModel m_cashBalanceModel;
    ReceiptAmountViewModel m_receiptAmount;
    ShiftTransactionStatsViewModel m_transactionStats;
    StatsPaymentViewModel *m_statsPaymentViewModel;
    StatsDepartmentViewModel *m_statsDepartmentViewModel;
    StatsReturnViewModel *m_statsReturnViewModel;
    StatsShiftValues m_statsShiftValues;
    quint64 m_closedRequest = 0;
    quint64 m_personalRequest = 0;
    quint64 m_selectRequest = 0;
    // The store resets the shown figures follow, from enabled() to disabled().
    QList<QMetaObject::Connection> m_connections;
};
