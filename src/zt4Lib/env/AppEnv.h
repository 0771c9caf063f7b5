#pragma once

#include "env/ConstEnvVariable.h"
#include "env/EnvVariable.h"
#include "env/LockEnvVariable.h"
#include "env/configs/CommonConfig.h"
#include "env/configs/DeliveryConfig.h"
#include "env/configs/LogConfig.h"
#include "env/configs/MqttConfig.h"
#include "env/configs/PointConfig.h"
#include "env/configs/PrintConfig.h"
#include "env/configs/RemoteControlConfig.h"
#include "env/configs/SyncConfig.h"
#include "env/configs/TermianlConfig.h"
#include "env/configs/TipsConfig.h"
#include "models/ChzLogModel.h"
#include "models/DocsInBoxModel.h"
#include "models/KegActionModel.h"
#include "models/KegModel.h"
#include "models/KktPaymentObjectModel.h"
#include "models/KktTaskModel.h"
#include "models/OrderModel.h"
#include "models/ReceiptFiscalModel.h"
#include "models/ReceiptItemModel.h"
#include "models/ReceiptItemRecipeChangeModel.h"
#include "models/ReceiptModel.h"
#include "models/ReceiptPaymentModel.h"
#include "models/ShiftAmountModel.h"
#include "models/ShiftModel.h"
#include "models/ShiftTransactionModel.h"
#include "models/SyncModel.h"
#include "models/TapModel.h"
#include "records/Order.h"
#include "records/Shift.h"
#include "records/User.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

// The process-wide observable environment: login state, identity, switches,
// every configuration record and the models of the domain tables. Built once
// by the core, on the GUI thread, before any service.
class AppEnv : public QObject
{
    Q_OBJECT
public:
    explicit AppEnv(QObject *parent = nullptr);
    ~AppEnv() override;

    ConstEnvVariable<QString> appVersion;
    ConstEnvVariable<QString> appChannel;
    ConstEnvVariable<QString> versionCode;
    EnvVariable<QString> currency;
    EnvVariable<long long> lastUpdate;
    EnvVariable<bool> isOnline;
    LockEnvVariable<QString> domain;
    EnvVariable<bool> useHttps;
    EnvVariable<bool> ignoreSslError;
    LockEnvVariable<QString> host;
    LockEnvVariable<QString> terminalUuid;
    EnvVariable<bool> useVirtualKeyboard;
    EnvVariable<bool> isFullscreen;
    EnvVariable<bool> isSupportMode;
    EnvVariable<bool> useMock;
    EnvVariable<Shift> generalShift;
    EnvVariable<Shift> personalShift;
    EnvVariable<User> user;
    EnvVariable<Order> order;
    EnvVariable<PointConfig> pointConfig;
    EnvVariable<CommonConfig> commonConfig;
    EnvVariable<TermianlConfig> terminalConfig;
    EnvVariable<SyncConfig> syncConfig;
    EnvVariable<MqttConfig> mqttConfig;
    EnvVariable<LogConfig> logConfig;
    EnvVariable<QString> markirovkaCdns;
    EnvVariable<PrintConfig> printConfig;
    EnvVariable<RemoteControlConfig> remoteControlConfig;
    EnvVariable<TipsConfig> tipsConfig;
    EnvVariable<DeliveryConfig> deliveryConfig;

    // The models and stores of the domain tables. The reference list models
    // join at the commented places, in this order.
    // userModel: joins with the reference models
    ShiftModel shiftModel;
    // financeCategoryModel: joins with the reference models
    ShiftTransactionModel shiftTransactionModel;
    OrderModel orderModel;
    ReceiptModel receiptModel;
    ReceiptFiscalModel receiptFiscalModel;
    // paymentTypeModel: joins with the reference models
    // orderStatusModel: joins with the reference models
    ReceiptPaymentModel receiptPaymentModel;
    // hallModel: joins with the reference models
    // tableModel: joins with the reference models
    ReceiptItemModel receiptItemModel;
    // menuCategoriesModel: joins with the reference models
    // menuModel: joins with the reference models
    // barcodeModel: joins with the reference models
    // clientModel: joins with the reference models
    ChzLogModel chzLogModel;
    // departmentModel: joins with the reference models
    // legalEntityModel: joins with the reference models
    // discountModel: joins with the reference models
    // discountStepModel: joins with the reference models
    SyncModel syncModel{&user};
    KktTaskModel kktTaskModel;
    KktPaymentObjectModel kktPaymentObjectModel;
    // recipeChangeModel: joins with the reference models
    // recipeChangeToModel: joins with the reference models
    ReceiptItemRecipeChangeModel receiptItemRecipeChangeModel;
    ShiftAmountModel shiftAmountModel;
    // recipeModel: joins with the reference models
    KegModel kegModel;
    DocsInBoxModel docsInBoxModel;
    KegActionModel kegActionModel;
    TapModel tapModel;
    // promoImageModel: joins with the reference models

    // True until the first full refresh has ended; only the environment touches it.
    bool modelsLoading = true;

Q_SIGNALS:
    void updateEnv();
    void updateEnvEntity(const QString &table);

public Q_SLOTS:
    void reset();
    // Refreshes what belongs to one synchronised table; ignored until the
    // first full refresh has ended. Starts refreshes without waiting for them.
    void updateModel(const QString &table);
    // Reloads the shifts and, one model at a time, the list models; clears
    // modelsLoading at its end on the GUI thread, also when a step failed.
    void updateAllModels();

private:
    QHash<QString, std::function<void()>> refreshByTable();

    // What each synchronised table refreshes; a table not named here refreshes nothing.
    const QHash<QString, std::function<void()>> m_refreshByTable;
};
