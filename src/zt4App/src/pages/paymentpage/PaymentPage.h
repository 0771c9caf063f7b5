#pragma once

#include "IPage.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

// Controller of the payment screen: the bonuses the payment will accrue to the
// order's client, the pre-payment check, and, while the screen is shown, the
// scanner routed to the acquiring service.
class PaymentPage : public IPage
{
    Q_OBJECT
    QML_NAMED_ELEMENT(PaymentPageController)
    QML_UNCREATABLE("Published by the application core")
    Q_PROPERTY(int paymentBonuses READ paymentBonuses NOTIFY paymentBonusesChanged FINAL)
public:
    PaymentPage(AppEnv *env, const PageServices &services, QObject *parent = nullptr);
    ~PaymentPage() override;

    int paymentBonuses() const { return m_paymentBonuses; }

    // Recomputes the bonuses to accrue. The database part runs on the pool;
    // only the latest computation started sets the value.
    void caclPaymentBonuses();

Q_SIGNALS:
    void paymentBonusesChanged();

public Q_SLOTS:
    void enabled() override;
    void disabled() override;
    // Empty when payment may go on, else why not. QML needs the answer at
    // once, so it reads on the GUI thread's own connection.
    QString checkIsPaid(const QString &uuid);

private:
    void setPaymentBonuses(int value);
    // The sum of the totals of the items shown, kopecks.
    int shownItemsTotal() const;
    // The amount entered on the selected "bonus" payment row.
    int bonusPart() const;

    int m_paymentBonuses = 0;
    quint64 m_bonusRequest = 0;
    QList<QMetaObject::Connection> m_connections;
};
