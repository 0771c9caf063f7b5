#include "MenuDish.h"

#include "records/ColumnLayout.h"

#include <algorithm>

void MenuDish::readDish(const NamedColumns &row)
{
    id = row.value("id").toInt();
    uuid = row.value("uuid").toString();
    category_id = row.value("category_id").toInt();
    legal_entity_id = row.value("legal_entity_id").toInt();
    name = row.value("name").toString();
    vat = row.value("vat").toString();
    taxation = row.value("taxation").toString();
    price = row.value("price").toInt();
    is_bulk = row.value("is_bulk").toBool();
    is_active = row.value("is_active").toBool();
    sort_position = row.value("sort_position").toInt();
    image = row.value("image").toString();
    icon = row.value("icon").toString();
    icon_color = row.value("icon_color").toString();
    created_at = row.value("created_at").toLongLong();
    updated_at = row.value("updated_at").toLongLong();
    deleted_at = row.value("deleted_at").toLongLong();
    keg_quantity = row.value("keg_quantity").toDouble();
    keg_used_quantity = row.value("keg_used_quantity").toDouble();
    is_stopped = row.value("is_stopped").toBool();
    stopped_comment = row.value("stopped_comment").toString();
}

MenuDishRoles::MenuDishRoles(const QHash<int, QByteArray> &roleNames)
{
    // The QML names as the views have always read them, misspellings included.
    static const QHash<QByteArray, Field> kFields{
        {"menuId", Id},
        {"uuId", Uuid},
        {"legalEntityId", LegalEntityId},
        {"categoryId", CategoryId},
        {"name", Name},
        {"vat", Vat},
        {"taxatione", Taxation},
        {"price", Price},
        {"isBulk", IsBulk},
        {"isActive", IsActive},
        {"sortPosition", SortPosition},
        {"image", Image},
        {"icon", Icon},
        {"iconColor", IconColor},
        {"createdAt", CreatedAt},
        {"updatedAt", UpdatedAt},
        {"deletedAt", DeletedAt},
        {"kegQuatity", KegQuantity},
        {"kegUsedQuatity", KegUsedQuantity},
        {"isStopped", IsStopped},
        {"stoppedComment", StoppedComment},
    };
    int last = -1;
    m_first = -1;
    for (auto it = roleNames.cbegin(); it != roleNames.cend(); ++it) {
        if (!kFields.contains(it.value()))
            continue;
        m_first = m_first < 0 ? it.key() : std::min(m_first, it.key());
        last = std::max(last, it.key());
    }
    if (m_first < 0)
        return;
    m_fields.fill(None, last - m_first + 1);
    for (auto it = roleNames.cbegin(); it != roleNames.cend(); ++it) {
        const Field field = kFields.value(it.value(), None);
        if (field != None)
            m_fields[it.key() - m_first] = field;
    }
}

QVariant MenuDishRoles::value(const MenuDish &dish, int role) const
{
    switch (fieldOf(role)) {
    case Id:
        return dish.id;
    case Uuid:
        return dish.uuid;
    case LegalEntityId:
        return dish.legal_entity_id;
    case CategoryId:
        return dish.category_id;
    case Name:
        return dish.name;
    case Vat:
        return dish.vat;
    case Taxation:
        return dish.taxation;
    case Price:
        return dish.price;
    case IsBulk:
        return dish.is_bulk;
    case IsActive:
        return dish.is_active;
    case SortPosition:
        return dish.sort_position;
    case Image:
        return dish.image;
    case Icon:
        return dish.icon;
    case IconColor:
        return dish.icon_color;
    case CreatedAt:
        return dish.created_at;
    case UpdatedAt:
        return dish.updated_at;
    case DeletedAt:
        return dish.deleted_at;
    case KegQuantity:
        return dish.keg_quantity;
    case KegUsedQuantity:
        return dish.keg_used_quantity;
    case IsStopped:
        return dish.is_stopped;
    case StoppedComment:
        return dish.stopped_comment;
    case None:
        break;
    }
    return {};
}
