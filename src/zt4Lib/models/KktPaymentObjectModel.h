#pragma once

#include "EntityModel.h"

#include "records/KktPaymentObject.h"

#include <QMap>
#include <QMutex>

#include <memory>

// The back office's catalogue of payment objects (`kkt_payment_object`), by
// ascending id, held whole in memory so a lookup needs no database. The rows
// change only on the GUI thread, as one snapshot swapped under a short lock,
// so byId from a pool thread sees the whole old catalogue or the whole new one.
class KktPaymentObjectModel : public EntityModel
{
    Q_OBJECT
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        SystemCodeRole,
        SystemNameRole,
        NameRole,
        CreatedAtRole,
        UpdatedAtRole,
    };

    explicit KktPaymentObjectModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // A copy of the entry with the id; a default, invalid one when it is not loaded.
    KktPaymentObject byId(int id) const;

public Q_SLOTS:
    // Re-reads the whole catalogue; the argument is not used. The answer
    // finishes when the rows are in place; a failure keeps the old rows.
    VoidFuture update(QString uuid = QString()) override;
    // The catalogue belongs to the back office and is never purged here.
    VoidFuture removeOldEntity(int day = 0) override;

private:
    using Rows = QMap<int, KktPaymentObject>;
    std::shared_ptr<const Rows> snapshot() const;

    mutable QMutex m_mutex;
    std::shared_ptr<const Rows> m_rows;
};
