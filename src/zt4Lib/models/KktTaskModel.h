#pragma once

#include "core/Futures.h"

#include <QAbstractListModel>

// The register task journal (`kkt_task`); the fiscal register service uses it.
class KktTaskModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit KktTaskModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

public Q_SLOTS:
    // Deletes the journal rows last changed more than day days ago.
    VoidFuture removeOldEntity(int day);
};
