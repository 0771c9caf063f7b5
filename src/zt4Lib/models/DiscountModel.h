#pragma once

#include "ReferenceListModel.h"

#include "records/Discount.h"

// Every discount and bonus programme of the back office, soft-deleted and
// inactive ones included, lowest id first.
class DiscountModel : public ReferenceListModel<Discount>
{
    Q_OBJECT
public:
    explicit DiscountModel(QObject *parent = nullptr);

    // A copy of the record at the row; a default one outside the list.
    Discount at(int row) const;

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const Discount &record, int role) const override;
};
