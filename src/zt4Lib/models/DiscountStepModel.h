#pragma once

#include "ReferenceListModel.h"

#include "records/DiscountStep.h"

// Every amount step of the stepped discounts, soft-deleted ones included
// (the record cannot tell them apart), lowest id first.
class DiscountStepModel : public ReferenceListModel<DiscountStep>
{
    Q_OBJECT
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        DiscountIdRole,
        StepRole,
        PercentRole,
        UpAmountRole,
        CreatedAtRole,
        UpdatedAtRole,
    };

    explicit DiscountStepModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    // A copy of the record at the row; a default one outside the list.
    DiscountStep at(int row) const;
    // The row of the first step with the id; -1 when none.
    int indexOf(const int &id) const;
    // The first step with the id; a default one when none.
    DiscountStep byId(int id) const;
    // The steps of one discount in row order (by id, not by step or amount).
    QList<DiscountStep> byDiscountId(int discountId) const;

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const DiscountStep &record, int role) const override;
};
