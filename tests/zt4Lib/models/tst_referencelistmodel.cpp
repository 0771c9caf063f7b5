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
#include <QtConcurrent>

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
    return {};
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
    void emptyTableStillResets_data();
    void emptyTableStillResets();
    void failedReloadKeepsRowsAndChainGoesOn();
    void failedPurgeIsLogged();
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
    row("RecipeChangeModel", "recipe_change", "id", "1 2", "1 2", "1 2");
    row("RecipeChangeToModel", "recipe_change_to", "id", "1 2", "1 2", "1 2");
    row("RecipeModel", "recipe", "id", "1 2", "1 2", "1 2");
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

void tst_ReferenceListModel::failedReloadKeepsRowsAndChainGoesOn()
{
    m_db->fillAll();
    LegalEntityModel legalEntities;
    HallModel halls;
    QVERIFY(finishedCleanly(legalEntities.update()));
    QCOMPARE(legalEntities.rowCount(), 2);

    QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE legal_entity RENAME TO legal_entity_moved")));
    const auto restore = qScopeGuard(
        [this]() { m_db->exec(QStringLiteral("ALTER TABLE legal_entity_moved RENAME TO legal_entity")); });
    QSignalSpy resets(&legalEntities, &QAbstractItemModel::modelReset);
    LogCapture log;
    // A reload chain as the environment runs it: the next model is reloaded
    // after the failed one.
    VoidFuture chain = legalEntities.update().then([&halls]() { return halls.update(); }).unwrap();
    QVERIFY(finishedCleanly(chain));

    QCOMPARE(legalEntities.rowCount(), 2);
    QCOMPARE(legalEntities.at(0).id, 1);
    QCOMPARE(resets.size(), 0);
    QCOMPARE(halls.rowCount(), 2);

    const QList<LogCapture::Line> critical = LogCapture::atLevel(Logger::Critical);
    QCOMPARE(critical.size(), 1);
    // The message and the driver's description, each quoted and followed by a blank.
    static const QRegularExpression line(QStringLiteral("^\"([^\"]+)\" \"[^\"]*no such table: legal_entity[^\"]*\" $"));
    const QRegularExpressionMatch match = line.match(critical.first().text);
    QVERIFY2(match.hasMatch(), qPrintable(critical.first().text));
    QVERIFY(QStringList({DBException(QSqlError(QString(), QString(), QSqlError::StatementError)).message(),
                         DBException(QSqlError(QString(), QString(), QSqlError::ConnectionError)).message()})
                .contains(match.captured(1)));
}

void tst_ReferenceListModel::failedPurgeIsLogged()
{
    m_db->fillAll();
    ClientModel clients;
    QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE `order` RENAME TO order_moved")));
    {
        const auto restore =
            qScopeGuard([this]() { m_db->exec(QStringLiteral("ALTER TABLE order_moved RENAME TO `order`")); });
        LogCapture log;
        QVERIFY(finishedCleanly(clients.removeOldEntity()));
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
    }
    MenuModel menu;
    DepartmentModel departments;
    PaymentTypeModel paymentTypes;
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
