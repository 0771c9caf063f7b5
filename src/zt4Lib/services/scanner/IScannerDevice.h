#pragma once

#include "records/SyncEntity.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

class QSqlRecord;

// A barcode and marking-code scanner: a row of table "scanner" and a live
// device that emits every scanned code as bytes. The registry owns it; it
// lives on the GUI thread.
class IScannerDevice : public QObject, public SyncEntity
{
    Q_OBJECT
public:
    static inline const QString staticTableName = QStringLiteral("scanner");

    enum Action : int {
        NoAction = 0,
        Calibrate = 1,
    };
    Q_DECLARE_FLAGS(Actions, Action)

    // Reads "name" and "type"; the kind reads its own keys from the same object.
    explicit IScannerDevice(const QJsonObject &settings = QJsonObject(), QObject *parent = nullptr);
    // A copy of the record, as a new unparented object.
    IScannerDevice(const IScannerDevice &other);
    IScannerDevice &operator=(const IScannerDevice &other);
    ~IScannerDevice() override;

    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    // The same from a row already read.
    void fromRecord(const QSqlRecord &record);
    bool isValid() const override { return !uuid.isEmpty(); }
    QStringList columns() const override;
    QVariantList toRow() const override;
    QJsonObject toJson() const override;
    void fromJson(const QJsonObject &json) override;

    // True when the connection was made or started.
    virtual bool connect() = 0;
    virtual void disconnect() = 0;
    virtual bool isConnected() = 0;
    virtual Actions actions() const = 0;
    // {"isError": bool, "message": text}, or empty when the kind shows nothing.
    virtual QJsonObject lastStatus() const { return {}; }
    // Rows {"key": caption, "value": text}.
    virtual QJsonArray info() const { return {}; }
    virtual bool isShared() const { return false; }

    QJsonObject jsonActions() const;
    // Only the exact "calibrate" is an action.
    static Action actionFromString(const QString &text);

    int terminal_user_id = 0;
    QString name;
    QString type;
    QJsonObject data;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;

Q_SIGNALS:
    void error(QString message);
    void textScanned(QByteArray data);
    // The record's data changed and is to be stored again.
    void changed();

public:
    // The device's connect() and disconnect() hide QObject's; these bring them back.
    using QObject::connect;
    using QObject::disconnect;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(IScannerDevice::Actions)
