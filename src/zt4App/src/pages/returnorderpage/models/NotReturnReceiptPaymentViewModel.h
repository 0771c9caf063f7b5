#pragma once

#include "ReturnListModel.h"
#include "ReturnReceiptPayment.h"

#include "core/Futures.h"
#include "flows/PaymentCommand/ReturnPaymentCommand/ReturnPlan.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// How the money of the receipt being returned goes back: one row per payment
// with its payment type, then a row of the client bonuses spent on the
// receipt, which are given back, and one of the bonuses accrued for it,
// which are taken back. The screen shows what the return of the ticked items
// gives back by each row. Read only.
class NotReturnReceiptPaymentViewModel : public ReturnListModel<ReturnReceiptPayment>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the return page")
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        UuidRole,
        ValueRole,
        TypeRole,
        TitleRole,
        ReceiptUuidRole,
        IconRole,
        IsFiscalRole,
        FiscalStateRole,
        ReturnRole,
    };

    explicit NotReturnReceiptPaymentViewModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // What the return of the ticked items gives back by each row, as the return will pay it.
    void showReturn(const ReturnPlan &plan);

public Q_SLOTS:
    // An empty uuid answers at once and leaves the rows.
    VoidFuture filterByReceiptUuid(const QString &uuid);

private:
    // The payment rows followed by the bonus rows.
    static QList<ReturnReceiptPayment> withBonuses(const QList<ReturnReceiptPayment> &read);
};
