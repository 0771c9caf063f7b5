#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>

class AppEnv;

// Three figures of the current order for the menu page: the total of its live
// items, their receipt-level discounts, and whether some item of a kitchen
// department still waits to be sent. Recomputed with one statement off the
// GUI thread when the current order changes and, while the page is shown,
// when receipt items are written.
class OrderBillOverview : public QObject
{
    Q_OBJECT
public:
    explicit OrderBillOverview(const AppEnv *env, QObject *parent = nullptr);
    ~OrderBillOverview() override;

    int totalAmount() const { return m_totalAmount; }
    int totalReceiptDiscount() const { return m_totalReceiptDiscount; }
    bool inWork() const { return m_inWork; }

    // Follow receipt-item writes (while the menu page is shown) or stop following them.
    void enable();
    void disable();

Q_SIGNALS:
    void changed();

public Q_SLOTS:
    void update();

private:
    struct Figures;
    void apply(const QString &orderUuid, const Figures &figures);

    const AppEnv *m_env = nullptr;
    int m_totalAmount = 0;
    int m_totalReceiptDiscount = 0;
    bool m_inWork = false;
    bool m_updating = false;
    // A trigger that came while a computation was in flight: one more runs after it.
    bool m_pending = false;
    QMetaObject::Connection m_itemsConnection;
};
