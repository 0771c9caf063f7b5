#pragma once

#include "viewmodel/AbstractViewModel.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class AppEnv;
class QSqlQuery;

// One delivery order of the current general shift.
struct DeliveryOrderRow
{
    int id = 0;
    QString orderUuid;
    int number = 0;
    QString shiftUuid;
    qint64 createdAt = 0;
    qint64 deliveryCreatedAt = 0;
    qint64 closedAt = 0;
    int createdBy = 0;
    QString status;
    QString comment;
    int numberGuests = 0;
    bool isPaid = false;
    bool isClosed = false;
    bool isShipped = false;
    qint64 deletedAt = 0;
    QString statusTitle;
    QString statusColor;
    QString userFirstname;
    QString userLastname;
    QString userPatronymic;
    int totalAmountIsPaid = 0;
    int totalAmount = 0;
    int baseAmount = 0;
    int totalAmountReturn = 0;
    int countReadyItems = 0;
    int totalReceiptCount = 0;
    qint64 arrivementDate = 0;
    QString additionalPhoneNumbers;
    QString clientName;
    QString phoneNumber;
    QString pickupCode;
    QString realPhoneNumber;
    int change = 0;
    QString source;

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
