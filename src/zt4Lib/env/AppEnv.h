#pragma once

#include "env/ConstEnvVariable.h"
#include "env/EnvVariable.h"
#include "env/LockEnvVariable.h"
#include "env/configs/CommonConfig.h"
#include "env/configs/DeliveryConfig.h"
#include "env/configs/DocsInBoxConfig.h"
#include "env/configs/LogConfig.h"
#include "env/configs/MarkirovkaOfflineConfig.h"
#include "env/configs/MarkirovkaOnlineConfig.h"
#include "env/configs/MqttConfig.h"
#include "env/configs/PointConfig.h"
#include "env/configs/PrintConfig.h"
#include "env/configs/RemoteControlConfig.h"
#include "env/configs/SyncConfig.h"
#include "env/configs/TermianlConfig.h"
#include "env/configs/TipsConfig.h"
#include "env/configs/YandexPayConfig.h"
#include "models/BarcodeModel.h"
#include "models/ClientModel.h"
#include "models/DepartmentModel.h"
#include "models/DiscountModel.h"
#include "models/DiscountStepModel.h"
#include "models/FinanceCategoryModel.h"
#include "models/HallModel.h"
#include "models/LegalEntityModel.h"
#include "models/MenuCategoriesModel.h"
#include "models/MenuModel.h"
#include "models/OrderStatusModel.h"
#include "models/PaymentTypeModel.h"
#include "models/PromoImageModel.h"
#include "models/RecipeChangeModel.h"
#include "models/RecipeChangeToModel.h"
#include "models/RecipeModel.h"
#include "models/TableModel.h"
#include "models/UserModel.h"
#include "records/Order.h"
#include "records/Shift.h"
#include "records/User.h"

#include <QObject>
#include <QString>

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
    EnvVariable<MarkirovkaOnlineConfig> markirovkaOnlineConfig;
    EnvVariable<QString> markirovkaCdns;
    EnvVariable<PrintConfig> printConfig;
    EnvVariable<MarkirovkaOfflineConfig> markirovkaOfflineConfig;
    EnvVariable<RemoteControlConfig> remoteControlConfig;
    EnvVariable<TipsConfig> tipsConfig;
    EnvVariable<DocsInBoxConfig> docsInBoxConfig;
    EnvVariable<DeliveryConfig> deliveryConfig;
    EnvVariable<YandexPayConfig> yandexPayConfig;

    // The reference tables, each held in memory by its model; built empty, without a parent.
    UserModel userModel;
    FinanceCategoryModel financeCategoryModel;
    PaymentTypeModel paymentTypeModel;
    OrderStatusModel orderStatusModel;
    HallModel hallModel;
    TableModel tableModel;
    MenuCategoriesModel menuCategoriesModel;
    MenuModel menuModel;
    BarcodeModel barcodeModel;
    ClientModel clientModel;
    DepartmentModel departmentModel;
    LegalEntityModel legalEntityModel;
    DiscountModel discountModel;
    DiscountStepModel discountStepModel;
    RecipeChangeModel recipeChangeModel;
    RecipeChangeToModel recipeChangeToModel;
    RecipeModel recipeModel;
    PromoImageModel promoImageModel;

    // True until the first full refresh has ended; only the environment touches it.
    bool modelsLoading = true;

Q_SIGNALS:
    void updateEnv();
    void updateEnvEntity(const QString &table);

public Q_SLOTS:
    void reset();
};
