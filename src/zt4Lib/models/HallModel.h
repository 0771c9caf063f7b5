#pragma once

#include "ReferenceListModel.h"

#include "records/Hall.h"

// The point's live halls, oldest first; the orders page opens on the first.
class HallModel : public ReferenceListModel<Hall>
{
    Q_OBJECT
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        TextRole,
    };

    explicit HallModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    // The first hall with the id, or a default one.
    Hall byId(int id) const;
    // The id of the hall in row 0, or -1 when there is none.
    int firstHall() const;
    // The row of the first hall with the id, or -1.
    int indexOf(const int &id) const;

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const Hall &record, int role) const override;
};
