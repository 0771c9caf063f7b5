#pragma once

#include "ReferenceListModel.h"

#include "records/PaymentType.h"

// The active, live payment types, oldest first. The payment page and the
// acquiring settings walk them and pick by the type word.
class PaymentTypeModel : public ReferenceListModel<PaymentType>
{
    Q_OBJECT
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        TypeRole,
        NameRole,
        IsFiscalRole,
        IconRole,
        ImageRole,
    };

    explicit PaymentTypeModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    // A copy of the record at the row; a default one outside the list.
    PaymentType at(int row) const;
    // A copy of the whole list; a later reload leaves it as it is.
    QList<PaymentType> getList() const;

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const PaymentType &record, int role) const override;
};
