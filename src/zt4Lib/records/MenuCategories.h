#pragma once

#include "BaseEntity.h"

#include <QMetaType>

// A folder of the menu; folders nest through parent_id.
class MenuCategories : public BaseEntity
{
public:
    static inline const QString staticTableName = QStringLiteral("menu_category");

    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    bool isValid() const override { return id != 0; }

    int id = 0;
    QString uuid;
    // 0 for a top folder; the column is text.
    int parent_id = 0;
    QString name;
    QString image;
    QString icon;
    QString icon_color;
    QString background_color;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;
};

Q_DECLARE_METATYPE(MenuCategories)
