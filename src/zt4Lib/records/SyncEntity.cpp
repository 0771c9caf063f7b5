#include "SyncEntity.h"

QJsonValue SyncEntity::jsonValue(long long value)
{
    return value == 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(qint64(value));
}

QJsonValue SyncEntity::jsonValue(const QString &value)
{
    // Tested by length, so a null and an empty string are both absent.
    return value.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(value);
}

QVariant SyncEntity::rowValue(long long value)
{
    // A typed null binds as SQL NULL.
    return value == 0 ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(qlonglong(value));
}

QVariant SyncEntity::rowValue(const QString &value)
{
    return value.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(value);
}
