#pragma once

#include "DocumentListModel.h"

#include "core/Futures.h"
#include "records/ShiftTransaction.h"

#include <QList>

// The cash transactions of one shift, soft-deleted ones included. The shift
// page reloads its cash-in and cash-out totals on every reset, so a reset
// comes only once the write is in the table.
class ShiftTransactionModel : public DocumentListModel<ShiftTransaction>
{
    Q_OBJECT
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        UuidRole,
        ShiftUuidRole,
        TypeRole,
        CategoryIdRole,
        IsFiscalRole,
        LegalEntityIdRole,
        AmountRole,
        CommentRole,
        CreatedByRole,
        CreatedAtRole,
        UpdatedAtRole,
        DeletedAtRole,
        ProcessedAtRole,
    };

    explicit ShiftTransactionModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    // A default (invalid) transaction for a row outside the rows.
    ShiftTransaction at(const int &row) const;

public Q_SLOTS:
    // Re-reads the transactions of the shift with this uuid; the answer
    // finishes when the rows are in place.
    VoidFuture update(QString uuid = QString()) override;
    // Upserts the record, then replaces the first loaded row of its uuid in
    // place, soft-deleted or not, or appends it; one reset. Inside the
    // caller's transaction the answer comes once the record is written and
    // the rows and the reset follow its commit. The record stays the caller's.
    VoidFuture insert(ShiftTransaction *transaction);
    // Upserts the records in one statement and announces one reset once they
    // are in the table; the rows take them in at the next reload.
    VoidFuture insert(const QList<ShiftTransaction *> &list);
    // Deletes the transactions whose shift no longer exists and every
    // soft-deleted one; the age is not used.
    VoidFuture removeOldEntity(int dayOld = 0) override;

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const ShiftTransaction &transaction, int role) const override;
};
