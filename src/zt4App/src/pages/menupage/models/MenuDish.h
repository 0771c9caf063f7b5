#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class NamedColumns;

// What every list of the dishes on sale reads of a menu row: the dish itself, its
// kegs on taps and its stop mark. The menu grid's and the stop-list panel's rows
// build on it.
struct MenuDish
{
    int id = 0;
    QString uuid;
    int category_id = 0;
    int legal_entity_id = 0;
    QString name;
    QString vat;
    QString taxation;
    // Kopecks.
    int price = 0;
    bool is_bulk = false;
    bool is_active = false;
    int sort_position = 0;
    QString image;
    QString icon;
    QString icon_color;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;
    // Litres on taps and poured from them.
    double keg_quantity = 0.0;
    double keg_used_quantity = 0.0;
    bool is_stopped = false;
    QString stopped_comment;

    void readDish(const NamedColumns &row);
    bool operator==(const MenuDish &) const = default;
};

// The roles of a dish list that a MenuDish answers, told by their QML names (the
// lists number their roles apart). Each list gives its own names; these are read from
// the dish, the others from the list's row.
class MenuDishRoles
{
public:
    explicit MenuDishRoles(const QHash<int, QByteArray> &roleNames);

    bool answers(int role) const { return fieldOf(role) != None; }
    QVariant value(const MenuDish &dish, int role) const;

private:
    enum Field {
        None,
        Id,
        Uuid,
        LegalEntityId,
        CategoryId,
        Name,
        Vat,
        Taxation,
        Price,
        IsBulk,
        IsActive,
        SortPosition,
        Image,
        Icon,
        IconColor,
        CreatedAt,
        UpdatedAt,
        DeletedAt,
        KegQuantity,
        KegUsedQuantity,
        IsStopped,
        StoppedComment,
    };

    Field fieldOf(int role) const
    {
        const qsizetype at = role - m_first;
        return at >= 0 && at < m_fields.size() ? m_fields.at(at) : None;
    }

    int m_first = 0;
    // By role, from m_first on.
    QList<Field> m_fields;
};
