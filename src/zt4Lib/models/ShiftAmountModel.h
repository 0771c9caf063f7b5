#pragma once

#include "core/Futures.h"
#include "records/ShiftAmount.h"

#include <QAbstractListModel>
#include <QList>

// The live cash amounts recorded for one shift. Lives on the GUI thread; its
// rows change only there.
class ShiftAmountModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit ShiftAmountModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

public Q_SLOTS:
    // Re-reads the live amounts of the shift with this uuid; the answer
    // finishes when the rows are in place.
    VoidFuture update(const QString &shiftUuid = QString());
    // Deletes the soft-deleted amounts created more than day days ago; live
    // amounts stay however old.
    VoidFuture removeOldEntity(int day);

private:
    QList<ShiftAmount> m_rows;
};
