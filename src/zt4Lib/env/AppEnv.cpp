#include "AppEnv.h"

#include "core/Logger.h"
#include "models/ModelSql.h"
#include "models/StepChain.h"

#include <QCoreApplication>
#include <QVariant>

namespace {
QString applicationVersion()
{
    return QCoreApplication::applicationVersion();
}

QString applicationVersionCode()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app ? app->property("VERSION_CODE").toString() : QString();
}
} // namespace

AppEnv::AppEnv(QObject *parent)
    : QObject(parent),
      appVersion(applicationVersion()),
      appChannel(QStringLiteral("stable")),
      versionCode(applicationVersionCode()),
      currency(QStringLiteral("Р")),
      lastUpdate(0),
      isOnline(true),
      domain(QString()),
      useHttps(true),
      ignoreSslError(false),
      host(QString()),
      terminalUuid(QString()),
      useVirtualKeyboard(false),
      isFullscreen(false),
      isSupportMode(false),
      useMock(false),
      m_refreshByTable(refreshByTable())
{
    // Direct connections: the watchers run on the thread that set the variable.
    connect(
        &generalShift, &PrivateEnvVariable::changed, &generalShift,
        [this]() {
            const Shift shift = generalShift.value();
            if (!shift.uuid.isEmpty())
                Q_EMIT orderModel.modelReset();
        },
        Qt::DirectConnection);
    connect(
        &commonConfig, &PrivateEnvVariable::changed, &commonConfig,
        [this]() {
            const CommonConfig config = commonConfig.value();
            if (config.currency_symbol != currency.value())
                currency.set(config.currency_symbol);
        },
        Qt::DirectConnection);
}

AppEnv::~AppEnv() = default;

void AppEnv::reset()
{
    generalShift.set(Shift());
    personalShift.set(Shift());
    order.set(Order());
    lastUpdate.set(0);
    domain.set(QString());
    isOnline.set(true);
}

QHash<QString, std::function<void()>> AppEnv::refreshByTable()
{
    // The futures are dropped: each model logs its own failures.
    return {
        // {"user_general", [this] { userModel.update(); }}: joins with the reference models
        // {"client", [this] { clientModel.update(); }}: joins with the reference models
        // {"menu", [this] { menuModel.update(); }}: joins with the reference models
        // {"menu_category", [this] { menuCategoriesModel.update(); }}: joins with the reference models
        {QStringLiteral("receipt_item_recipe_change"), [this] { Q_EMIT receiptItemRecipeChangeModel.modelReset(); }},
        // {"recipe_change", [this] { recipeChangeModel.update(); }}: joins with the reference models
        // {"barcode", [this] { barcodeModel.update(); }}: joins with the reference models
        // {"payment_type", [this] { paymentTypeModel.update(); }}: joins with the reference models
        // {"hall", [this] { hallModel.update(); }}: joins with the reference models
        // {"table", [this] { if (!generalShift.value().uuid.isEmpty()) tableModel.update(); }}: joins with the
        // reference models; the tables only matter while a general shift is open
        {QStringLiteral("order"),
         [this] {
             if (generalShift.value().uuid.isEmpty())
                 return;
             Q_EMIT orderModel.modelReset();
             Q_EMIT updateEnvEntity(QStringLiteral("order"));
         }},
        // {"receipt_status", [this] { orderStatusModel.update(); }}: joins with the reference models
        {QStringLiteral("shift"),
         [this] {
             shiftModel.update();
             // The environment re-reads the general shift itself; no need to wait for the list.
             Q_EMIT updateEnvEntity(QStringLiteral("shift"));
         }},
        {QStringLiteral("shift_amount"), [this] { shiftAmountModel.update(generalShift.value().uuid); }},
        {QStringLiteral("shift_transaction"), [this] { shiftTransactionModel.update(generalShift.value().uuid); }},
        // {"finance_category", [this] { financeCategoryModel.update(); }}: joins with the reference models
        {QStringLiteral("receipt_payment"), [this] { Q_EMIT receiptPaymentModel.modelReset(); }},
        {QStringLiteral("receipt_item"), [this] { Q_EMIT receiptItemModel.modelReset(); }},
        {QStringLiteral("receipt"), [this] { Q_EMIT receiptModel.modelReset(); }},
        // {"department", [this] { departmentModel.update(); }}: joins with the reference models
        // {"legal_entity", [this] { legalEntityModel.update(); }}: joins with the reference models
        // {"discount", [this] { discountModel.update(); }}: joins with the reference models
        // {"discount_step", [this] { discountStepModel.update(); }}: joins with the reference models
        {QStringLiteral("kkt_payment_object"), [this] { kktPaymentObjectModel.update(); }},
        // {"recipe", [this] { recipeModel.update(); }}: joins with the reference models
        // {"recipe_change_to", [this] { recipeChangeToModel.update(); }}: joins with the reference models
        {QStringLiteral("keg"), [this] { Q_EMIT kegModel.modelReset(); }},
        {QStringLiteral("tap"), [this] { Q_EMIT tapModel.modelReset(); }},
        {QStringLiteral("config"), [this] { Q_EMIT updateEnv(); }},
        // {"promo_image", [this] { promoImageModel.update(); }}: joins with the reference models
    };
}

void AppEnv::updateModel(const QString &table)
{
    ZT_SCOPE("updateModel");
    if (modelsLoading)
        return;
    const auto refresh = m_refreshByTable.constFind(table);
    if (refresh != m_refreshByTable.constEnd())
        (*refresh)();
}

void AppEnv::updateAllModels()
{
    ZT_SCOPE("updateAllModels");

    // The shifts: the newest general shift's cash transactions, then the order views.
    shiftModel.update()
        .then([this] {
            const Shift last = shiftModel.lastGeneral();
            if (last.uuid.isEmpty())
                return QtFuture::makeReadyFuture();
            return shiftTransactionModel.update(last.uuid).then([this] { Q_EMIT orderModel.modelReset(); });
        })
        .unwrap()
        .onFailed([](const AppException &e) { ModelSql::logFailure(e, ZT_FILE, __LINE__); });

    // The list models, strictly one at a time.
    const QList<StepChain::Step> steps = {
        // {"userModel", [this] { return userModel.update(); }}: joins with the reference models
        // {"clientModel", [this] { return clientModel.update(); }}: joins with the reference models
        // {"menuCategoriesModel", [this] { return menuCategoriesModel.update(); }}: joins with the reference models
        // {"menuModel", [this] { return menuModel.update(); }}: joins with the reference models
        // {"barcodeModel", [this] { return barcodeModel.update(); }}: joins with the reference models
        // {"paymentTypeModel", [this] { return paymentTypeModel.update(); }}: joins with the reference models
        // {"hallModel", [this] { return hallModel.update(); }}: joins with the reference models
        // {"tableModel", [this] { return tableModel.update(); }}: joins with the reference models
        // {"legalEntityModel", [this] { return legalEntityModel.update(); }}: joins with the reference models
        // {"orderStatusModel", [this] { return orderStatusModel.update(); }}: joins with the reference models
        // {"financeCategoryModel", [this] { return financeCategoryModel.update(); }}: joins with the reference
        // models
        {QStringLiteral("chzLogModel"), [this] { return chzLogModel.update(); }},
        // {"departmentModel", [this] { return departmentModel.update(); }}: joins with the reference models
        // {"discountModel", [this] { return discountModel.update(); }}: joins with the reference models
        // {"discountStepModel", [this] { return discountStepModel.update(); }}: joins with the reference models
        {QStringLiteral("kktPaymentObjectModel"), [this] { return kktPaymentObjectModel.update(); }},
        // {"recipeChangeModel", [this] { return recipeChangeModel.update(); }}: joins with the reference models
        // {"recipeChangeToModel", [this] { return recipeChangeToModel.update(); }}: joins with the reference models
        // {"recipeModel", [this] { return recipeModel.update(); }}: joins with the reference models
        // {"promoImageModel", [this] { return promoImageModel.update(); }}: joins with the reference models
    };

    // A failed step is noted and the chain goes on; the flag is cleared at the
    // end in any case, so one broken table cannot silence every later
    // notification. The flag belongs to the GUI thread.
    const QFuture<QList<StepChain::Failure>> chain = StepChain::run(steps);
    ModelSql::applyOnGuiThread(this, chain, [](AppEnv *env, const QList<StepChain::Failure> &failures) {
        for (const StepChain::Failure &failure : failures) {
            ZT_LOG(QStringLiteral("Model refresh %1 failed: \"%2\" \"%3\"%4")
                       .arg(failure.step, failure.message, failure.description,
                            failure.cancelled ? QStringLiteral(" (cancelled)") : QString()),
                   "updateAllModels", Logger::Warning);
        }
        env->modelsLoading = false;
    });
}
