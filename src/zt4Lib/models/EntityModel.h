#pragma once

#include "core/Futures.h"

#include <QAbstractListModel>
#include <QString>

// Base of the list models of the back office's reference tables. The two
// slots are invoked by name by the environment (reload after an exchange) and
// by the retention service (purge), and both always answer a finished or
// running future.
class EntityModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit EntityModel(QObject *parent = nullptr);
    ~EntityModel() override;

public Q_SLOTS:
    // Reads the whole table again; the uuid does not narrow it.
    virtual VoidFuture update(QString uuid = QString()) = 0;
    // Deletes the rows the model's fixed rule calls old; the day count is not used.
    virtual VoidFuture removeOldEntity(int day = 0) = 0;
};
