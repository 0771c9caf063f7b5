#include "SyncEntityV2.h"

#include "ColumnLayout.h"
#include "SyncEntity.h"

#include <QHash>
#include <QMetaProperty>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

enum class Kind { Integer, Boolean, Real, Text, Other };

Kind kindOf(const QMetaProperty &property)
{
    switch (property.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return Kind::Integer;
    case QMetaType::Bool:
        return Kind::Boolean;
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::Real;
    case QMetaType::QString:
        return Kind::Text;
    default:
        return Kind::Other;
    }
}

// STORED false marks the integers where 0 is a real value.
bool zeroIsNull(const QMetaProperty &property)
{
    return property.isStored();
}

QVariant emptyValue(const QMetaProperty &property)
{
    return QVariant(property.metaType());
}

// A JSON value in the property's type; an invalid variant when it does not convert.
QVariant fromJsonValue(const QMetaProperty &property, const QJsonValue &value)
{
    if (value.isNull())
        return emptyValue(property);
    QVariant converted;
    switch (kindOf(property)) {
    case Kind::Integer:
        if (!value.isDouble())
            return {};
        {
            const double real = value.toDouble();
            if (!(real >= -9.2e18 && real <= 9.2e18))
                return {};
            // Exact for integers beyond 2^53; a fraction is cut off.
            converted = QVariant(qlonglong(value.toInteger(qint64(real))));
        }
        break;
    case Kind::Real:
        if (!value.isDouble())
            return {};
        converted = QVariant(value.toDouble());
        break;
    case Kind::Boolean:
        if (!value.isBool())
            return {};
        converted = QVariant(value.toBool());
        break;
    case Kind::Text:
        if (!value.isString())
            return {};
        converted = QVariant(value.toString());
        break;
    case Kind::Other:
        converted = value.toVariant();
        break;
    }
    if (!converted.convert(property.metaType()))
        return {};
    return converted;
}

// The times of the base fields; a value that is not an integral number gives 0.
qint64 jsonTime(const QJsonValue &value)
{
    return value.toInteger(0);
}

} // namespace

int SyncEntityV2::propertyNumber(const QMetaObject &meta, const char *name)
{
    // The base declares no properties, so the meta-object's index is the number.
    return meta.indexOfProperty(name);
}

void SyncEntityV2::markChanged(int number)
{
    if (number >= 0)
        m_changeMask |= quint64(1) << (number % 64);
}

void SyncEntityV2::markAllChanged()
{
    for (int i = 0; i < recordMetaObject()->propertyCount(); ++i)
        markChanged(i);
}

void SyncEntityV2::markBaseField(const char *name)
{
    markChanged(propertyNumber(*recordMetaObject(), name));
}

void SyncEntityV2::set_uuid(const QString &value)
{
    uuid = value;
    markBaseField("uuid");
}

void SyncEntityV2::set_created_at(qint64 value)
{
    created_at = value;
    markBaseField("created_at");
}

void SyncEntityV2::set_updated_at(qint64 value)
{
    updated_at = value;
    markBaseField("updated_at");
}

QStringList SyncEntityV2::columns() const
{
    const QMetaObject *meta = recordMetaObject();
    QStringList names;
    names.reserve(meta->propertyCount() + 3);
    for (int i = 0; i < meta->propertyCount(); ++i)
        names.append(QString::fromLatin1(meta->property(i).name()));
    names << QStringLiteral("uuid") << QStringLiteral("created_at") << QStringLiteral("updated_at");
    return names;
}

QVariantList SyncEntityV2::toRow() const
{
    QVariantList row;
    row.reserve(recordMetaObject()->propertyCount() + 3);
    appendRow(row);
    return row;
}

void SyncEntityV2::appendRow(QVariantList &row) const
{
    const QMetaObject *meta = recordMetaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        QVariant value = property.readOnGadget(gadget());
        switch (kindOf(property)) {
        case Kind::Integer:
            if (zeroIsNull(property) && value.toLongLong() == 0)
                row.append(QVariant(QMetaType::fromType<qlonglong>()));
            else
                row.append(std::move(value));
            break;
        case Kind::Boolean:
            row.append(QVariant(value.toBool() ? 1 : 0));
            break;
        case Kind::Text:
            if (static_cast<const QString *>(value.constData())->isEmpty())
                row.append(QVariant(QMetaType::fromType<QString>()));
            else
                row.append(std::move(value));
            break;
        case Kind::Real:
        case Kind::Other:
            row.append(std::move(value));
            break;
        }
    }
    // The key is never NULL: an empty one stays an empty text.
    row.append(QVariant(uuid.isNull() ? QStringLiteral("") : uuid));
    row.append(QVariant(qlonglong(created_at)));
    row.append(QVariant(qlonglong(updated_at)));
}

QJsonValue SyncEntityV2::propertyJson(int number) const
{
    const QMetaProperty property = recordMetaObject()->property(number);
    const QVariant value = property.readOnGadget(gadget());
    switch (kindOf(property)) {
    case Kind::Integer: {
        const qint64 integer = value.toLongLong();
        return integer == 0 && zeroIsNull(property) ? QJsonValue(QJsonValue::Null) : QJsonValue(integer);
    }
    case Kind::Boolean:
        return QJsonValue(value.toBool());
    case Kind::Real:
        return QJsonValue(value.toDouble());
    case Kind::Text:
        return jsonValue(value.toString());
    case Kind::Other:
        break;
    }
    return QJsonValue::fromVariant(value);
}

QJsonObject SyncEntityV2::toJson() const
{
    const QMetaObject *meta = recordMetaObject();
    QJsonObject json;
    for (int i = 0; i < meta->propertyCount(); ++i)
        json.insert(QString::fromLatin1(meta->property(i).name()), propertyJson(i));
    // Last, so the times are numbers even where a property of that name came first.
    json.insert(QStringLiteral("uuid"), uuid);
    json.insert(QStringLiteral("created_at"), qint64(created_at));
    json.insert(QStringLiteral("updated_at"), qint64(updated_at));
    return json;
}

QJsonObject SyncEntityV2::changedToJson() const
{
    const QMetaObject *meta = recordMetaObject();
    QJsonObject json;
    for (int i = 0; i < meta->propertyCount(); ++i) {
        if (m_changeMask & (quint64(1) << (i % 64)))
            json.insert(QString::fromLatin1(meta->property(i).name()), propertyJson(i));
    }
    json.insert(QStringLiteral("uuid"), uuid);
    json.insert(QStringLiteral("created_at"), qint64(created_at));
    json.insert(QStringLiteral("updated_at"), qint64(updated_at));
    return json;
}

namespace {

// Where each property of a record type stands in the rows this thread reads
// (-1 where a row has no such column), then "uuid", "created_at" and
// "updated_at": worked out again only when the columns change.
const QList<int> &columnsOf(const QMetaObject *meta, const QSqlQuery &query)
{
    struct Positions
    {
        ColumnLayout layout;
        QList<int> columns;
    };
    thread_local QHash<const QMetaObject *, Positions> known;
    Positions &positions = known[meta];
    const int count = meta->propertyCount();
    if (positions.layout.follows(query) && positions.columns.size() == count + 3)
        return positions.columns;
    const QSqlRecord &record = positions.layout.columns();
    positions.columns.clear();
    positions.columns.reserve(count + 3);
    for (int i = 0; i < count; ++i)
        positions.columns.append(record.indexOf(QString::fromLatin1(meta->property(i).name())));
    for (const char *name : {"uuid", "created_at", "updated_at"})
        positions.columns.append(record.indexOf(QLatin1String(name)));
    return positions.columns;
}

} // namespace

void SyncEntityV2::fromRow(const QSqlQuery &query)
{
    const QMetaObject *meta = recordMetaObject();
    const QList<int> &columns = columnsOf(meta, query);
    const int count = meta->propertyCount();
    // Off a row every column reads as NULL.
    const bool positioned = query.isValid();
    const auto valueAt = [&query, positioned](int column) { return positioned ? query.value(column) : QVariant(); };
    for (int i = 0; i < count; ++i) {
        const int column = columns.at(i);
        if (column < 0)
            continue;
        const QMetaProperty property = meta->property(i);
        QVariant value = valueAt(column);
        if (value.isNull() || !value.convert(property.metaType()))
            value = emptyValue(property);
        property.writeOnGadget(gadget(), value);
    }
    if (const int column = columns.at(count); column >= 0)
        uuid = valueAt(column).toString();
    if (const int column = columns.at(count + 1); column >= 0)
        created_at = valueAt(column).toLongLong();
    if (const int column = columns.at(count + 2); column >= 0)
        updated_at = valueAt(column).toLongLong();
}

void SyncEntityV2::fromJson(const QJsonObject &json)
{
    const QMetaObject *meta = recordMetaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const auto it = json.constFind(QString::fromLatin1(property.name()));
        if (it == json.constEnd())
            continue;
        const QVariant value = fromJsonValue(property, it.value());
        if (value.isValid())
            property.writeOnGadget(gadget(), value);
    }
    if (const auto it = json.constFind(QStringLiteral("uuid")); it != json.constEnd())
        uuid = it.value().toString();
    if (const auto it = json.constFind(QStringLiteral("created_at")); it != json.constEnd())
        created_at = jsonTime(it.value());
    if (const auto it = json.constFind(QStringLiteral("updated_at")); it != json.constEnd())
        updated_at = jsonTime(it.value());
}

QJsonValue SyncEntityV2::jsonValue(long long value)
{
    return SyncEntity::jsonValue(value);
}

QJsonValue SyncEntityV2::jsonValue(const QString &value)
{
    return SyncEntity::jsonValue(value);
}

QVariant SyncEntityV2::rowValue(long long value)
{
    return SyncEntity::rowValue(value);
}

QVariant SyncEntityV2::rowValue(const QString &value)
{
    return SyncEntity::rowValue(value);
}
