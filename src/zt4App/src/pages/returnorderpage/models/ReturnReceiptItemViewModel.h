#pragma once

#include "ReturnListModel.h"
#include "ReturnReceiptItem.h"

#include "core/Futures.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QModelIndex>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What can still be returned from one sale receipt, and the cashier's choice:
// which rows, how much of each, and whether the goods are written off. A line
// with a live return line is left out whole. Grouped, the lines of one dish
// and recipe that are returned by count (not weighed, not modified, not
// marked, sold as "simple") share one row; the return flow then takes that
// many of them. toJson() is what the "return_payment" flow receives.
class ReturnReceiptItemViewModel : public ReturnListModel<ReturnReceiptItem>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the return page")
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        UuidRole,
        MenuIdRole,
        NameRole,
        ReceiptUuidRole,
        QuantityRole,
        BaseQuantityRole,
        IsCheckRole,
        TotalRole,
        PriceRole,
        TotalItemsRole,
        MeasurementRole,
        IsBulkRole,
        IsWriteoffRole,
        IsReturnRole,
    };

    // Without grouping, every live line of the receipt is a row of its own,
    // returned or not.
    explicit ReturnReceiptItemViewModel(bool grouped, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    // The amount to return, kopecks: each checked row's share of its total.
    int totalAmount() const;
    // Every row checked; also for an empty list.
    bool isFullChecked() const;

public Q_SLOTS:
    // An empty uuid answers at once and leaves the rows and the choice.
    VoidFuture filterByReceiptUuid(const QString &uuid);
    // The checked rows for the return flow, in row order.
    QJsonArray toJson() const;
    // Checks every row at its whole quantity, or unchecks every row.
    void fullChecked(bool status);

private:
    void announceAll();

    const bool m_grouped;
};
