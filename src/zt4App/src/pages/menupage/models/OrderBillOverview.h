#pragma once

#include "core/Futures.h"

#include <QList>
#include <QMetaObject>
#include <QPromise>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class AppEnv;

// Three figures of the current order for the menu page: the total of its live
// items, their receipt-level discounts, and whether some item of a kitchen
// department still waits to be sent. Recomputed with one statement off the
// GUI thread when the current order changes and, while the page is shown,
// when receipt items are written. A line shown before its commit is on disk
// counts in the total at its own estimate until a read holds it.
class OrderBillOverview : public QObject
{
    Q_OBJECT
public:
    explicit OrderBillOverview(const AppEnv *env, QObject *parent = nullptr);
    ~OrderBillOverview() override;

    int totalAmount() const { return m_totalAmount; }
    int totalReceiptDiscount() const { return m_totalReceiptDiscount; }
    bool inWork() const { return m_inWork; }

    // Finishes once the figures are of the current order's stored rows alone: no
    // line shown before its commit stands in them, none fails meanwhile.
    VoidFuture whenStored();

    // Follow receipt-item writes (while the menu page is shown) or stop following them.
    void enable();
    void disable();

Q_SIGNALS:
    void changed();

public Q_SLOTS:
    void update();

private:
    struct Figures;
    void apply(const QString &orderUuid, quint64 sequence, const Figures &figures);
    // The total anew: the figures read and the lines shown before their commit not among them.
    void showPending();
    // The payments waiting for the stored figures go on.
    void releaseWaiters();

    const AppEnv *m_env = nullptr;
    int m_totalAmount = 0;
    int m_totalReceiptDiscount = 0;
    bool m_inWork = false;
    bool m_updating = false;
    // A trigger that came while a computation was in flight: one more runs after it.
    bool m_pending = false;
    QMetaObject::Connection m_itemsConnection;
    // The figures as last read: their total, items, the stores they hold and their order.
    int m_readTotal = 0;
    QStringList m_readUuids;
    quint64 m_readSequence = 0;
    QString m_readOrderUuid;
    // The estimate of the lines not read yet, and whether there are none.
    int m_pendingTotal = 0;
    bool m_pendingShown = true;
    QList<std::shared_ptr<QPromise<void>>> m_exactWaiters;
};
