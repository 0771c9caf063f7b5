#pragma once

#include "OrderViewModel.h"

#include "viewmodel/AbstractViewModel.h"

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
class DeliveryOrderViewModel : public AbstractViewModel<DeliveryOrderRow>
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

    int currentIndex() const { return m_currentIndex; }
    Q_INVOKABLE int indexOf(const QString &uuid) const;
    Q_INVOKABLE QString nextUuid(int row) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    void templateUpdate() override;

Q_SIGNALS:
    void currentIndexChanged();

protected:
    void rowsApplied() override;

private Q_SLOTS:
    void orderChanged();

private:
    const AppEnv *env;
    int m_currentIndex = 0;
};
