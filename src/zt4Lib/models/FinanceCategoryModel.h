#pragma once

#include "ReferenceListModel.h"

#include "records/FinanceCategory.h"

// The live finance categories the back office allows on the terminal, under
// which cash put in and taken out is booked. The finance page filters them
// by role number, so the numbers are as fixed as the names.
class FinanceCategoryModel : public ReferenceListModel<FinanceCategory>
{
    Q_OBJECT
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        ParentIdRole,
        NameRole,
        IsActiveRole,
        AllowReplenishmentRole,
        AllowExpenseRole,
        AllowTransferRole,
        CreatedAtRole,
        UpdatedAtRole,
        DeletedAtRole,
    };

    explicit FinanceCategoryModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    // A copy of the record at the row; a default one outside the list.
    FinanceCategory at(int row) const;
    // The first category with the id, or a default one.
    FinanceCategory byId(int id) const;

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const FinanceCategory &record, int role) const override;
};
