#pragma once

#include "core/Futures.h"
#include "records/ShiftTransaction.h"

#include <QAbstractListModel>
#include <QList>

// The cash transactions of one shift, soft-deleted ones included. Lives on
// the GUI thread; its rows change only there.
class ShiftTransactionModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit ShiftTransactionModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

public Q_SLOTS:
    // Re-reads the transactions of the shift with this uuid; the answer
    // finishes when the rows are in place.
    VoidFuture update(const QString &shiftUuid = QString());
    // Deletes the transactions whose shift no longer exists and every
    // soft-deleted one; the age is not used.
    VoidFuture removeOldEntity(int dayOld);

private:
    QList<ShiftTransaction> m_rows;
};
