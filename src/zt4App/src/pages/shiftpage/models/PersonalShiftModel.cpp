#include "PersonalShiftModel.h"

#include "env/AppEnv.h"

namespace {

const QString kSelect = QStringLiteral(
    "SELECT s.id, s.uuid, s.parent_uuid, s.type, s.number, s.user_id, s.created_by, s.created_at,"
    " s.updated_at, s.closed_at, u.firstname, u.lastname "
    "FROM shift s LEFT JOIN user_general u ON u.id = s.user_id "
    "WHERE s.type = 'personal' AND (? = 0 OR s.user_id = ?) AND (IFNULL(?, '') = '' OR s.parent_uuid = ?)");

} // namespace

PersonalShiftModel::PersonalShiftModel(const AppEnv *env)
    : QAbstractListModel(nullptr), m_env(env)
{
}

PersonalShiftModel::~PersonalShiftModel() = default;

int PersonalShiftModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PersonalShiftModel::data(const QModelIndex &index, int role) const
{
    if (index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const PersonalShiftRow &row = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return row.id;
    case UuidRole:
        return row.uuid;
    case ParentUuidRole:
        return row.parentUuid;
    case TypeRole:
        return row.type;
    case NumberRole:
        return row.number;
    case UserIdRole:
        return row.userId;
    case CreatedByRole:
        return row.createdBy;
    case CreatedAtRole:
        return row.createdAt;
    case UpdatedAtRole:
        return row.updatedAt;
    case ClosedAtRole:
        return row.closedAt;
    case FirstnameRole:
        return row.firstname;
    case LastnameRole:
        return row.lastname;
    default:
        return {};
    }
}

QHash<int, QByteArray> PersonalShiftModel::roleNames() const
{
    return {{IdRole, "idRole"},
            {UuidRole, "uuidRole"},
            {ParentUuidRole, "parentUuidRole"},
            {TypeRole, "typeRole"},
            {NumberRole, "numberRole"},
            {UserIdRole, "userIdRole"},
            {CreatedByRole, "createdByRole"},
            {CreatedAtRole, "createdAtRole"},
            {UpdatedAtRole, "updatedAtRole"},
            {ClosedAtRole, "closedAtRole"},
            {FirstnameRole, "firstnameRole"},
            {LastnameRole, "lastnameRole"}};
}

void PersonalShiftModel::enabled(bool on)
{
    m_enabled = on;
    if (on && m_dirty) {
        m_dirty = false;
        update();
    }
}

void PersonalShiftModel::update()
{
    // A picked general shift loads even while none is open.
    if (m_parentUuid.isEmpty() && m_env->generalShift.value().uuid.isEmpty())
        return;
    if (!m_enabled) {
        m_dirty = true;
        return;
    }
    m_load.start(
        this, kSelect, {m_userId, m_userId, m_parentUuid, m_parentUuid},
        [](QSqlQuery &query) { return AsyncSQLQuery::records<PersonalShiftRow>(query); },
        [](PersonalShiftModel *self, const QList<PersonalShiftRow> &rows) {
            self->beginResetModel();
            self->m_rows = rows;
            self->endResetModel();
        },
        [](PersonalShiftModel *self) { self->update(); });
}

void PersonalShiftModel::filterByUserId(int id)
{
    m_userId = id;
    update();
}

void PersonalShiftModel::filterByParentUuid(const QString &uuid)
{
    if (uuid.isEmpty())
        return;
    m_parentUuid = uuid;
    update();
}
