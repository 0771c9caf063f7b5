#pragma once

#include "core/Futures.h"
#include "records/Shift.h"

#include <QAbstractListModel>
#include <QList>

// Every shift the terminal knows, general and personal, highest number first.
// Lives on the GUI thread; its rows change only there.
class ShiftModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit ShiftModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The first loaded general shift, open or closed (after a reload the one
    // with the highest number); an empty shift when none is loaded. Reads the
    // rows in memory only.
    Shift lastGeneral() const;

public Q_SLOTS:
    // Re-reads every shift; the argument is not used. The answer finishes
    // when the rows are in place.
    VoidFuture update(const QString &uuid = QString());
    // Deletes the shifts closed more than dayOld days ago, except the general
    // shift with the highest number, each user's personal shift with the
    // highest number, and any shift an order still belongs to.
    VoidFuture removeOldEntity(int dayOld);

private:
    QList<Shift> m_rows;
};
