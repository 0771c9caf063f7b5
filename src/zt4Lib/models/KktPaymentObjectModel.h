#pragma once

#include "core/Futures.h"

#include <QAbstractListModel>
#include <QMap>
#include <QSqlRecord>

// The back office's catalogue of payment objects (`kkt_payment_object`), by
// ascending id. Lives on the GUI thread; its rows change only there.
class KktPaymentObjectModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit KktPaymentObjectModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

public Q_SLOTS:
    // Re-reads the whole catalogue; the argument is not used. The answer
    // finishes when the rows are in place.
    VoidFuture update(const QString &uuid = QString());

private:
    QMap<int, QSqlRecord> m_rows;
};
