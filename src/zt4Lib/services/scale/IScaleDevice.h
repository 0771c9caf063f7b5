#pragma once

#include "records/SyncEntity.h"
#include "services/scale/IWeightResponse.h"

#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QSqlRecord>
#include <QString>

// A scale: a row of the table "scale" and the live driver that asks it for
// weights over a serial port. Lives on the GUI thread; the registry owns it.
class IScaleDevice : public QObject, public SyncEntity
{
    Q_OBJECT
public:
    static inline const QString staticTableName = QStringLiteral("scale");

    explicit IScaleDevice(QObject *parent = nullptr);
    // Reads "protocol", "name", "is_active" and "is_auto_weight"; the driver
    // reads its own keys from the same object.
    explicit IScaleDevice(const QJsonObject &settings, QObject *parent = nullptr);
    ~IScaleDevice() override;

    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    // The same from a row already read, which may cross threads.
    void fromRecord(const QSqlRecord &record);
    bool isValid() const override { return !uuid.isEmpty(); }
    QStringList columns() const override;
    // Bound values in column order: NULL only for an unset owner or deletion time.
    QVariantList toRow() const override;
    QJsonObject toJson() const override;
    void fromJson(const QJsonObject &json) override;

    virtual bool isShared() const { return false; }
    virtual bool connect() = 0;
    virtual void disconnect() = 0;
    virtual bool isConnected() const = 0;
    // One weight; a configuration the driver cannot serve, or a scale that
    // does not answer in time, fails the future with a TextException.
    virtual QFuture<WeightAnswer> weight() const = 0;

    int terminal_user_id = 0;
    QString protocol;
    QString name;
    bool is_active = false;
    bool is_auto_weight = false;
    QJsonObject data;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;

Q_SIGNALS:
    void error(QString message);
};
