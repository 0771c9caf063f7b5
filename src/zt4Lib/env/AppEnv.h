#pragma once

#include "env/ConstEnvVariable.h"
#include "env/EnvVariable.h"
#include "env/LockEnvVariable.h"
#include "env/ModelTable.h"
#include "env/PendingLines.h"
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
#include "models/ChzLogModel.h"
#include "models/ClientModel.h"
#include "models/DepartmentModel.h"
#include "models/DiscountModel.h"
#include "models/DiscountStepModel.h"
#include "models/DocsInBoxModel.h"
#include "models/FinanceCategoryModel.h"
#include "models/HallModel.h"
#include "models/KegActionModel.h"
#include "models/KegModel.h"
#include "models/KktPaymentObjectModel.h"
#include "models/KktTaskModel.h"
#include "models/LegalEntityModel.h"
#include "models/MenuCategoriesModel.h"
#include "models/MenuModel.h"
#include "models/OrderModel.h"
#include "models/OrderStatusModel.h"
#include "models/PaymentTypeModel.h"
#include "models/PromoImageModel.h"
#include "models/ReceiptFiscalModel.h"
#include "models/ReceiptItemModel.h"
#include "models/ReceiptItemRecipeChangeModel.h"
#include "models/ReceiptModel.h"
#include "models/ReceiptPaymentModel.h"
#include "models/RecipeChangeModel.h"
#include "models/RecipeChangeToModel.h"
#include "models/RecipeModel.h"
#include "models/ShiftAmountModel.h"
#include "models/ShiftModel.h"
#include "models/ShiftTransactionModel.h"
#include "models/SyncModel.h"
#include "models/TableModel.h"
#include "models/TapModel.h"
#include "models/UserModel.h"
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
    EnvVariable<MarkirovkaOnlineConfig> markirovkaOnlineConfig;
    EnvVariable<QString> markirovkaCdns;
    EnvVariable<PrintConfig> printConfig;
    EnvVariable<MarkirovkaOfflineConfig> markirovkaOfflineConfig;
    EnvVariable<RemoteControlConfig> remoteControlConfig;
    EnvVariable<TipsConfig> tipsConfig;
    EnvVariable<DocsInBoxConfig> docsInBoxConfig;
    EnvVariable<DeliveryConfig> deliveryConfig;
    EnvVariable<YandexPayConfig> yandexPayConfig;

    // The list models and stores of the domain tables, each built empty and
    // without a parent. A new one also gets its row in modelTable().
    UserModel userModel;
    ShiftModel shiftModel;
    FinanceCategoryModel financeCategoryModel;
    ShiftTransactionModel shiftTransactionModel;
    OrderModel orderModel;
    ReceiptModel receiptModel;
    ReceiptFiscalModel receiptFiscalModel;
    PaymentTypeModel paymentTypeModel;
    OrderStatusModel orderStatusModel;
    ReceiptPaymentModel receiptPaymentModel;
    HallModel hallModel;
    TableModel tableModel;
    ReceiptItemModel receiptItemModel;
    MenuCategoriesModel menuCategoriesModel;
    MenuModel menuModel;
    BarcodeModel barcodeModel;
    ClientModel clientModel;
    ChzLogModel chzLogModel;
    DepartmentModel departmentModel;
    LegalEntityModel legalEntityModel;
    DiscountModel discountModel;
    DiscountStepModel discountStepModel;
    SyncModel syncModel{&user};
    KktTaskModel kktTaskModel;
    KktPaymentObjectModel kktPaymentObjectModel;
    RecipeChangeModel recipeChangeModel;
    RecipeChangeToModel recipeChangeToModel;
    ReceiptItemRecipeChangeModel receiptItemRecipeChangeModel;
    ShiftAmountModel shiftAmountModel;
    RecipeModel recipeModel;
    KegModel kegModel;
    DocsInBoxModel docsInBoxModel;
    KegActionModel kegActionModel;
    TapModel tapModel;
    PromoImageModel promoImageModel;

    // The order lines shown before their commit is on disk.
    PendingLines pendingLines;

    // True until the first full refresh has ended; only the environment touches it.
    bool modelsLoading = true;

    // Each model by its table: what a table's notification does, the full
    // reload's order and the retention pass's order and ages.
    const ModelTable &models() const { return m_models; }

Q_SIGNALS:
    void updateEnv();
    void updateEnvEntity(const QString &table);

public Q_SLOTS:
    void reset();
    // Refreshes what belongs to one synchronised table; ignored until the
    // first full refresh has ended. Starts refreshes without waiting for them.
    void updateModel(const QString &table);
    // The same for the tables one answer or message changed: each view they touch is read again
    // once, in the table's order (a keg and its actions reset the kegs' view once).
    void updateModels(const QStringList &tables);
    // Reloads the shifts and, one model at a time, the list models; clears
    // modelsLoading at its end on the GUI thread, also when a step failed.
    void updateAllModels();

private:
    ModelTable modelTable();

    const ModelTable m_models;
};
