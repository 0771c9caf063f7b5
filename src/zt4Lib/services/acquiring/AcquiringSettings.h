#pragma once

#include "IAcquiringDevice.h"
#include "settings/ZTRecursiveSettingsModel.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

class AppEnv;
class LegalEntityModel;
class PaymentTypeModel;

// The add-and-edit form of one acquiring device: name, legal entity with the
// payment type it pays by, and under the device type its connection settings.
// Each pair of legal entity and payment type carries at most one device.
class AcquiringSettings : public ZTRecursiveSettingsModel
{
    Q_OBJECT
public:
    AcquiringSettings(LegalEntityModel *legalEntityModel, PaymentTypeModel *paymentTypeModel, AppEnv *env,
                      QObject *parent = nullptr);
    ~AcquiringSettings() override;

    static bool isExistName(const QList<IAcquiringDevice *> &devices, const QString &name, const QString &uuid);
    // Name and id of the first cashless payment type not yet used under the legal entity; ("", 0) if none.
    static QPair<QString, int> selectPaymentType(const PaymentTypeModel *paymentTypeModel,
                                                 const QMap<int, QList<int>> &used, int legalEntityId);

    void reset();
    void loadComPorts();
    void loadYaPay();
    // Rebuilds the legal entities with the payment types each may still take;
    // the edited device (its legal entity and payment type) keeps its own.
    void loadLegalAndPayment(const QList<IAcquiringDevice *> &devices, int legalEntityId, int paymentTypeId);

public Q_SLOTS:
    // Sets an error on every failing item; true when the form can be saved.
    bool validate(const QList<IAcquiringDevice *> &devices = {});
    QJsonObject toJson();
    // An existing device.
    void load(const IAcquiringDevice *device, const QList<IAcquiringDevice *> &devices);
    // A new device.
    void load(const QList<IAcquiringDevice *> &devices);

private:
    LegalEntityModel *m_legalEntityModel;
    PaymentTypeModel *m_paymentTypeModel;
    AppEnv *m_env;
    QHash<QString, QVariant> m_defaults;
    QList<int> m_legalWithoutPayment;
};
