#pragma once

#include "ReferenceListModel.h"

#include "records/LegalEntity.h"

// The point's live legal entities, lowest id first. Read by the register
// settings, the shift flows, the cash balance editor and the finance page.
class LegalEntityModel : public ReferenceListModel<LegalEntity>
{
    Q_OBJECT
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        UuidRole,
        ParentIdRole,
        TypeRole, // not published: the record's type has no role
        TaxationRole,
        ReverseNameRole,
        NameRole,
        InnRole,
        KppRole,
        LegalAdressRole,
        PostAdressRole,
        CreatedAtRole,
        UpdatedAtRole,
        DeletedAtRole,
    };

    explicit LegalEntityModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    // A copy of the record at the row; a default one outside the list.
    LegalEntity at(int row) const;
    // The first record with the id, or a default one.
    LegalEntity byId(int id) const;
    // The row of the first record with the id, or -1.
    int indexOf(const int &id) const;

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const LegalEntity &record, int role) const override;
};
