#pragma once

#include "AcquiringItem.h"
#include "AcquiringResponse.h"
#include "core/Held.h"
#include "records/SyncEntity.h"

#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <atomic>
#include <mutex>

// An acquiring device: a card terminal or an HTTP payment service, with its
// row in table "acquiring". Lives on the GUI thread; the registry owns it.
class IAcquiringDevice : public QObject, public SyncEntity
{
    Q_OBJECT
public:
    static inline const QString staticTableName = QStringLiteral("acquiring");

    enum Action : int {
        CompareAction = 1,
    };

    explicit IAcquiringDevice(QObject *parent = nullptr);
    // Reads the base keys; the type's constructor reads its own from the same object.
    IAcquiringDevice(const QJsonObject &json, QObject *parent = nullptr);
    ~IAcquiringDevice() override;

    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    // The same from a row already read, which may cross threads.
    void fromRecord(const QSqlRecord &record);
    bool isValid() const override { return !uuid.isEmpty(); }
    QStringList columns() const override;
    QVariantList toRow() const override;
    QJsonObject toJson() const override;
    void fromJson(const QJsonObject &json) override;

    virtual QFuture<AcquiringResponse> purchase(int amount, QList<AcquiringItem> items) = 0;
    virtual QFuture<AcquiringResponse> refund(int amount, QString systemUuid, QList<AcquiringItem> items) = 0;
    virtual QFuture<AcquiringResponse> result() = 0;
    virtual QFuture<AcquiringResponse> compare() = 0;
    virtual bool connectToTerminal(int timeoutMs) = 0;
    virtual bool disconnect() = 0;
    virtual void annul() = 0;
    virtual int actions() const = 0;
    virtual QJsonObject lastStatus() const { return {}; }
    virtual bool isShared() const { return true; }
    // Abandons the operation in progress at the far side.
    virtual void cancel() {}

    // {"compare": bool} for a device with actions, else an empty object.
    QJsonObject jsonActions() const;

    // Holds taken by whoever runs an operation of the device: a device the
    // registry drops is deleted only once the last hold is released.
    void hold();
    void release();
    // Deletes the device now, or when its last hold is released.
    void retire();
    bool isRetired() const;

    int terminal_user_id = 0;
    QString type;
    QString name;
    QJsonObject data;
    int legal_entity_id = 0;
    int payment_type_id = 0;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;

Q_SIGNALS:
    void changed(bool needSave);
    void error(QString message);

private:
    mutable std::mutex m_holdMutex;
    int m_holds = 0;
    bool m_retired = false;
};

using HeldAcquiringDevice = Held<IAcquiringDevice>;
