#include "ShiftModel.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"
#include "repositories/EntityRepo.h"

namespace {
const QString kShiftSelect = QStringLiteral("SELECT s.* FROM shift s ORDER BY s.number DESC;");

// The kept shifts carry the numbering on, and a shift whose orders are still
// here stays until the order purge has taken them: without it those orders
// would lose their shift and never qualify for purging again.
const QString kShiftPurge = QStringLiteral(
    "DELETE FROM shift WHERE closed_at < CAST(strftime('%s', 'now', ?) AS INTEGER) "
    "AND NOT (type = ? AND number = (SELECT MAX(g.number) FROM shift g WHERE g.type = ?)) "
    "AND NOT (type = ? AND number = (SELECT MAX(p.number) FROM shift p "
    "WHERE p.type = ? AND p.user_id IS shift.user_id)) "
    "AND NOT EXISTS (SELECT 1 FROM `order` o WHERE o.shift_uuid = shift.uuid)");
} // namespace

ShiftModel::ShiftModel(QObject *parent)
    : DocumentListModel<Shift>(parent)
{
}

QHash<int, QByteArray> ShiftModel::roleNames() const
{
    return {
        {IdRole, "idRole"},
        {UuidRole, "uuidRole"},
        {ParentUuidRole, "parentUuidRole"},
        {TypeRole, "typeRole"},
        {NumberRole, "numberRole"},
        {UserIdRole, "userIdRole"},
        {CreatedByRole, "createdByRole"},
        {CreatedAtRole, "createdAtRole"},
        {UpdatedAtRole, "updatedAtRole"},
        {ClosedAtRole, "closedAtRole"},
    };
}

QVariant ShiftModel::roleData(const Shift &shift, int role) const
{
    switch (role) {
    case IdRole:
        return shift.id;
    case UuidRole:
        return shift.uuid;
    case ParentUuidRole:
        return shift.parent_uuid;
    case TypeRole:
        return shift.type;
    case NumberRole:
        return shift.number;
    case UserIdRole:
        return shift.user_id;
    case CreatedByRole:
        return shift.created_by;
    case CreatedAtRole:
        return shift.created_at;
    case UpdatedAtRole:
        return shift.updated_at;
    case ClosedAtRole:
        return shift.closed_at;
    default:
        return {};
    }
}

void ShiftModel::place(QList<Shift> &rows, const Shift &shift)
{
    if (!replaceEvery(rows, shift))
        rows.prepend(shift);
}

Shift ShiftModel::at(int row) const
{
    return recordAt(row);
}

Shift ShiftModel::lastGeneral() const
{
    ZT_SCOPE("lastGeneral");
    return findRecord([](const Shift &shift) { return shift.type == Shift::GENERAL_TYPE; });
}

Shift ShiftModel::byUuid(const QString &uuid) const
{
    ZT_SCOPE("byUuid");
    return findRecord([&uuid](const Shift &shift) { return shift.uuid == uuid; });
}

int ShiftModel::indexOf(const QString &uuid) const
{
    ZT_SCOPE("indexOf");
    return findRow([&uuid](const Shift &shift) { return shift.uuid == uuid; });
}

QString ShiftModel::selectStatement() const
{
    return kShiftSelect;
}

QString ShiftModel::purgeStatement() const
{
    return kShiftPurge;
}

VoidFuture ShiftModel::update(QString uuid)
{
    Q_UNUSED(uuid)
    ZT_SCOPE("update");
    return reload(kShiftSelect, {}, ZT_FILE, __LINE__);
}

VoidFuture ShiftModel::insert(const QList<Shift> &shiftList)
{
    ZT_SCOPE("insert");
    return writeThenApply(EntityRepo::insertV2(shiftList),
                          [shiftList](QList<Shift> &rows) {
                              for (const Shift &shift : shiftList)
                                  place(rows, shift);
                          },
                          ZT_FILE, __LINE__);
}

VoidFuture ShiftModel::insert(const Shift &shift)
{
    ZT_SCOPE("insert");
    return writeThenApply(EntityRepo::insertV2(shift), [shift](QList<Shift> &rows) { place(rows, shift); }, ZT_FILE,
                          __LINE__);
}

VoidFuture ShiftModel::removeOldEntity(int dayOld)
{
    return purge(kShiftPurge,
                 {AsyncSQLQuery::daysBack(dayOld), Shift::GENERAL_TYPE, Shift::GENERAL_TYPE, Shift::PERSONAL_TYPE,
                  Shift::PERSONAL_TYPE},
                 ZT_FILE, __LINE__);
}
