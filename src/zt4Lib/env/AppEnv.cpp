#include "AppEnv.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"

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
        {QStringLiteral("user_general"), [this] { userModel.update(); }},
        {QStringLiteral("client"), [this] { clientModel.update(); }},
        {QStringLiteral("menu"), [this] { menuModel.update(); }},
        {QStringLiteral("menu_category"), [this] { menuCategoriesModel.update(); }},
        {QStringLiteral("receipt_item_recipe_change"), [this] { Q_EMIT receiptItemRecipeChangeModel.modelReset(); }},
        {QStringLiteral("recipe_change"), [this] { recipeChangeModel.update(); }},
        {QStringLiteral("barcode"), [this] { barcodeModel.update(); }},
        {QStringLiteral("payment_type"), [this] { paymentTypeModel.update(); }},
        {QStringLiteral("hall"), [this] { hallModel.update(); }},
        // The tables only matter while a general shift is open.
        {QStringLiteral("table"), [this] { if (!generalShift.value().uuid.isEmpty()) tableModel.update(); }},
        {QStringLiteral("order"),
         [this] {
             if (generalShift.value().uuid.isEmpty())
                 return;
             Q_EMIT orderModel.modelReset();
             Q_EMIT updateEnvEntity(QStringLiteral("order"));
         }},
        {QStringLiteral("receipt_status"), [this] { orderStatusModel.update(); }},
        {QStringLiteral("shift"),
         [this] {
             shiftModel.update();
             // The environment re-reads the general shift itself; no need to wait for the list.
             Q_EMIT updateEnvEntity(QStringLiteral("shift"));
         }},
        {QStringLiteral("shift_amount"), [this] { shiftAmountModel.update(generalShift.value().uuid); }},
        {QStringLiteral("shift_transaction"), [this] { shiftTransactionModel.update(generalShift.value().uuid); }},
        {QStringLiteral("finance_category"), [this] { financeCategoryModel.update(); }},
        {QStringLiteral("receipt_payment"), [this] { Q_EMIT receiptPaymentModel.modelReset(); }},
        {QStringLiteral("receipt_item"), [this] { Q_EMIT receiptItemModel.modelReset(); }},
        {QStringLiteral("receipt"), [this] { Q_EMIT receiptModel.modelReset(); }},
        {QStringLiteral("department"), [this] { departmentModel.update(); }},
        {QStringLiteral("legal_entity"), [this] { legalEntityModel.update(); }},
        {QStringLiteral("discount"), [this] { discountModel.update(); }},
        {QStringLiteral("discount_step"), [this] { discountStepModel.update(); }},
        {QStringLiteral("kkt_payment_object"), [this] { kktPaymentObjectModel.update(); }},
        {QStringLiteral("recipe"), [this] { recipeModel.update(); }},
        {QStringLiteral("recipe_change_to"), [this] { recipeChangeToModel.update(); }},
        {QStringLiteral("keg"), [this] { Q_EMIT kegModel.modelReset(); }},
        {QStringLiteral("tap"), [this] { Q_EMIT tapModel.modelReset(); }},
        {QStringLiteral("config"), [this] { Q_EMIT updateEnv(); }},
        {QStringLiteral("promo_image"), [this] { promoImageModel.update(); }},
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
        .onFailed([](const AppException &e) { AsyncSQLQuery::logFailure(e, ZT_FILE, "updateAllModels", __LINE__); });

    // The list models, strictly one at a time.
    const QList<AsyncSQLQuery::Step> steps = {
        {QStringLiteral("userModel"), [this] { return userModel.update(); }},
        {QStringLiteral("clientModel"), [this] { return clientModel.update(); }},
        {QStringLiteral("menuCategoriesModel"), [this] { return menuCategoriesModel.update(); }},
        {QStringLiteral("menuModel"), [this] { return menuModel.update(); }},
        {QStringLiteral("barcodeModel"), [this] { return barcodeModel.update(); }},
        {QStringLiteral("paymentTypeModel"), [this] { return paymentTypeModel.update(); }},
        {QStringLiteral("hallModel"), [this] { return hallModel.update(); }},
        {QStringLiteral("tableModel"), [this] { return tableModel.update(); }},
        {QStringLiteral("legalEntityModel"), [this] { return legalEntityModel.update(); }},
        {QStringLiteral("orderStatusModel"), [this] { return orderStatusModel.update(); }},
        {QStringLiteral("financeCategoryModel"), [this] { return financeCategoryModel.update(); }},
        {QStringLiteral("chzLogModel"), [this] { return chzLogModel.update(); }},
        {QStringLiteral("departmentModel"), [this] { return departmentModel.update(); }},
        {QStringLiteral("discountModel"), [this] { return discountModel.update(); }},
        {QStringLiteral("discountStepModel"), [this] { return discountStepModel.update(); }},
        {QStringLiteral("kktPaymentObjectModel"), [this] { return kktPaymentObjectModel.update(); }},
        {QStringLiteral("recipeChangeModel"), [this] { return recipeChangeModel.update(); }},
        {QStringLiteral("recipeChangeToModel"), [this] { return recipeChangeToModel.update(); }},
        {QStringLiteral("recipeModel"), [this] { return recipeModel.update(); }},
        {QStringLiteral("promoImageModel"), [this] { return promoImageModel.update(); }},
    };

    // A failed step is noted and the chain goes on; the flag is cleared at the
    // end in any case, so one broken table cannot silence every later
    // notification. The flag belongs to the GUI thread.
    const QFuture<QList<AsyncSQLQuery::StepFailure>> chain = AsyncSQLQuery::runSteps(steps);
    AsyncSQLQuery::applyOnGuiThread(this, chain, [](AppEnv *env, const QList<AsyncSQLQuery::StepFailure> &failures) {
        for (const AsyncSQLQuery::StepFailure &failure : failures) {
            ZT_LOG(QStringLiteral("Model refresh %1 failed: \"%2\" \"%3\"%4")
                       .arg(failure.step, failure.message, failure.description,
                            failure.cancelled ? QStringLiteral(" (cancelled)") : QString()),
                   "updateAllModels", Logger::Warning);
        }
        env->modelsLoading = false;
    });
}
