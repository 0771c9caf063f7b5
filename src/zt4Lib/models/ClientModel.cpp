#include "ClientModel.h"

#include "core/PoolWork.h"
#include "repositories/EntityRepo.h"

ClientModel::ClientModel(QObject *parent)
    : ReferenceListModel(parent)
{
}

QHash<int, QByteArray> ClientModel::roleNames() const
{
    return {
        {IdRole, "idRole"},
        {UuidRole, "uuidRole"},
        {FirstNameRole, "firstNameRole"},
        {LastNameRole, "lastNameRole"},
        {PatronymicRole, "patronymicRole"},
        {PhoneNumberRole, "phoneNumberRole"},
        {DateBirthRole, "dateBirthRole"},
        {IsMaleRole, "isMaleRole"},
        {BonusBalanceRole, "bonusBalanceRole"},
        {IsActiveRole, "isActiveRole"},
        {CardNumberRole, "cardNumberRole"},
        {EmailRole, "emailRole"},
        {CommentRole, "commentRole"},
        {DiscountIdRole, "discountIdRole"},
    };
}

QVariant ClientModel::roleData(const Client &record, int role) const
{
    switch (role) {
    case IdRole:
        return record.id;
    case UuidRole:
        return record.uuid;
    case FirstNameRole:
        return record.firstname;
    case LastNameRole:
        return record.lastname;
    case PatronymicRole:
        return record.patronymic;
    case PhoneNumberRole:
        return record.phone_number;
    case DateBirthRole:
        return record.date_birth;
    case IsMaleRole:
        return record.is_male;
    case BonusBalanceRole:
        return record.bonus_balance;
    case IsActiveRole:
        return record.is_active;
    case CardNumberRole:
        return record.card_number;
    case EmailRole:
        return record.email;
    case CommentRole:
        return record.comment;
    case DiscountIdRole:
        return record.discount_id;
    default:
        return {};
    }
}

Client ClientModel::at(const int &row) const
{
    return recordAt(row);
}

int ClientModel::indexOf(const QString &uuid) const
{
    ZT_SCOPE("ClientModel::indexOf");
    return rowByKey(uuid);
}

Client ClientModel::byUuid(QString uuid) const
{
    ZT_SCOPE("ClientModel::byUuid");
    return recordByKey(uuid);
}

VoidFuture ClientModel::insert(Client *client)
{
    ZT_SCOPE("ClientModel::insert");
    const Client copy = *client;
    // The list changes on the model's thread: at once when called there,
    // queued from a pool thread.
    VoidFuture applied = AsyncSQLQuery::applyOnGuiThread(this, QtFuture::makeReadyFuture(true),
                                                         [copy](ClientModel *model, bool) { model->applyInsert(copy); });
    VoidFuture written = EntityRepo::insert(static_cast<const SyncEntity *>(&copy));
    // From a pool thread the GUI thread may be ending the change now: chained on a stand-in.
    return PoolWork::chain(applied, [written]() { return written; });
}

void ClientModel::applyInsert(const Client &client)
{
    beginResetModel();
    Rows rows = *snapshot();
    bool matched = false;
    for (Client &row : rows.list) {
        if (row.uuid == client.uuid) {
            row = client;
            matched = true;
        }
    }
    if (!matched) {
        rows.index.insert(client.uuid, int(rows.list.size()));
        rows.list.append(client);
    }
    swapRows(std::move(rows));
    endResetModel();
}

QString ClientModel::selectStatement() const
{
    return QStringLiteral("SELECT * FROM client WHERE deleted_at IS NULL ORDER BY created_at ASC");
}

// A soft-deleted client stays while some order still names it.
QString ClientModel::purgeStatement() const
{
    return QStringLiteral("DELETE FROM client WHERE deleted_at IS NOT NULL AND uuid NOT IN "
                          "(SELECT client_uuid FROM `order` WHERE client_uuid IS NOT NULL)");
}
