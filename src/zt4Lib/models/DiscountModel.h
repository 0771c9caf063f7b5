#pragma once

#include "ReferenceListModel.h"

#include "records/Discount.h"

// Every discount and bonus programme of the back office, soft-deleted and
// inactive ones included, lowest id first.
class DiscountModel : public ReferenceListModel<Discount>
{
    Q_OBJECT
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        TypeRole,
        NameRole,
        PercentRole,
        SumRole,
        DescriptionRole,
        EntityRole,
        EntityIoTypeRole,
        CalcTypeRole,
        ForEntityRole,
        IsActive,
        IsDefaultRole,
        IsStepsRole,
        CreatedAtRole,
        UpdatedAtRole,
        DeletedAtRole,
    };

    explicit DiscountModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    // A copy of the record at the row; a default one outside the list.
    Discount at(int row) const;
    // The first discount with the id, soft-deleted and inactive ones included.
    Discount byId(int id) const;
    // The row of the first discount with the id; -1 when none.
    int indexOf(const int &id) const;

    // Change the rows without telling views; the next reload discards what
    // they did. A caller that shows the model wraps them in a model reset.
    void clearModel();
    // Appends a copy of the discount; the pointer is not kept.
    void insertToModel(const Discount *discount);

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const Discount &record, int role) const override;
};
