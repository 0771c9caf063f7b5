#include "env/AppEnv.h"
#include "support/MigratedPointDatabase.h"
#include "support/RetentionFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QPromise>
#include <QTest>
#include <QThreadPool>

#include <memory>

using TestSupport::LogCapture;
using TestSupport::MigratedPointDatabase;

// The environment's refresh of its models: by synchronised table name, and
// the full reload after the first exchange.
class tst_ModelRefresh : public QObject
{
    Q_OBJECT

    std::unique_ptr<MigratedPointDatabase> m_db;
    std::unique_ptr<AppEnv> m_env;
    QStringList m_effects;

    // Lets every started refresh end: pool work first, then what it handed to this thread.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents();
        }
    }

    void watch(AppEnv &env)
    {
        connect(&env, &AppEnv::updateEnv, this, [this] { m_effects << QStringLiteral("updateEnv"); });
        connect(&env, &AppEnv::updateEnvEntity, this,
                [this](const QString &table) { m_effects << QStringLiteral("updateEnvEntity:") + table; });
        const auto store = [this](auto *model, const QString &name) {
            connect(model, &std::remove_pointer_t<decltype(model)>::modelReset, this,
                    [this, name] { m_effects << name; });
        };
        store(&env.orderModel, QStringLiteral("orderModel"));
        store(&env.receiptModel, QStringLiteral("receiptModel"));
        store(&env.receiptItemModel, QStringLiteral("receiptItemModel"));
        store(&env.receiptPaymentModel, QStringLiteral("receiptPaymentModel"));
        store(&env.receiptItemRecipeChangeModel, QStringLiteral("receiptItemRecipeChangeModel"));
        store(&env.kegModel, QStringLiteral("kegModel"));
        store(&env.tapModel, QStringLiteral("tapModel"));
        const auto list = [this](QAbstractItemModel *model, const QString &name) {
            connect(model, &QAbstractItemModel::modelReset, this, [this, name] { m_effects << name; });
        };
        list(&env.shiftModel, QStringLiteral("shiftModel"));
        list(&env.shiftTransactionModel, QStringLiteral("shiftTransactionModel"));
        list(&env.shiftAmountModel, QStringLiteral("shiftAmountModel"));
        list(&env.receiptFiscalModel, QStringLiteral("receiptFiscalModel"));
        list(&env.chzLogModel, QStringLiteral("chzLogModel"));
        list(&env.syncModel, QStringLiteral("syncModel"));
        list(&env.kktTaskModel, QStringLiteral("kktTaskModel"));
        list(&env.kktPaymentObjectModel, QStringLiteral("kktPaymentObjectModel"));
        list(&env.userModel, QStringLiteral("userModel"));
        list(&env.clientModel, QStringLiteral("clientModel"));
        list(&env.menuCategoriesModel, QStringLiteral("menuCategoriesModel"));
        list(&env.menuModel, QStringLiteral("menuModel"));
        list(&env.barcodeModel, QStringLiteral("barcodeModel"));
        list(&env.paymentTypeModel, QStringLiteral("paymentTypeModel"));
        list(&env.hallModel, QStringLiteral("hallModel"));
        list(&env.tableModel, QStringLiteral("tableModel"));
        list(&env.legalEntityModel, QStringLiteral("legalEntityModel"));
        list(&env.orderStatusModel, QStringLiteral("orderStatusModel"));
        list(&env.financeCategoryModel, QStringLiteral("financeCategoryModel"));
        list(&env.departmentModel, QStringLiteral("departmentModel"));
        list(&env.discountModel, QStringLiteral("discountModel"));
        list(&env.discountStepModel, QStringLiteral("discountStepModel"));
        list(&env.recipeChangeModel, QStringLiteral("recipeChangeModel"));
        list(&env.recipeChangeToModel, QStringLiteral("recipeChangeToModel"));
        list(&env.recipeModel, QStringLiteral("recipeModel"));
        connect(&env.promoImageModel, &PromoImageModel::updated, this,
                [this] { m_effects << QStringLiteral("promoImageModel"); });
    }

    // The full reload's chain, strictly in this order.
    static QStringList reloadOrder()
    {
        return {"userModel",           "clientModel",          "menuCategoriesModel", "menuModel",
                "barcodeModel",        "paymentTypeModel",     "hallModel",           "tableModel",
                "legalEntityModel",    "orderStatusModel",     "financeCategoryModel", "chzLogModel",
                "departmentModel",     "discountModel",        "discountStepModel",   "kktPaymentObjectModel",
                "recipeChangeModel",   "recipeChangeToModel",  "recipeModel",         "promoImageModel"};
    }

    static Shift shiftWithUuid(const QString &uuid)
    {
        Shift shift;
        shift.uuid = uuid;
        shift.type = Shift::GENERAL_TYPE;
        shift.updated_at = 1;
        return shift;
    }

    // A fresh environment whose first full reload has ended.
    void loadedEnvironment()
    {
        m_env = std::make_unique<AppEnv>();
        m_env->updateAllModels();
        QTRY_VERIFY(!m_env->modelsLoading);
        settle();
        watch(*m_env);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<MigratedPointDatabase>();
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO kkt_payment_object (id, system_code, system_name) "
                                          "VALUES (1, '1', 'goods'), (31, '31', 'marked')")));
    }

    void init()
    {
        QVERIFY(RetentionFixture::fill(*m_db));
        m_effects.clear();
    }

    void cleanup()
    {
        settle();
        m_env.reset();
    }

    void cleanupTestCase() { m_db.reset(); }

    void everyTableIsIgnoredUntilTheFirstReloadHasEnded()
    {
        m_env = std::make_unique<AppEnv>();
        m_env->generalShift.set(shiftWithUuid(QStringLiteral("g4-open")));
        watch(*m_env);
        QVERIFY(m_env->modelsLoading);

        for (const QString &table : {QStringLiteral("config"), QStringLiteral("shift"), QStringLiteral("order"),
                                     QStringLiteral("shift_amount"), QStringLiteral("kkt_payment_object"),
                                     QStringLiteral("receipt")})
            m_env->updateModel(table);
        settle();
        QCOMPARE(m_effects, QStringList());
        QCOMPARE(m_env->shiftModel.rowCount(), 0);
    }

    void eachTableRefreshesWhatBelongsToIt_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("withGeneralShift");
        QTest::addColumn<QStringList>("effects");

        const auto row = [](const char *name, const char *table, bool shift, const QStringList &effects) {
            QTest::newRow(name) << QString::fromLatin1(table) << shift << effects;
        };
        row("config", "config", false, {QStringLiteral("updateEnv")});
        // The environment is told at once; the list follows when its rows are in.
        row("shift", "shift", false, {QStringLiteral("updateEnvEntity:shift"), QStringLiteral("shiftModel")});
        row("order with a general shift", "order", true,
            {QStringLiteral("orderModel"), QStringLiteral("updateEnvEntity:order")});
        row("order without a general shift", "order", false, {});
        row("table without a general shift", "table", false, {});
        row("shift_amount without a general shift", "shift_amount", false, {QStringLiteral("shiftAmountModel")});
        row("shift_amount", "shift_amount", true, {QStringLiteral("shiftAmountModel")});
        row("shift_transaction", "shift_transaction", true, {QStringLiteral("shiftTransactionModel")});
        row("receipt", "receipt", false, {QStringLiteral("receiptModel")});
        row("receipt_item", "receipt_item", false, {QStringLiteral("receiptItemModel")});
        row("receipt_payment", "receipt_payment", false, {QStringLiteral("receiptPaymentModel")});
        row("receipt_item_recipe_change", "receipt_item_recipe_change", false,
            {QStringLiteral("receiptItemRecipeChangeModel")});
        row("keg", "keg", false, {QStringLiteral("kegModel")});
        row("tap", "tap", false, {QStringLiteral("tapModel")});
        // The actions count the kegs' used volumes anew.
        row("keg_action", "keg_action", false, {QStringLiteral("kegModel")});
        row("kkt_payment_object", "kkt_payment_object", false, {QStringLiteral("kktPaymentObjectModel")});
        row("table with a general shift", "table", true, {QStringLiteral("tableModel")});
        // Each reference table reloads its own model.
        const QList<QPair<const char *, const char *>> reloaded = {
            {"user_general", "userModel"},     {"client", "clientModel"},
            {"menu", "menuModel"},             {"menu_category", "menuCategoriesModel"},
            {"recipe_change", "recipeChangeModel"}, {"barcode", "barcodeModel"},
            {"payment_type", "paymentTypeModel"}, {"hall", "hallModel"},
            {"receipt_status", "orderStatusModel"}, {"finance_category", "financeCategoryModel"},
            {"department", "departmentModel"}, {"legal_entity", "legalEntityModel"},
            {"discount", "discountModel"},     {"discount_step", "discountStepModel"},
            {"recipe", "recipeModel"},         {"recipe_change_to", "recipeChangeToModel"},
            {"promo_image", "promoImageModel"},
        };
        for (const auto &[table, model] : reloaded)
            row(table, table, false, {QString::fromLatin1(model)});
        // Names compare exactly; the tables below have no refresh of their own.
        row("capitalised name", "Order", true, {});
        row("sync", "sync", false, {});
        row("kkt_task", "kkt_task", false, {});
        row("receipt_fiscal", "receipt_fiscal", false, {});
        row("chz_logs", "chz_logs", false, {});
        row("docs_in_box", "docs_in_box", false, {});
        row("empty name", "", false, {});
    }

    void eachTableRefreshesWhatBelongsToIt()
    {
        QFETCH(QString, table);
        QFETCH(bool, withGeneralShift);
        QFETCH(QStringList, effects);

        loadedEnvironment();
        if (withGeneralShift)
            m_env->generalShift.set(shiftWithUuid(QStringLiteral("g4-open")));
        settle();
        m_effects.clear();

        m_env->updateModel(table);
        settle();
        QCOMPARE(m_effects, effects);
    }

    void shiftBoundRefreshesUseTheCurrentGeneralShift()
    {
        loadedEnvironment();
        m_env->generalShift.set(shiftWithUuid(QStringLiteral("g4-open")));
        m_env->updateModel(QStringLiteral("shift_amount"));
        m_env->updateModel(QStringLiteral("shift_transaction"));
        settle();
        // One live amount; both transactions, the soft-deleted one included.
        QCOMPARE(m_env->shiftAmountModel.rowCount(), 1);
        QCOMPARE(m_env->shiftTransactionModel.rowCount(), 2);
    }

    void fullReloadLoadsTheNewestGeneralShiftsTransactions()
    {
        m_env = std::make_unique<AppEnv>();
        watch(*m_env);
        m_env->updateAllModels();
        QTRY_VERIFY(!m_env->modelsLoading);
        settle();

        QCOMPARE(m_env->shiftModel.rowCount(), 9);
        QCOMPARE(m_env->kktPaymentObjectModel.rowCount(), 2);
        // The newest general shift is closed but still the one whose cash is shown.
        QCOMPARE(m_env->shiftModel.lastGeneral().uuid, QStringLiteral("g6-highest-general"));
        QCOMPARE(m_env->shiftTransactionModel.rowCount(), 1);
        QCOMPARE(m_effects.count(QStringLiteral("orderModel")), 1);
        QVERIFY(m_effects.indexOf(QStringLiteral("shiftTransactionModel"))
                < m_effects.indexOf(QStringLiteral("orderModel")));
        QVERIFY(m_env->generalShift.value().uuid.isEmpty());

        // Table notifications count from now on.
        m_effects.clear();
        m_env->updateModel(QStringLiteral("config"));
        QCOMPARE(m_effects, QStringList{QStringLiteral("updateEnv")});
    }

    // Observed: each model's rows are in before the next one is asked, in the
    // fixed order; the shifts reload beside the chain, not in it.
    void fullReloadRunsTheChainInItsFixedOrder()
    {
        m_env = std::make_unique<AppEnv>();
        watch(*m_env);
        m_env->updateAllModels();
        QTRY_VERIFY(!m_env->modelsLoading);
        settle();

        const QStringList expected = reloadOrder();
        QStringList chain;
        for (const QString &effect : std::as_const(m_effects)) {
            if (expected.contains(effect))
                chain << effect;
        }
        QCOMPARE(chain, expected);
        for (const char *outside : {"shiftAmountModel", "syncModel", "kktTaskModel", "receiptFiscalModel"})
            QVERIFY2(!m_effects.contains(QString::fromLatin1(outside)), outside);
    }

    void fullReloadWithoutGeneralShiftLeavesTransactionsAndOrders()
    {
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM shift WHERE type = 'general'")));
        m_env = std::make_unique<AppEnv>();
        watch(*m_env);
        m_env->updateAllModels();
        QTRY_VERIFY(!m_env->modelsLoading);
        settle();

        QCOMPARE(m_env->shiftModel.rowCount(), 3);
        QVERIFY(!m_effects.contains(QStringLiteral("shiftTransactionModel")));
        QVERIFY(!m_effects.contains(QStringLiteral("orderModel")));
    }

    void aFailedStepDoesNotKeepTheFlagSet_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("step");
        QTest::newRow("a model of the chain") << QStringLiteral("kkt_payment_object")
                                              << QStringLiteral("kktPaymentObjectModel");
        QTest::newRow("the shifts") << QStringLiteral("shift") << QString();
    }

    void aFailedStepDoesNotKeepTheFlagSet()
    {
        QFETCH(QString, table);
        QFETCH(QString, step);
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE `%1` RENAME TO away").arg(table)));
        LogCapture log;
        m_env = std::make_unique<AppEnv>();
        watch(*m_env);
        m_env->updateAllModels();
        QTRY_VERIFY(!m_env->modelsLoading);
        settle();
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE away RENAME TO `%1`").arg(table)));

        if (!step.isEmpty()) {
            bool named = false;
            for (const LogCapture::Line &line : log.lines(2))
                named = named || line.text.contains(step);
            QVERIFY(named);
        } else {
            // Without the shifts there is no newest general shift to show.
            QVERIFY(!m_effects.contains(QStringLiteral("orderModel")));
        }
        QVERIFY(!log.lines(3).isEmpty());

        m_effects.clear();
        m_env->updateModel(QStringLiteral("config"));
        QCOMPARE(m_effects, QStringList{QStringLiteral("updateEnv")});
    }

    // A chain still running when the models' owner goes starts none of its
    // later steps: they end cancelled instead of reaching destroyed models.
    void aClosedTableStartsNoLaterStep()
    {
        int started = 0;
        auto first = std::make_shared<QPromise<void>>();
        first->start();
        const ModelTable table({
            {QStringLiteral("a"), QStringLiteral("first"), {}, 1,
             [first, &started] {
                 ++started;
                 return first->future();
             },
             0, ModelTable::Age::None, {}},
            {QStringLiteral("b"), QStringLiteral("second"), {}, 2,
             [&started] {
                 ++started;
                 return QtFuture::makeReadyFuture();
             },
             0, ModelTable::Age::None, {}},
        });
        const QFuture<QList<AsyncSQLQuery::StepFailure>> chain = AsyncSQLQuery::runSteps(table.reloadSteps());
        QCOMPARE(started, 1);
        table.close();
        first->finish();
        QTRY_VERIFY(chain.isFinished());
        QCOMPARE(started, 1);
        const QList<AsyncSQLQuery::StepFailure> failures = chain.result();
        QCOMPARE(failures.size(), 1);
        QCOMPARE(failures.first().step, QStringLiteral("second"));
        QVERIFY(failures.first().cancelled);
    }

    void aNewGeneralShiftResetsTheOrderViews()
    {
        m_env = std::make_unique<AppEnv>();
        watch(*m_env);

        m_env->generalShift.set(shiftWithUuid(QStringLiteral("g4-open")));
        QCOMPARE(m_effects, QStringList{QStringLiteral("orderModel")});
        m_env->generalShift.set(shiftWithUuid(QStringLiteral("g4-open")));
        QCOMPARE(m_effects.size(), 1);
        m_env->generalShift.set(Shift());
        QCOMPARE(m_effects.size(), 1);
    }
};

QTEST_MAIN(tst_ModelRefresh)
#include "tst_modelrefresh.moc"
