#pragma once

#include "BaseEntity.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMetaObject>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <type_traits>

// Base of the property records. A record's gadget properties, in declaration
// order, are at once its columns, its JSON keys and the bits of its change
// mask; the row, JSON and reading operations are driven by that list, so a
// record only declares its properties (see the macros below).
//
// Integer properties are zero-as-NULL (0 goes out as SQL NULL and JSON null)
// unless declared STORED false, where 0 is a real value (amounts, prices,
// counters). An integer property the record names in its "absentWhenZero"
// class info (Q_CLASSINFO, names joined by commas) leaves its key out of the
// JSON while it holds 0: a value only its knower gives, which a writer that
// does not know it never erases. Setters mark the property's bit; writes
// through the meta-object (fromRow, fromJson) never do.
class SyncEntityV2 : public BaseEntity
{
    Q_GADGET
public:
    SyncEntityV2() = default;
    // A copy keeps the source's marks of changed properties.
    SyncEntityV2(const SyncEntityV2 &) = default;
    SyncEntityV2 &operator=(const SyncEntityV2 &) = default;
    ~SyncEntityV2() override = default;

    void fromRow(const QSqlQuery &query) override;

    // Property names in declaration order, then "uuid", "created_at", "updated_at".
    virtual QStringList columns() const;
    // One value per name of columns(), NULL where the value is absent.
    virtual QVariantList toRow() const;
    // Appends the values of toRow() to a list, so a writer of many records
    // builds one list instead of one per record.
    void appendRow(QVariantList &values) const;
    virtual QJsonObject toJson() const;
    virtual void fromJson(const QJsonObject &json);
    // The marked properties plus "uuid", "created_at" and "updated_at": the
    // body of the record's entry in the change queue.
    virtual QJsonObject changedToJson() const;
    // The columns of that body but the key, in property order ("created_at"
    // and "updated_at" last unless they are properties), and their values as
    // toRow() gives them: what a write of only the change sets.
    QStringList changedColumns() const;
    void appendChangedRow(QVariantList &values) const;

    // Makes an empty record of the same type, on any thread: a reader of a stored row of it.
    using Blank = std::unique_ptr<SyncEntityV2> (*)();
    virtual Blank blank() const { return nullptr; }

    quint64 changeMask() const { return m_changeMask; }
    // Marks every property, for a new row whose every field goes to the queue.
    void markAllChanged();

    void set_uuid(const QString &value);
    // These mark a bit only in records that list the field among their properties.
    void set_created_at(qint64 value);
    void set_updated_at(qint64 value);

    static QJsonValue jsonValue(long long value);
    static QJsonValue jsonValue(const QString &value);
    static QVariant rowValue(long long value);
    static QVariant rowValue(const QString &value);

    QString uuid;
    qint64 created_at = 0;
    qint64 updated_at = 0;

protected:
    // Supplied by ZT_PROPERTY_RECORD: the concrete record's meta-object and
    // the address its properties are read and written through.
    virtual const QMetaObject *recordMetaObject() const = 0;
    virtual const void *gadget() const = 0;
    virtual void *gadget() = 0;

    // Number of a property in the record's own list, -1 when it has none of that name.
    static int propertyNumber(const QMetaObject &meta, const char *name);
    void markChanged(int number);

private:
    void markBaseField(const char *name);
    QJsonValue propertyJson(int number) const;

    quint64 m_changeMask = 0;
};

// Opens a property record: its table name and the meta-object hooks.
#define ZT_PROPERTY_RECORD(table)                                                       \
public:                                                                                 \
    static inline const QString staticTableName = QStringLiteral(table);                \
    QString tableName() const override { return staticTableName; }                     \
                                                                                        \
protected:                                                                              \
    const QMetaObject *recordMetaObject() const override { return &staticMetaObject; } \
    const void *gadget() const override { return this; }                                \
    void *gadget() override { return this; }                                            \
                                                                                        \
public:                                                                                 \
    Blank blank() const override                                                        \
    {                                                                                   \
        using ZtRecord_ = std::remove_cvref_t<decltype(*this)>;                         \
        return []() -> std::unique_ptr<SyncEntityV2> { return std::make_unique<ZtRecord_>(); }; \
    }                                                                                   \
                                                                                        \
public:

// One column: the member, its gadget property and its marking setter set_<name>.
// Integers declared this way write 0 as NULL.
#define ZT_COLUMN(Type, name)                                               \
    Q_PROPERTY(Type name MEMBER name FINAL)                                 \
public:                                                                     \
    Type name {};                                                           \
    void set_##name(const Type &ztValue_)                                   \
    {                                                                       \
        static const int ztNumber_ = propertyNumber(staticMetaObject, #name); \
        name = ztValue_;                                                    \
        markChanged(ztNumber_);                                             \
    }

// An integer column where 0 is a real value and is written as 0.
#define ZT_VALUE_COLUMN(Type, name)                                         \
    Q_PROPERTY(Type name MEMBER name STORED false FINAL)                    \
public:                                                                     \
    Type name {};                                                           \
    void set_##name(const Type &ztValue_)                                   \
    {                                                                       \
        static const int ztNumber_ = propertyNumber(staticMetaObject, #name); \
        name = ztValue_;                                                    \
        markChanged(ztNumber_);                                             \
    }

// Lists the base's created_at or updated_at among the properties: one value,
// reachable as the property and as the base field; set_<name> marks its bit.
#define ZT_BASE_COLUMN(name) Q_PROPERTY(qint64 name MEMBER name FINAL)
