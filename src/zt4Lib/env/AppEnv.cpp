#include "AppEnv.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"

#include <QCoreApplication>
#include <QSet>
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
      m_models(modelTable())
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

AppEnv::~AppEnv()
{
    // Reload and retention chains may still be running on the pool; none of
    // their later steps may reach the models being destroyed.
    m_models.close();
}

void AppEnv::reset()
{
    generalShift.set(Shift());
    personalShift.set(Shift());
    order.set(Order());
    lastUpdate.set(0);
    domain.set(QString());
    isOnline.set(true);
}

ModelTable AppEnv::modelTable()
{
    using Age = ModelTable::Age;
    const std::function<void()> nothing;
    const auto reloads = [](auto &model) { return ModelTable::reloads(model); };
    const auto resets = [](auto &model) { return ModelTable::resets(model); };
    const auto hasGeneralShift = [this] { return !generalShift.value().uuid.isEmpty(); };

    // One row per table: the table, the model, what a notification for the
    // table does (the futures are dropped: each model logs its own failures),
    // its step in the full reload's chain, its step in the retention pass and
    // the age it purges by; step 0: not there. The shifts are reloaded by the
    // full reload's own shift sequence, not in the chain.
    return ModelTable({
        ModelTable::of("user_general", "userModel", userModel, reloads(userModel), 1, 20),
        ModelTable::of("client", "clientModel", clientModel, reloads(clientModel), 2, 12),
        ModelTable::of("menu", "menuModel", menuModel, reloads(menuModel), 4, 9),
        ModelTable::of("menu_category", "menuCategoriesModel", menuCategoriesModel, reloads(menuCategoriesModel), 3,
                       11),
        ModelTable::of("receipt_item_recipe_change", "receiptItemRecipeChangeModel", receiptItemRecipeChangeModel,
                       resets(receiptItemRecipeChangeModel), 0),
        ModelTable::of("recipe_change", "recipeChangeModel", recipeChangeModel, reloads(recipeChangeModel), 17),
        ModelTable::of("barcode", "barcodeModel", barcodeModel, reloads(barcodeModel), 5, 19),
        ModelTable::of("payment_type", "paymentTypeModel", paymentTypeModel, reloads(paymentTypeModel), 6, 8),
        ModelTable::of("hall", "hallModel", hallModel, reloads(hallModel), 7, 14),
        // The tables only matter while a general shift is open.
        ModelTable::of("table", "tableModel", tableModel,
                       [this, hasGeneralShift] {
                           if (hasGeneralShift())
                               tableModel.update();
                       },
                       8, 13),
        ModelTable::of("order", "orderModel", orderModel,
                       [this, hasGeneralShift] {
                           if (!hasGeneralShift())
                               return;
                           Q_EMIT orderModel.modelReset();
                           Q_EMIT updateEnvEntity(QStringLiteral("order"));
                       },
                       0, 1, Age::Retention),
        ModelTable::of("receipt_status", "orderStatusModel", orderStatusModel, reloads(orderStatusModel), 10),
        ModelTable::of("shift", "shiftModel", shiftModel,
                       [this] {
                           shiftModel.update();
                           // The environment re-reads the general shift itself; no need to wait for the list.
                           Q_EMIT updateEnvEntity(QStringLiteral("shift"));
                       },
                       0, 2, Age::Retention),
        ModelTable::of("shift_amount", "shiftAmountModel", shiftAmountModel,
                       [this] { shiftAmountModel.update(generalShift.value().uuid); }, 0, 24, Age::Retention),
        ModelTable::of("shift_transaction", "shiftTransactionModel", shiftTransactionModel,
                       [this] { shiftTransactionModel.update(generalShift.value().uuid); }, 0, 3, Age::Retention),
        ModelTable::of("finance_category", "financeCategoryModel", financeCategoryModel,
                       reloads(financeCategoryModel), 11, 18),
        ModelTable::of("receipt_payment", "receiptPaymentModel", receiptPaymentModel, resets(receiptPaymentModel), 0,
                       6, Age::Retention),
        ModelTable::of("receipt_item", "receiptItemModel", receiptItemModel, resets(receiptItemModel), 0, 5,
                       Age::Retention),
        ModelTable::of("receipt", "receiptModel", receiptModel, resets(receiptModel), 0, 4, Age::Retention),
        ModelTable::of("department", "departmentModel", departmentModel, reloads(departmentModel), 13, 10),
        ModelTable::of("legal_entity", "legalEntityModel", legalEntityModel, reloads(legalEntityModel), 9, 15),
        ModelTable::of("discount", "discountModel", discountModel, reloads(discountModel), 14, 17),
        ModelTable::of("discount_step", "discountStepModel", discountStepModel, reloads(discountStepModel), 15, 16),
        ModelTable::of("kkt_payment_object", "kktPaymentObjectModel", kktPaymentObjectModel,
                       reloads(kktPaymentObjectModel), 16),
        ModelTable::of("recipe", "recipeModel", recipeModel, reloads(recipeModel), 19),
        ModelTable::of("recipe_change_to", "recipeChangeToModel", recipeChangeToModel, reloads(recipeChangeToModel),
                       18),
        ModelTable::of("keg", "kegModel", kegModel, resets(kegModel), 0),
        ModelTable::of("tap", "tapModel", tapModel, resets(tapModel), 0),
        // The actions count the kegs' used volumes anew.
        ModelTable::of("keg_action", "kegActionModel", kegActionModel, resets(kegActionModel), 0)
            .following({QStringLiteral("keg")}),
        ModelTable::Row{QStringLiteral("config"), QString(), [this] { Q_EMIT updateEnv(); }, 0, {}, 0, Age::None, {}, {}},
        ModelTable::of("promo_image", "promoImageModel", promoImageModel, reloads(promoImageModel), 20),
        // No notification refreshes these.
        ModelTable::of("chz_logs", "chzLogModel", chzLogModel, nothing, 12, 22, Age::Retention),
        ModelTable::of("sync", "syncModel", syncModel, nothing, 0, 21),
        ModelTable::of("kkt_task", "kktTaskModel", kktTaskModel, nothing, 0, 23, Age::Retention),
        ModelTable::of("receipt_fiscal", "receiptFiscalModel", receiptFiscalModel, nothing, 0, 7, Age::Retention),
    });
}

void AppEnv::updateModel(const QString &table)
{
    ZT_SCOPE("updateModel");
    updateModels({table});
}

void AppEnv::updateModels(const QStringList &tables)
{
    if (modelsLoading)
        return;
    QSet<QString> touched;
    for (const QString &table : tables) {
        if (const ModelTable::Row *row = m_models.row(table)) {
            touched.insert(row->table);
            for (const QString &other : row->follows)
                touched.insert(other);
        }
    }
    // In the table's order, each row once: two tables that change one view read it once.
    for (const ModelTable::Row &row : m_models.rows()) {
        if (row.synced && touched.contains(row.table))
            row.synced();
    }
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

    // The list models, strictly one at a time, in the table's reload order.
    const QList<AsyncSQLQuery::Step> steps = m_models.reloadSteps();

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
