#include "SyncEntityV2.h"

#include "ChangeBody.h"
#include "ColumnLayout.h"
#include "SyncEntity.h"

#include <QHash>
#include <QVarLengthArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaProperty>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <string_view>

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

// A property as the row, JSON and reading operations need it, worked out once
// per record type and thread: building a QMetaProperty and asking it its type
// and flags for every value costs more than the value.
struct Field
{
    QMetaProperty property;
    QString name;
    QMetaType metaType;
    Kind kind = Kind::Other;
    bool zeroIsNull = false;
    // Listed in the record's "absentWhenZero" class info: a 0 leaves the key out of its JSON.
    bool absentWhenZero = false;
    // The accessor moc wrote for the class declaring it, and its number there.
    QMetaObject::Data::StaticMetacallFunction access = nullptr;
    int local = -1;
};

const QList<Field> &fieldsOf(const QMetaObject *meta)
{
    thread_local QHash<const QMetaObject *, QList<Field>> known;
    auto found = known.constFind(meta);
    if (found != known.constEnd())
        return *found;
    QList<Field> fields;
    fields.reserve(meta->propertyCount());
    const int absentInfo = meta->indexOfClassInfo("absentWhenZero");
    const QStringList absentWhenZero = absentInfo < 0
        ? QStringList()
        : QString::fromLatin1(meta->classInfo(absentInfo).value()).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QMetaObject *owner = meta;
        while (owner && i < owner->propertyOffset())
            owner = owner->superClass();
        Field field;
        field.property = property;
        field.name = QString::fromLatin1(property.name());
        field.metaType = property.metaType();
        field.kind = kindOf(property);
        field.zeroIsNull = zeroIsNull(property);
        field.absentWhenZero = absentWhenZero.contains(field.name);
        if (owner) {
            field.access = owner->d.static_metacall;
            field.local = i - owner->propertyOffset();
        }
        fields.append(std::move(field));
    }
    return *known.insert(meta, std::move(fields));
}

QObject *asObject(const void *gadget)
{
    // As QMetaProperty::readOnGadget hands a gadget to moc's accessor.
    return reinterpret_cast<QObject *>(const_cast<void *>(gadget));
}

// The property's value in a variant of its type, read through moc's accessor
// as QMetaProperty::readOnGadget reads it.
QVariant readField(const Field &field, const void *gadget)
{
    if (!field.access)
        return field.property.readOnGadget(gadget);
    QVariant value(field.metaType);
    int status = -1;
    void *argv[] = {value.data(), &value, &status};
    field.access(asObject(gadget), QMetaObject::ReadProperty, field.local, argv);
    return value;
}

template <typename T>
T readTyped(const Field &field, const void *gadget)
{
    if (!field.access)
        return field.property.readOnGadget(gadget).value<T>();
    T value{};
    QVariant unused;
    int status = -1;
    void *argv[] = {&value, &unused, &status};
    field.access(asObject(gadget), QMetaObject::ReadProperty, field.local, argv);
    return value;
}

// A value of the property's own type written as QMetaProperty::writeOnGadget writes it.
void writeField(const Field &field, void *gadget, QVariant &value)
{
    if (!field.access) {
        field.property.writeOnGadget(gadget, value);
        return;
    }
    int status = -1;
    int flags = 0;
    void *argv[] = {value.data(), &value, &status, &flags};
    field.access(asObject(gadget), QMetaObject::WriteProperty, field.local, argv);
}

// The integer value of an integer property.
qint64 integerOf(const Field &field, const void *gadget)
{
    switch (field.metaType.id()) {
    case QMetaType::Int:
        return readTyped<int>(field, gadget);
    case QMetaType::LongLong:
        return readTyped<qlonglong>(field, gadget);
    default:
        return readField(field, gadget).toLongLong();
    }
}

// A row's value of a property: NULL for a zero-as-NULL 0 and for an empty text.
QVariant rowValueOf(const Field &field, const void *gadget)
{
    switch (field.kind) {
    case Kind::Integer: {
        QVariant value = readField(field, gadget);
        if (field.zeroIsNull && value.toLongLong() == 0)
            return QVariant(QMetaType::fromType<qlonglong>());
        return value;
    }
    case Kind::Boolean:
        return QVariant(readTyped<bool>(field, gadget) ? 1 : 0);
    case Kind::Text: {
        QString text = readTyped<QString>(field, gadget);
        if (text.isEmpty())
            return QVariant(QMetaType::fromType<QString>());
        return QVariant(std::move(text));
    }
    case Kind::Real:
    case Kind::Other:
        break;
    }
    return readField(field, gadget);
}

// A value only its knower gives: a record that holds 0 carries no key, and so erases nothing.
bool absentFromJson(const Field &field, const void *gadget)
{
    return field.absentWhenZero && field.kind == Kind::Integer && integerOf(field, gadget) == 0;
}

QJsonValue jsonValueOf(const Field &field, const void *gadget)
{
    switch (field.kind) {
    case Kind::Integer: {
        const qint64 integer = integerOf(field, gadget);
        return integer == 0 && field.zeroIsNull ? QJsonValue(QJsonValue::Null) : QJsonValue(integer);
    }
    case Kind::Boolean:
        return QJsonValue(readTyped<bool>(field, gadget));
    case Kind::Real:
        if (field.metaType.id() == QMetaType::Double)
            return QJsonValue(readTyped<double>(field, gadget));
        return QJsonValue(readField(field, gadget).toDouble());
    case Kind::Text:
        return SyncEntity::jsonValue(readTyped<QString>(field, gadget));
    case Kind::Other:
        break;
    }
    return QJsonValue::fromVariant(readField(field, gadget));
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
    const QList<Field> &fields = fieldsOf(recordMetaObject());
    QStringList names;
    names.reserve(fields.size() + 3);
    for (const Field &field : fields)
        names.append(field.name);
    names << QStringLiteral("uuid") << QStringLiteral("created_at") << QStringLiteral("updated_at");
    return names;
}

QVariantList SyncEntityV2::toRow() const
{
    QVariantList row;
    row.reserve(fieldsOf(recordMetaObject()).size() + 3);
    appendRow(row);
    return row;
}

void SyncEntityV2::appendRow(QVariantList &row) const
{
    for (const Field &field : fieldsOf(recordMetaObject()))
        row.append(rowValueOf(field, gadget()));
    // The key is never NULL: an empty one stays an empty text.
    row.append(QVariant(uuid.isNull() ? QStringLiteral("") : uuid));
    row.append(QVariant(qlonglong(created_at)));
    row.append(QVariant(qlonglong(updated_at)));
}

namespace {

bool isTime(const QString &name)
{
    return name == QLatin1String("created_at") || name == QLatin1String("updated_at");
}

} // namespace

QStringList SyncEntityV2::changedColumns() const
{
    const QList<Field> &fields = fieldsOf(recordMetaObject());
    QStringList names;
    bool created = false;
    bool updated = false;
    for (int i = 0; i < fields.size(); ++i) {
        const QString &name = fields.at(i).name;
        const bool time = isTime(name);
        if (name == QLatin1String("uuid") || !(time || (m_changeMask & (quint64(1) << (i % 64)))))
            continue;
        names.append(name);
        created = created || name == QLatin1String("created_at");
        updated = updated || name == QLatin1String("updated_at");
    }
    if (!created)
        names << QStringLiteral("created_at");
    if (!updated)
        names << QStringLiteral("updated_at");
    return names;
}

void SyncEntityV2::appendChangedRow(QVariantList &values) const
{
    const QList<Field> &fields = fieldsOf(recordMetaObject());
    bool created = false;
    bool updated = false;
    for (int i = 0; i < fields.size(); ++i) {
        const Field &field = fields.at(i);
        const bool time = isTime(field.name);
        if (field.name == QLatin1String("uuid") || !(time || (m_changeMask & (quint64(1) << (i % 64)))))
            continue;
        values.append(rowValueOf(field, gadget()));
        created = created || field.name == QLatin1String("created_at");
        updated = updated || field.name == QLatin1String("updated_at");
    }
    if (!created)
        values.append(QVariant(qlonglong(created_at)));
    if (!updated)
        values.append(QVariant(qlonglong(updated_at)));
}

QJsonValue SyncEntityV2::propertyJson(int number) const
{
    return jsonValueOf(fieldsOf(recordMetaObject()).at(number), gadget());
}

QJsonObject SyncEntityV2::toJson() const
{
    QJsonObject json;
    for (const Field &field : fieldsOf(recordMetaObject())) {
        if (!absentFromJson(field, gadget()))
            json.insert(field.name, jsonValueOf(field, gadget()));
    }
    // Last, so the times are numbers even where a property of that name came first.
    json.insert(QStringLiteral("uuid"), uuid);
    json.insert(QStringLiteral("created_at"), qint64(created_at));
    json.insert(QStringLiteral("updated_at"), qint64(updated_at));
    return json;
}

QJsonObject SyncEntityV2::changedToJson() const
{
    const QList<Field> &fields = fieldsOf(recordMetaObject());
    QJsonObject json;
    for (int i = 0; i < fields.size(); ++i) {
        if ((m_changeMask & (quint64(1) << (i % 64))) && !absentFromJson(fields.at(i), gadget()))
            json.insert(fields.at(i).name, jsonValueOf(fields.at(i), gadget()));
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
    const QList<Field> &fields = fieldsOf(meta);
    const int count = int(fields.size());
    // Off a row every column reads as NULL.
    const bool positioned = query.isValid();
    const auto valueAt = [&query, positioned](int column) { return positioned ? query.value(column) : QVariant(); };
    for (int i = 0; i < count; ++i) {
        const int column = columns.at(i);
        if (column < 0)
            continue;
        const Field &field = fields.at(i);
        QVariant value = valueAt(column);
        if (value.isNull()) {
            value = QVariant(field.metaType);
        } else if (value.metaType() == field.metaType) {
            // Already of the property's type: nothing to convert.
        } else if (value.typeId() == QMetaType::LongLong && field.metaType.id() == QMetaType::Int) {
            // An INTEGER column read into an int, as QVariant::convert narrows it.
            value = QVariant(int(*static_cast<const qlonglong *>(value.constData())));
        } else if (value.typeId() == QMetaType::LongLong && field.metaType.id() == QMetaType::Bool) {
            value = QVariant(*static_cast<const qlonglong *>(value.constData()) != 0);
        } else if (!value.convert(field.metaType)) {
            value = QVariant(field.metaType);
        }
        writeField(field, gadget(), value);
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

namespace {

// A value as QJsonDocument writes it (compact), by way of an array of it.
void appendWritten(QByteArray &out, const QJsonValue &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    out.append(array.constData() + 1, array.size() - 2);
}

// A text as JSON writes it: plain printable ASCII as it is, anything else as QJsonDocument escapes it.
void appendText(QByteArray &out, const QString &text)
{
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < 0x20 || unit > 0x7e || unit == u'"' || unit == u'\\') {
            appendWritten(out, QJsonValue(text));
            return;
        }
    }
    out.append('"');
    for (const QChar c : text)
        out.append(char(c.unicode()));
    out.append('"');
}

} // namespace

QByteArray ChangeBody::text(const QMetaObject &meta, const void *gadget, quint64 changeMask, const QString &uuid,
                            qint64 createdAt, qint64 updatedAt)
{
    // A record whose base type declares properties numbers them otherwise.
    if (meta.propertyOffset() != 0)
        return {};
    const QList<Field> &fields = fieldsOf(&meta);
    struct Member
    {
        std::string_view key;
        int field; // -1 for the base's uuid and times
    };
    QVarLengthArray<Member, 48> members;
    for (int i = 0; i < fields.size(); ++i) {
        const Field &field = fields.at(i);
        if (!(changeMask & (quint64(1) << (i % 64))) || absentFromJson(field, gadget))
            continue;
        // The base's uuid and times are written last in changedToJson, over any property of their name.
        if (field.name == QLatin1String("uuid") || isTime(field.name))
            continue;
        if (field.kind == Kind::Other || !field.access)
            return {};
        for (const QChar c : field.name) {
            if (c.unicode() < 0x20 || c.unicode() > 0x7e || c == u'"' || c == u'\\')
                return {};
        }
        members.append({std::string_view(), i});
    }
    // The names of fieldsOf are Latin-1 copies of the meta-object's: kept for the thread's life.
    thread_local QHash<const QMetaObject *, QList<QByteArray>> names;
    auto known = names.find(&meta);
    if (known == names.end()) {
        QList<QByteArray> list;
        for (const Field &field : fields)
            list.append(field.name.toLatin1());
        known = names.insert(&meta, list);
    }
    for (Member &member : members)
        member.key = std::string_view(known->at(member.field).constData(), size_t(known->at(member.field).size()));
    members.append({std::string_view("uuid"), -1});
    members.append({std::string_view("created_at"), -2});
    members.append({std::string_view("updated_at"), -3});
    // QJsonObject keeps its keys in order, and so writes them.
    std::sort(members.begin(), members.end(), [](const Member &a, const Member &b) { return a.key < b.key; });

    QByteArray out;
    out.reserve(32 + 24 * members.size());
    out.append('{');
    for (qsizetype m = 0; m < members.size(); ++m) {
        if (m > 0)
            out.append(',');
        out.append('"').append(members.at(m).key.data(), qsizetype(members.at(m).key.size())).append("\":");
        switch (members.at(m).field) {
        case -1:
            appendText(out, uuid);
            continue;
        case -2:
            out.append(QByteArray::number(createdAt));
            continue;
        case -3:
            out.append(QByteArray::number(updatedAt));
            continue;
        default:
            break;
        }
        const Field &field = fields.at(members.at(m).field);
        switch (field.kind) {
        case Kind::Integer: {
            const qint64 integer = integerOf(field, gadget);
            if (integer == 0 && field.zeroIsNull)
                out.append("null");
            else
                out.append(QByteArray::number(integer));
            break;
        }
        case Kind::Boolean:
            out.append(readTyped<bool>(field, gadget) ? "true" : "false");
            break;
        case Kind::Text: {
            const QString text = readTyped<QString>(field, gadget);
            if (text.isEmpty())
                out.append("null");
            else
                appendText(out, text);
            break;
        }
        case Kind::Real: {
            const QJsonValue value = jsonValueOf(field, gadget);
            const double real = value.toDouble();
            // Read back from its text, a whole number past 2^53, a negative
            // zero or a non-finite value is not the value the object held.
            if (!std::isfinite(real) || (real == 0.0 && std::signbit(real))
                || (std::abs(real) >= 9007199254740992.0 && real == std::trunc(real)))
                return {};
            appendWritten(out, value);
            break;
        }
        case Kind::Other:
            return {};
        }
    }
    out.append('}');
    return out;
}

QJsonObject ChangeBody::parsed(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}
