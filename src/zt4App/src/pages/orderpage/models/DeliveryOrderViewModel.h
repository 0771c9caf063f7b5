#pragma once

#include "OrderList.h"
#include "OrderViewModel.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class AppEnv;
class QSqlQuery;

// One delivery order of the current general shift: the order as the order list
// reads it and its delivery details.
struct DeliveryOrderRow : OrderRow
{
    qint64 delivery_created_at = 0;
    qint64 arrivement_date = 0;
    QString additional_phone_numbers;
    QString client_name;
    QString phone_number;
    QString pickup_code;
    QString real_phone_number;
    int change = 0;

    void fromRow(const QSqlQuery &query);
};

// The delivery orders of the current general shift, newest number first,
// with their totals and delivery details. Reads nothing while no delivery
// source is active.
class DeliveryOrderViewModel : public OrderList<DeliveryOrderRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the order page")
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged FINAL)
public:
    enum Role {
        OrderIdRole = Qt::UserRole + 1,
        OrderUuidRole,
        OrderNumberRole,
        ShiftUuidRole,
        OpenDateRole,
        DeliveryOpenDateRole,
        CloseDateRole,
        UserIdRole,
        StatusNameRole,
        CommentRole,
        IsPaidRole,
        IsClosedRole,
        IsShippedRole,
        DeleteAtRole,
        UserFirstnameRole,
        UserLastnameRole,
        UserPatronymicRole,
        StatusTitleRole,
        StatusColorRole,
        TotalAmountRole,
        BaseAmountRole,
        TotalAmountReturnRole,
        TotalAmountIsPaidRole,
        CountReadyItemsRole,
        TotalReceiptCountRole,
        GuestCountRole,
        SourceRole,
        ArrivementDateRole,
        AdditionalPhoneNumbersRole,
        ClientNameRole,
        ClientPhoneRole,
        PickupCodeRole,
        RealPhoneNumberRole,
        ChangeRole,
        ImageRole,
    };

    explicit DeliveryOrderViewModel(const AppEnv *env);

    QHash<int, QByteArray> roleNames() const override;

    void templateUpdate() override;

Q_SIGNALS:
    void currentIndexChanged();

protected:
    QVariant rowValue(const DeliveryOrderRow &row, int role) const override;
    void currentMoved() override { Q_EMIT currentIndexChanged(); }
};
