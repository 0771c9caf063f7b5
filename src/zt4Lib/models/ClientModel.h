#pragma once

#include "ReferenceListModel.h"

#include "records/Client.h"

// The point's loyalty clients that are not deleted, oldest first, with an
// index from uuid to row. Also written at the terminal: flows, payment
// commands and the exchange between terminals store a client through insert.
class ClientModel : public ReferenceListModel<Client, QString>
{
    Q_OBJECT
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        UuidRole,
        FirstNameRole,
        LastNameRole,
        PatronymicRole,
        PhoneNumberRole,
        DateBirthRole,
        IsMaleRole,
        BonusBalanceRole,
        IsActiveRole,
        CardNumberRole,
        EmailRole,
        CommentRole,
        DiscountIdRole,
    };

    explicit ClientModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    // A copy of the record at the row; a default one outside the list.
    Client at(const int &row) const;
    // The index's row for the uuid, or -1.
    int indexOf(const QString &uuid) const;
    // The client the index gives for the uuid, or a default one.
    Client byUuid(QString uuid) const;
    // Whether the client at the row passes the test, read where it is stored; false outside the
    // list. A search walks every client at each keystroke: no copy, one look at the rows.
    template <typename Test>
    bool rowPasses(int row, const Test &test) const
    {
        const Snapshot rows = snapshot();
        return row >= 0 && row < rows->list.size() && test(rows->list.at(row));
    }

public Q_SLOTS:
    // Puts a copy of the client into the list (replacing every row of its
    // uuid, else appending it) and upserts it into "client". The future ends
    // when both are done and carries a failed write; the list keeps the
    // change then, and the next reload brings it back in line with the table.
    // Queues nothing for synchronisation.
    VoidFuture insert(Client *client);

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const Client &record, int role) const override;
    bool keepsIndex() const override { return true; }
    QString keyOf(const Client &record) const override { return record.uuid; }

private:
    void applyInsert(const Client &client);
};
