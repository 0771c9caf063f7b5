#pragma once

#include "IPage.h"

#include <QFuture>
#include <QJSValue>
#include <QJsonObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Controller of the shift screen: the selected shift's header and closed
// flag, the current personal shift's state, and the rights and the business
// guard behind its buttons. Reads are chained, never waited for: only the
// latest selection's answers apply.
class ShiftPage : public IPage
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ShiftPageController)
    QML_UNCREATABLE("Published by the application core")
    Q_PROPERTY(bool userAccessOpenPersonalShift READ userAccessOpenPersonalShift NOTIFY
                   userAccessOpenPersonalShiftChanged FINAL)
    Q_PROPERTY(bool userAccessCloseShift READ userAccessCloseShift NOTIFY userAccessCloseShiftChanged FINAL)
    Q_PROPERTY(bool userAccessOpenShift READ userAccessOpenShift NOTIFY userAccessOpenShiftChanged FINAL)
    Q_PROPERTY(bool businessAccessOpenShift READ businessAccessOpenShift NOTIFY businessAccessOpenShiftChanged FINAL)
    Q_PROPERTY(QJsonObject shiftStatistic READ shiftStatistic NOTIFY shiftStatisticChanged FINAL)
    Q_PROPERTY(bool isClosedShift READ isClosedShift NOTIFY isClosedShiftChanged FINAL)
    Q_PROPERTY(bool isOpenPersonalShift READ isOpenPersonalShift NOTIFY isOpenPersonalShiftChanged FINAL)
    Q_PROPERTY(bool isMasterTerminal READ isMasterTerminal NOTIFY isMasterTerminalChanged FINAL)
public:
    ShiftPage(AppEnv *env, const PageServices &services, QObject *parent = nullptr);
    ~ShiftPage() override;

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
    QJsonObject selectShiftStats(const QString &uuid) const;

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
    quint64 m_closedRequest = 0;
    quint64 m_personalRequest = 0;
    QList<QMetaObject::Connection> m_connections;
};
