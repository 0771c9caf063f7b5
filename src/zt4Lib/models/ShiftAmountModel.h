#pragma once

#include "DocumentListModel.h"

#include "core/Futures.h"
#include "records/ShiftAmount.h"

#include <QList>

// The live cash amounts recorded for one shift, one per legal entity at the
// opening and at the closing of the general shift. Rows come in the order of
// the last reload, then those inserted since.
class ShiftAmountModel : public DocumentListModel<ShiftAmount>
{
    Q_OBJECT
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        UuidRole,
        ShiftUuidRole,
        LegalEntityIdRole,
        TypeRole,
        AmountRole,
        CreatedAtRole,
        UpdatedAtRole,
        DeletedAtRole,
    };

    explicit ShiftAmountModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

public Q_SLOTS:
    // Re-reads the live amounts of the shift with this uuid; the answer
    // finishes when the rows are in place.
    VoidFuture update(QString uuid = QString()) override;
    // Deletes the soft-deleted amounts created more than day days ago; live
    // amounts stay however old.
    VoidFuture removeOldEntity(int day = 0) override;
    // Upserts the records (a list in one statement, soft-deleted ones too);
    // then, in one reset, each in list order replaces the first loaded row of
    // its uuid, or takes it out when it carries deleted_at, or is appended
    // when its uuid is not loaded. The records stay the caller's.
    VoidFuture insert(ShiftAmount *item);
    VoidFuture insert(const QList<ShiftAmount *> &shiftAmountList);

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const ShiftAmount &amount, int role) const override;

private:
    // A soft-deleted record takes its loaded row out; a new uuid is appended
    // whatever its deleted_at, and shows until the next reload.
    static void place(QList<ShiftAmount> &rows, const ShiftAmount &amount);
};
