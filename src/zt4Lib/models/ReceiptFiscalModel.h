#pragma once

#include "core/Futures.h"

#include <QAbstractListModel>

// What the fiscal registers answered for each fiscalised receipt (`receipt_fiscal`).
class ReceiptFiscalModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit ReceiptFiscalModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

public Q_SLOTS:
    // Deletes the fiscal records whose receipt no longer exists; the age is not used.
    VoidFuture removeOldEntity(int day);
};
