#include "core/exceptions/DBException.h"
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
#include "models/NomenclatureModel.h"
#include "models/OrderStatusModel.h"
#include "models/PaymentTypeModel.h"
#include "models/RecipeChangeModel.h"
#include "models/RecipeChangeToModel.h"
#include "models/RecipeModel.h"
#include "models/TableModel.h"
#include "models/UserModel.h"
#include "support/ReferenceFixtures.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <functional>
#include <memory>

using namespace ReferenceFixtures;

namespace {

// A model under test and how to read the key of one of its rows.
struct Subject
{
    std::unique_ptr<EntityModel> model;
    std::function<QString(int)> keyAt;

    QStringList keys() const
    {
        QStringList list;
        for (int row = 0; row < model->rowCount(); ++row)
            list << keyAt(row);
        return list;
    }
};

template <typename Model>
Subject byAt()
{
    auto model = std::make_unique<Model>();
    Model *raw = model.get();
    return {std::move(model), [raw](int row) { return QString::number(raw->at(row).id); }};
}

template <typename Model>
Subject byRole(int role)
{
    auto model = std::make_unique<Model>();
    Model *raw = model.get();
    return {std::move(model), [raw, role](int row) { return raw->data(raw->index(row), role).toString(); }};
}

Subject subject(const QString &name)
{
    if (name == "LegalEntityModel")
        return byAt<LegalEntityModel>();
    if (name == "OrderStatusModel")
        return byRole<OrderStatusModel>(OrderStatusModel::NameRole);
    if (name == "BarcodeModel")
        return byRole<BarcodeModel>(BarcodeModel::IdRole);
    if (name == "ClientModel") {
        auto model = std::make_unique<ClientModel>();
        ClientModel *raw = model.get();
        return {std::move(model), [raw](int row) { return raw->at(row).uuid; }};
    }
    if (name == "DepartmentModel")
        return byAt<DepartmentModel>();
    if (name == "FinanceCategoryModel")
        return byAt<FinanceCategoryModel>();
    if (name == "HallModel")
        return byRole<HallModel>(HallModel::IdRole);
    if (name == "PaymentTypeModel")
        return byAt<PaymentTypeModel>();
    if (name == "MenuCategoriesModel")
        return byAt<MenuCategoriesModel>();
    if (name == "MenuModel")
        return byAt<MenuModel>();
    if (name == "UserModel")
        return byAt<UserModel>();
    if (name == "TableModel")
        return byAt<TableModel>();
    if (name == "DiscountModel")
        return byAt<DiscountModel>();
    if (name == "DiscountStepModel")
        return byAt<DiscountStepModel>();
    if (name == "RecipeChangeModel")
        return byAt<RecipeChangeModel>();
    if (name == "RecipeChangeToModel")
        return byAt<RecipeChangeToModel>();
    if (name == "RecipeModel")
        return byAt<RecipeModel>();
    if (name == "NomenclatureModel")
        return byAt<NomenclatureModel>();
    return {};
}

// A fixture row of a purge case: the map names its table under "_table".
QVariantMap rowOf(const char *table, QVariantMap values)
{
    values.insert(QStringLiteral("_table"), QString::fromLatin1(table));
    return values;
}

QStringList split(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

class tst_ReferenceListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<ReferenceDb>();
        QVERIFY(m_db->isValid());
    }
    void init() { m_db->clear(); }

    void reloadAndPurge_data();
    void reloadAndPurge();
    void purgeKeepsNamedRows_data();
    void purgeKeepsNamedRows();
    void emptyTableStillResets_data();
    void emptyTableStillResets();
    void failedReloadKeepsRowsAndChainGoesOn_data();
    void failedReloadKeepsRowsAndChainGoesOn();
    void failedPurgeIsLoggedAndPassedOn();
    void reloadFromPoolThreadAppliesOnGuiThread();
    void lookupsDuringReloadsSeeWholeLists();

private:
    std::unique_ptr<ReferenceDb> m_db;
};

void tst_ReferenceListModel::reloadAndPurge_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("keptByPurge");
    QTest::addColumn<QStringList>("listedAfterPurge");

    auto row = [](const char *model, const char *table, const char *key, const char *listed, const char *kept,
                  const char *after) {
        QTest::newRow(model) << model << table << key << split(listed) << split(kept) << split(after);
    };
    // Listed rows in model order; kept rows in key order.
    row("LegalEntityModel", "legal_entity", "id", "1 4", "1 2 4", "1 4");
    row("OrderStatusModel", "order_status", "id", "created paid", "1 2 3", "created paid");
    row("BarcodeModel", "barcode", "id", "1 2", "1", "1");
    row("ClientModel", "client", "uuid", "c-b c-a", "c-a c-b c-c", "c-b c-a");
    row("DepartmentModel", "department", "id", "1 2 3", "1 2", "1 2");
    row("FinanceCategoryModel", "finance_category", "id", "1 6", "1 2 3 4 6", "1 6");
    row("HallModel", "hall", "id", "2 1", "1 2 3", "2 1");
    row("PaymentTypeModel", "payment_type", "id", "2 1", "1 2 3 4 5", "2 1");
    row("MenuCategoriesModel", "menu_category", "id", "1 4", "1 2 4", "1 4");
    // Item i2 names no dish (NULL): that must not keep dish 5 alive.
    row("MenuModel", "menu", "id", "2 1", "1 2 3 4", "2 1");
    // Users are read whatever their PIN, 4 has none.
    row("UserModel", "user_general", "id", "1 4 101 102 103 104 105 106 3", "1 4 101 102 103 104 105 106",
        "1 4 101 102 103 104 105 106");
    row("TableModel", "table", "id", "1 4", "1 2 4", "1 4");
    row("DiscountModel", "discount", "id", "11 12 13 14 15", "11 12 13 14", "11 12 13 14");
    row("DiscountStepModel", "discount_step", "id", "1 2", "1", "1");
    // The second modifier, option, recipe and stock item are soft-deleted and named by nothing.
    row("RecipeChangeModel", "recipe_change", "id", "1 2", "1", "1");
    row("RecipeChangeToModel", "recipe_change_to", "id", "1 2", "1", "1");
    row("RecipeModel", "recipe", "id", "1 2", "1", "1");
    row("NomenclatureModel", "nomenclature", "id", "1 2", "1", "1");
}

void tst_ReferenceListModel::reloadAndPurge()
{
    QFETCH(QString, model);
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, keptByPurge);
    QFETCH(QStringList, listedAfterPurge);

    m_db->fillAll();
    Subject s = subject(model);
    QVERIFY(s.model);
    QSignalSpy resets(s.model.get(), &QAbstractItemModel::modelReset);

    QVERIFY(finishedCleanly(s.model->update()));
    QCOMPARE(s.keys(), listed);
    QCOMPARE(resets.size(), 1);

    // The uuid does not narrow a reload, and the day count does not change a purge.
    QVERIFY(finishedCleanly(s.model->update(QStringLiteral("c-a"))));
    QCOMPARE(s.keys(), listed);
    QCOMPARE(resets.size(), 2);

    // The retention service reaches the purge by name.
    VoidFuture purge;
    QVERIFY(QMetaObject::invokeMethod(s.model.get(), "removeOldEntity", Qt::DirectConnection,
                                      Q_RETURN_ARG(VoidFuture, purge), Q_ARG(int, 2)));
    QVERIFY(finishedCleanly(purge));
    QCOMPARE(m_db->keys(table, key), keptByPurge);
    // The purge leaves the list alone; the next reload shows the table.
    QCOMPARE(s.keys(), listed);
    QCOMPARE(resets.size(), 2);
    QVERIFY(finishedCleanly(s.model->update()));
    QCOMPARE(s.keys(), listedAfterPurge);
}

void tst_ReferenceListModel::purgeKeepsNamedRows_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QVariantList>("rows");
    QTest::addColumn<QStringList>("kept");

    const QVariant null;
    QTest::newRow("options named by modifier lines")
        << "RecipeChangeToModel" << "recipe_change_to"
        << QVariantList{rowOf("recipe_change_to", {{"id", 1}}),
                        rowOf("recipe_change_to", {{"id", 2}, {"deleted_at", 5}}),
                        rowOf("recipe_change_to", {{"id", 3}, {"deleted_at", 5}}),
                        rowOf("recipe_change_to", {{"id", 4}, {"deleted_at", 5}}),
                        rowOf("receipt_item_recipe_change", {{"recipe_change_to_id", 2}}),
                        // A line that is itself soft-deleted still names its option.
                        rowOf("receipt_item_recipe_change", {{"recipe_change_to_id", 3}, {"deleted_at", 5}}),
                        rowOf("receipt_item_recipe_change", {{"recipe_change_to_id", null}})}
        << QStringList{"1", "2", "3"};
    QTest::newRow("modifiers named by options")
        << "RecipeChangeModel" << "recipe_change"
        << QVariantList{rowOf("recipe_change", {{"id", 1}, {"deleted_at", 5}}),
                        rowOf("recipe_change", {{"id", 2}, {"deleted_at", 5}}),
                        rowOf("recipe_change", {{"id", 3}}),
                        rowOf("recipe_change_to", {{"id", 9}, {"recipe_change_id", 1}, {"deleted_at", 5}}),
                        rowOf("recipe_change_to", {{"id", 8}, {"recipe_change_id", null}})}
        << QStringList{"1", "3"};
    QTest::newRow("recipes sold by receipt items")
        << "RecipeModel" << "recipe"
        << QVariantList{rowOf("recipe", {{"id", 1}, {"deleted_at", 5}}), rowOf("recipe", {{"id", 2}, {"deleted_at", 5}}),
                        rowOf("recipe", {{"id", 3}}), rowOf("receipt_item", {{"recipe_id", 1}}),
                        rowOf("receipt_item", {{"recipe_id", null}})}
        << QStringList{"1", "3"};
    QTest::newRow("stock items named by dishes, recipes and kegs")
        << "NomenclatureModel" << "nomenclature"
        << QVariantList{rowOf("nomenclature", {{"id", 1}, {"deleted_at", 5}}),
                        rowOf("nomenclature", {{"id", 2}, {"deleted_at", 5}}),
                        rowOf("nomenclature", {{"id", 3}, {"deleted_at", 5}}),
                        rowOf("nomenclature", {{"id", 4}, {"deleted_at", 5}}), rowOf("nomenclature", {{"id", 5}}),
                        rowOf("menu", {{"id", 1}, {"nomenclature_id", 1}}), rowOf("recipe", {{"id", 1}, {"nomenclature_id", 2}}),
                        rowOf("keg", {{"id", 1}, {"nomenclature_id", 3}}),
                        rowOf("menu", {{"id", 2}, {"nomenclature_id", null}})}
        << QStringList{"1", "2", "3", "5"};
    QTest::newRow("users holding a personal shift")
        << "UserModel" << "user_general"
        << QVariantList{rowOf("user_general", {{"id", 1}, {"deleted_at", 5}}),
                        rowOf("user_general", {{"id", 2}, {"deleted_at", 5}}),
                        rowOf("shift", {{"uuid", "s-personal"}, {"type", "personal"}, {"user_id", 1}, {"created_by", null}})}
        << QStringList{"1"};
    QTest::newRow("discounts of clients")
        << "DiscountModel" << "discount"
        << QVariantList{rowOf("discount", {{"id", 1}, {"deleted_at", 5}}), rowOf("discount", {{"id", 2}, {"deleted_at", 5}}),
                        rowOf("client", {{"uuid", "c-1"}, {"discount_id", 1}}),
                        rowOf("client", {{"uuid", "c-2"}, {"discount_id", null}})}
        << QStringList{"1"};
    QTest::newRow("every soft-deleted step")
        << "DiscountStepModel" << "discount_step"
        << QVariantList{rowOf("discount_step", {{"id", 1}, {"deleted_at", 5}}), rowOf("discount_step", {{"id", 2}})}
        << QStringList{"2"};
}

void tst_ReferenceListModel::purgeKeepsNamedRows()
{
    QFETCH(QString, model);
    QFETCH(QString, table);
    QFETCH(QVariantList, rows);
    QFETCH(QStringList, kept);

    for (const QVariant &value : std::as_const(rows)) {
        QVariantMap row = value.toMap();
        const QString into = row.take(QStringLiteral("_table")).toString();
        QVERIFY(m_db->add(into, row));
    }
    Subject s = subject(model);
    QVERIFY(s.model);
    QVERIFY(finishedCleanly(s.model->update()));
    const QStringList loaded = s.keys();

    QVERIFY(finishedCleanly(s.model->removeOldEntity()));
    QCOMPARE(m_db->keys(table), kept);
    // The rows in memory wait for the next reload; these models list every row.
    QCOMPARE(s.keys(), loaded);
    QVERIFY(finishedCleanly(s.model->update()));
    QCOMPARE(s.keys(), kept);
}

void tst_ReferenceListModel::emptyTableStillResets_data()
{
    QTest::addColumn<QString>("model");
    for (const char *name : {"LegalEntityModel", "ClientModel", "MenuModel", "UserModel"})
        QTest::newRow(name) << name;
}

void tst_ReferenceListModel::emptyTableStillResets()
{
    QFETCH(QString, model);
    Subject s = subject(model);
    QSignalSpy resets(s.model.get(), &QAbstractItemModel::modelReset);
    QVERIFY(finishedCleanly(s.model->update()));
    QCOMPARE(s.model->rowCount(), 0);
    QCOMPARE(resets.size(), 1);
}

void tst_ReferenceListModel::failedReloadKeepsRowsAndChainGoesOn_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("rows");

    QTest::newRow("legal entities") << "LegalEntityModel" << "legal_entity" << 2;
    QTest::newRow("users") << "UserModel" << "user_general" << 9;
    QTest::newRow("discount steps") << "DiscountStepModel" << "discount_step" << 2;
    QTest::newRow("modifiers") << "RecipeChangeModel" << "recipe_change" << 2;
    QTest::newRow("stock items") << "NomenclatureModel" << "nomenclature" << 2;
}

void tst_ReferenceListModel::failedReloadKeepsRowsAndChainGoesOn()
{
    QFETCH(QString, model);
    QFETCH(QString, table);
    QFETCH(int, rows);

    m_db->fillAll();
    Subject s = subject(model);
    HallModel halls;
    QVERIFY(finishedCleanly(s.model->update()));
    QCOMPARE(s.model->rowCount(), rows);
    const QStringList before = s.keys();

    QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE `%1` RENAME TO moved_away").arg(table)));
    const auto restore =
        qScopeGuard([this, table]() { m_db->exec(QStringLiteral("ALTER TABLE moved_away RENAME TO `%1`").arg(table)); });
    QSignalSpy resets(s.model.get(), &QAbstractItemModel::modelReset);
    LogCapture log;

    // The caller hears of the failure.
    QString failure;
    QVERIFY(!finishedCleanly(s.model->update(), &failure));
    QVERIFY2(failure.contains(QStringLiteral("no such table: ") + table), qPrintable(failure));
    QCOMPARE(s.keys(), before);
    QCOMPARE(resets.size(), 0);

    const QList<LogCapture::Line> critical = LogCapture::atLevel(Logger::Critical);
    QCOMPARE(critical.size(), 1);
    // The message and the driver's description, each quoted and followed by a blank.
    const QRegularExpression line(QStringLiteral("^\"([^\"]+)\" \"[^\"]*no such table: %1[^\"]*\" $").arg(table));
    const QRegularExpressionMatch match = line.match(critical.first().text);
    QVERIFY2(match.hasMatch(), qPrintable(critical.first().text));
    QVERIFY(QStringList({DBException(QSqlError(QString(), QString(), QSqlError::StatementError)).message(),
                         DBException(QSqlError(QString(), QString(), QSqlError::ConnectionError)).message()})
                .contains(match.captured(1)));

    // A reload chain as the environment runs it: the next model is reloaded
    // after the failed one, and the failure is noted.
    EntityModel *failing = s.model.get();
    const QFuture<QList<AsyncSQLQuery::StepFailure>> chain = AsyncSQLQuery::runSteps({
        {QStringLiteral("failing"), [failing] { return failing->update(); }},
        {QStringLiteral("halls"), [&halls] { return halls.update(); }},
    });
    QVERIFY(TestSupport::waitFor(chain));
    QCOMPARE(chain.result().size(), 1);
    QCOMPARE(chain.result().first().step, QStringLiteral("failing"));
    QVERIFY(chain.result().first().appException);
    QCOMPARE(halls.rowCount(), 2);
    QCOMPARE(s.keys(), before);
}

void tst_ReferenceListModel::failedPurgeIsLoggedAndPassedOn()
{
    m_db->fillAll();
    ClientModel clients;
    QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE `order` RENAME TO order_moved")));
    {
        const auto restore =
            qScopeGuard([this]() { m_db->exec(QStringLiteral("ALTER TABLE order_moved RENAME TO `order`")); });
        LogCapture log;
        QString failure;
        QVERIFY(!finishedCleanly(clients.removeOldEntity(), &failure));
        QVERIFY2(failure.contains(QStringLiteral("order")), qPrintable(failure));
        QCOMPARE(LogCapture::atLevel(Logger::Critical).size(), 1);
        QVERIFY(LogCapture::atLevel(Logger::Critical).first().text.contains(QStringLiteral("order")));
    }
    // Nothing was deleted, not even the client no order names.
    QCOMPARE(m_db->keys(QStringLiteral("client"), QStringLiteral("uuid")),
             QStringList({"c-a", "c-b", "c-c", "c-d"}));
}

void tst_ReferenceListModel::reloadFromPoolThreadAppliesOnGuiThread()
{
    m_db->fillAll();
    DepartmentModel departments;
    QThread *resetThread = nullptr;
    connect(&departments, &QAbstractItemModel::modelReset, this,
            [&resetThread]() { resetThread = QThread::currentThread(); }, Qt::DirectConnection);

    // A flow on the pool reloads and waits: once its future is done the rows are there.
    QFuture<int> seen = QtConcurrent::run([&departments]() {
        departments.update().waitForFinished();
        return departments.rowCount();
    });
    QVERIFY(TestSupport::waitFor(seen));
    QCOMPARE(seen.result(), 3);
    QCOMPARE(resetThread, QThread::currentThread());
    QCOMPARE(departments.byId(2).name, QStringLiteral("Бар"));
}

// Pool threads look dishes, departments and payment types up while the GUI
// thread reloads over and over from a table whose row order flips each time:
// a lookup that mixed the old index with the new list, or read a list while
// it was being replaced, would answer another record or crash.
void tst_ReferenceListModel::lookupsDuringReloadsSeeWholeLists()
{
    constexpr int kDishes = 60;
    for (int id = 1; id <= kDishes; ++id) {
        QVERIFY(m_db->add("menu", {{"id", id}, {"sort_position", id}}));
        QVERIFY(m_db->add("department", {{"id", id}, {"name", QStringLiteral("Цех %1").arg(id)}}));
        QVERIFY(m_db->add("payment_type", {{"id", id}, {"is_active", 1}, {"created_at", id}}));
        QVERIFY(m_db->add("recipe_change", {{"id", id}, {"uuid", QStringLiteral("u-%1").arg(id)}}));
    }
    MenuModel menu;
    DepartmentModel departments;
    PaymentTypeModel paymentTypes;
    RecipeChangeModel modifiers;
    QVERIFY(finishedCleanly(modifiers.update()));
    QVERIFY(finishedCleanly(menu.update()));
    QVERIFY(finishedCleanly(departments.update()));
    QVERIFY(finishedCleanly(paymentTypes.update()));

    QList<int> ascending;
    for (int id = 1; id <= kDishes; ++id)
        ascending << id;
    QList<int> descending(ascending.crbegin(), ascending.crend());

    std::atomic<bool> stop{false};
    std::atomic<int> lookups{0};
    std::atomic<int> wrong{0};
    // A pool of their own, so the reloads still find free threads in the global one.
    QThreadPool readerPool;
    readerPool.setMaxThreadCount(4);
    QList<QFuture<void>> readers;
    for (int reader = 0; reader < 4; ++reader) {
        readers << QtConcurrent::run(&readerPool, [&, reader]() {
            int id = reader;
            while (!stop.load()) {
                id = id % kDishes + 1;
                if (menu.byId(id).id != id || departments.byId(id).id != id)
                    ++wrong;
                QList<int> ids;
                for (const PaymentType &type : paymentTypes.getList())
                    ids << type.id;
                if (ids != ascending && ids != descending)
                    ++wrong;
                // Uuids trade places between reloads: a row taken through the
                // index of another reload would carry another uuid.
                const QString uuid = QStringLiteral("u-%1").arg(id);
                const RecipeChange modifier = modifiers.byUuid(uuid);
                if (modifier.uuid != uuid || (modifier.id != id && modifier.id != kDishes + 1 - id))
                    ++wrong;
                if (modifiers.byId(id).id != id)
                    ++wrong;
                const Menu first = menu.at(0);
                if (first.id != 1 && first.id != kDishes)
                    ++wrong;
                ++lookups;
            }
        });
    }

    for (int round = 0; round < 40; ++round) {
        QVERIFY(m_db->exec(QStringLiteral("UPDATE menu SET sort_position = -sort_position")));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE payment_type SET created_at = -created_at")));
        // Departments have no order of their own: they come back as stored.
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM department")));
        for (int i = 0; i < kDishes; ++i) {
            const int id = round % 2 == 0 ? kDishes - i : i + 1;
            QVERIFY(m_db->add("department", {{"id", id}, {"name", QStringLiteral("Цех %1").arg(id)}}));
        }
        QVERIFY(finishedCleanly(menu.update()));
        QVERIFY(finishedCleanly(departments.update()));
        QVERIFY(finishedCleanly(paymentTypes.update()));
        QVERIFY(m_db->exec(QStringLiteral("UPDATE recipe_change SET uuid = 'u-' || (%1 - CAST(substr(uuid, 3) AS INTEGER))")
                               .arg(kDishes + 1)));
        QVERIFY(finishedCleanly(modifiers.update()));
    }
    // Let the readers overlap at least a few reloads' worth of lookups.
    QTRY_VERIFY(lookups.load() > 100);
    stop = true;
    for (QFuture<void> &reader : readers)
        reader.waitForFinished();

    QCOMPARE(wrong.load(), 0);
    QCOMPARE(menu.rowCount(), kDishes);
    QCOMPARE(menu.at(0).id, 1);
}

QTEST_MAIN(tst_ReferenceListModel)
#include "tst_referencelistmodel.moc"
