#pragma once

#include "ReferenceListModel.h"

#include "records/DiscountStep.h"

// Every amount step of the stepped discounts, lowest id first.
class DiscountStepModel : public ReferenceListModel<DiscountStep>
{
    Q_OBJECT
public:
    explicit DiscountStepModel(QObject *parent = nullptr);

    // A copy of the record at the row; a default one outside the list.
    DiscountStep at(int row) const;

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const DiscountStep &record, int role) const override;
};
