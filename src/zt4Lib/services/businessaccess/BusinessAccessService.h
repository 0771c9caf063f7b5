#pragma once

#include "core/IService.h"
#include "records/Order.h"
#include "records/ReceiptItem.h"

#include <QHash>
#include <QJSValue>
#include <QJsonObject>
#include <QString>
#include <QVariant>

class AppEnv;
class LogicService;

// The answer of a business rule: allowed with an empty message, or refused
// with the reason the user reads.
struct AccessResult
{
    QString message;
    bool allowed = false;

    static AccessResult allow() { return {QString(), true}; }
    static AccessResult refuse(const QString &reason) { return {reason, false}; }
};

// Whether one marked line may be paid under the point's marking-check mode.
struct MarkcodeResult
{
    bool passed = false;
    QString message;
};

// Decides whether the state of shifts, orders, receipts and clients lets an
// operation change the point now. Rules read the environment and the
// database afresh on every call and wait for their queries on the calling
// thread, so flows call them from the pool; QML reaches them by name.
class BusinessAccessService : public IService
{
    Q_OBJECT
public:
    enum Action {
        OpenShift = 0,
        CloseShift = 1,
        CreateTransaction = 2,
        OpenPersonalShift = 3,
        ClosePersonalShift = 4,
        RemoveOrder = 5,
        EditOrder = 6,
        PrintPredcheck = 7,
        EditAfterCorrection = 8,
        CreateOrder = 9,
        PayOrder = 10,
        CreateClient = 11,
        UndoDiscountReceipt = 12,
        UndoDiscountItem = 13,
    };
    Q_ENUM(Action)

    BusinessAccessService(AppEnv *env, LogicService *logic, QObject *parent = nullptr);
    ~BusinessAccessService() override = default;

    // The argument is read as the action needs it: a JSON object for 2 and
    // 11, a uuid text for 5 to 8 and 13, nothing otherwise. A query failure
    // passes out as its exception.
    AccessResult can(Action action, const QVariant &argument) const;

    AccessResult isCanOpenShift() const;
    AccessResult isCanCloseShift() const;
    AccessResult isCanCreateTransaction(qint64 processedAt, bool isFiscal) const;
    AccessResult isCanOpenPersonalShift() const;
    AccessResult isCanClosePersonalShift() const;
    AccessResult isCanRemoveOrder(const QString &orderUuid) const;
    AccessResult isCanEditOrder(const QString &orderUuid) const;
    AccessResult isCanPrintPredcheck(const QString &orderUuid) const;
    AccessResult isCanEditAfterCorrection(const QString &orderUuid) const;
    AccessResult isCanCreateOrder() const;
    AccessResult isCanPayOrder() const;
    AccessResult isCanCreateClient(const QJsonObject &client) const;
    AccessResult isCanDiscountReceipt() const;
    AccessResult isCanDiscountItem(const QString &itemUuid) const;

    MarkcodeResult isSeccuseMarkcode(const ReceiptItem &item, const QString &mode) const;

public Q_SLOTS:
    void run() override;
    void stop() override;
    // Tells the cashier, one notice per order, which orders' sales were cut
    // short and wait to be paid again.
    void announceInterruptedSales();

    // Error first: false when allowed, the reason otherwise; called back on
    // the GUI thread once the rules have run on the pool.
    void can(const QString &name, const QJSValue &callback) const;
    bool accessTo(const QString &name) const;

private:
    // Script callbacks waiting for their answer, touched only on the GUI thread.
    mutable QHash<quint64, QJSValue> m_callbacks;
    mutable quint64 m_lastCallback = 0;
    // The rule by QML name: an unknown name is refused, and a failed query
    // becomes a refusal with its message, since nothing above a slot catches.
    AccessResult canByName(const QString &name) const;
    Order orderUnderTest(const QString &orderUuid) const;

    AppEnv *m_env;
    LogicService *m_logic;
    QHash<QString, Action> m_actions;
};
