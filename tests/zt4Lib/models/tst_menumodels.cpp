#include "core/exceptions/DBException.h"
#include "models/MenuCategoriesModel.h"
#include "models/MenuModel.h"
#include "support/MenuFixtures.h"
#include "support/ReferenceFixtures.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

using namespace ReferenceFixtures;

namespace {

// Category rows as stored: id and parent.
using CategoryRows = QList<QPair<int, int>>;

QList<int> ids(const QList<MenuCategories> &categories)
{
    QList<int> list;
    for (const MenuCategories &category : categories)
        list << category.id;
    return list;
}

QList<int> rowIds(const MenuModel &model)
{
    QList<int> list;
    for (int row = 0; row < model.rowCount(); ++row)
        list << model.at(row).id;
    return list;
}

// A dish as a favourite or stop-list flow hands it over: live unless told otherwise.
Menu dish(int id, bool deleted = false, bool active = true)
{
    Menu menu = MenuFixtures::makeMenu(id);
    menu.set_deleted_at(deleted ? 1700000300 : 0);
    menu.set_is_active(active);
    menu.set_sort_position(1000 + id);
    return menu;
}

} // namespace

class tst_MenuModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<ReferenceDb>();
        QVERIFY(m_db->isValid());
    }
    void init() { m_db->clear(); }

    void childIds_data();
    void childIds();
    void categoryLookupsAndRoles();

    void menuReloadAndLookups();
    void menuRoles();
    void insert_data();
    void insert();
    void failedInsertLeavesListAndReachesCaller_data();
    void failedInsertLeavesListAndReachesCaller();
    void purgeIgnoresItemsWithoutDish();
    void listHelpersLeaveIndexAndSignals();

private:
    void addDishes();

    std::unique_ptr<ReferenceDb> m_db;
};

void tst_MenuModels::childIds_data()
{
    QTest::addColumn<CategoryRows>("rows");
    QTest::addColumn<int>("id");
    QTest::addColumn<QList<int>>("expected");

    using Rows = CategoryRows;
    QTest::newRow("chain, root") << Rows{{1, 0}, {2, 1}, {3, 2}} << 1 << QList<int>{2, 3};
    QTest::newRow("chain, middle") << Rows{{1, 0}, {2, 1}, {3, 2}} << 2 << QList<int>{3};
    QTest::newRow("chain, leaf") << Rows{{1, 0}, {2, 1}, {3, 2}} << 3 << QList<int>{};
    // A category stored before its parent keeps its place below it.
    QTest::newRow("child before parent") << Rows{{3, 2}, {2, 1}} << 1 << QList<int>{2, 3};
    QTest::newRow("deepest first") << Rows{{4, 3}, {3, 2}, {2, 1}, {1, 0}} << 1 << QList<int>{2, 3, 4};
    QTest::newRow("nearest first") << Rows{{4, 2}, {2, 1}, {3, 1}} << 1 << QList<int>{2, 3, 4};
    QTest::newRow("unlisted parent") << Rows{{6, 5}, {5, 9}} << 9 << QList<int>{5, 6};
    // A loop in the links ends, and the asked category is never its own descendant.
    QTest::newRow("loop, child first") << Rows{{2, 1}, {1, 2}} << 1 << QList<int>{2};
    QTest::newRow("loop, parent first") << Rows{{1, 2}, {2, 1}} << 1 << QList<int>{2};
    QTest::newRow("self parent") << Rows{{1, 1}, {2, 1}} << 1 << QList<int>{2};
}

void tst_MenuModels::childIds()
{
    QFETCH(CategoryRows, rows);
    QFETCH(int, id);
    QFETCH(QList<int>, expected);

    for (const auto &[categoryId, parentId] : rows)
        QVERIFY(m_db->add("menu_category", {{"id", categoryId}, {"parent_id", QString::number(parentId)}}));
    MenuCategoriesModel model;
    QVERIFY(finishedCleanly(model.update()));
    QCOMPARE(model.rowCount(), rows.size());
    QCOMPARE(model.childIds(id), expected);
}

void tst_MenuModels::categoryLookupsAndRoles()
{
    QVERIFY(m_db->add("menu_category", {{"id", 1}, {"uuid", "cat-1"}, {"name", "Супы"}, {"icon", "soup"},
                                        {"icon_color", "#ff0000"}, {"background_color", "#ffffff"},
                                        {"image", "soup.png"}, {"created_at", 5000000001LL}, {"updated_at", 7}}));
    for (int id : {2, 3, 4})
        QVERIFY(m_db->add("menu_category", {{"id", id}, {"parent_id", 1}}));
    QVERIFY(m_db->add("menu_category", {{"id", 5}, {"parent_id", 3}}));
    QVERIFY(m_db->add("menu_category", {{"id", 6}, {"parent_id", 1}, {"deleted_at", 9}}));
    MenuCategoriesModel model;
    QVERIFY(finishedCleanly(model.update()));

    QCOMPARE(ids(model.byParentId(1)), QList<int>({2, 3, 4}));
    QCOMPARE(ids(model.byParentId(5)), QList<int>());
    QCOMPARE(model.parentIdById(5), 3);
    QCOMPARE(model.parentIdById(42), 0);
    QCOMPARE(model.byId(1).name, QStringLiteral("Супы"));
    QVERIFY(!model.byId(6).isValid());
    QVERIFY(!model.byId(42).isValid());
    QVERIFY(!model.at(-1).isValid());
    QVERIFY(!model.at(5).isValid());

    const QModelIndex soups = model.index(0);
    const QList<QPair<int, QVariant>> expected{
        {256, 1},
        {257, QStringLiteral("cat-1")},
        {258, 0},
        {259, QStringLiteral("Супы")},
        {260, QStringLiteral("soup.png")},
        {261, QStringLiteral("soup")},
        {262, QStringLiteral("#ff0000")},
        {263, QStringLiteral("#ffffff")},
        {264, qlonglong(5000000001LL)},
        {265, qlonglong(7)},
        {266, qlonglong(0)},
    };
    for (const auto &[role, value] : expected) {
        const QVariant actual = model.data(soups, role);
        QCOMPARE(actual.metaType(), value.metaType());
        QCOMPARE(actual, value);
    }
    QCOMPARE(model.data(model.index(4), 258), QVariant(3));
    QVERIFY(!model.data(soups, 255).isValid());
    QVERIFY(!model.data(soups, 267).isValid());
    QVERIFY(!model.data(model.index(5), 256).isValid());

    const QHash<int, QByteArray> names = model.roleNames();
    QCOMPARE(names.size(), 11);
    QCOMPARE(names.value(256), QByteArray("idRole"));
    QCOMPARE(names.value(257), QByteArray("uuIdRole"));
    QCOMPARE(names.value(258), QByteArray("parentIdRole"));
    QCOMPARE(names.value(263), QByteArray("backgroundColorRole"));
    QCOMPARE(names.value(266), QByteArray("deletedAtRole"));
}

// Dishes 1 to 4 on sale, sorted 4, 2, 1, 3; 5 is inactive, 6 soft-deleted.
void tst_MenuModels::addDishes()
{
    const QList<QPair<int, int>> sorted{{1, 30}, {2, 20}, {3, 40}, {4, 10}};
    for (const auto &[id, position] : sorted)
        QVERIFY(m_db->add("menu", {{"id", id}, {"sort_position", position}, {"price", 10000 * id}}));
    QVERIFY(m_db->add("menu", {{"id", 5}, {"sort_position", 1}, {"is_active", 0}}));
    QVERIFY(m_db->add("menu", {{"id", 6}, {"sort_position", 2}, {"deleted_at", 500}}));
}

void tst_MenuModels::menuReloadAndLookups()
{
    addDishes();
    MenuModel model;
    QVERIFY(finishedCleanly(model.update()));
    QCOMPARE(rowIds(model), QList<int>({4, 2, 1, 3}));
    for (int id : {1, 2, 3, 4}) {
        QCOMPARE(model.byId(id).id, id);
        QCOMPARE(model.byId(id).price, 10000 * id);
    }
    for (int id : {5, 6, 7, 0})
        QVERIFY(!model.byId(id).isValid());
    QVERIFY(!model.at(-1).isValid());
    QVERIFY(!model.at(4).isValid());
}

void tst_MenuModels::menuRoles()
{
    Menu full = dish(9);
    MenuModel model;
    QVERIFY(finishedCleanly(model.insert(&full)));
    const QModelIndex row = model.index(0);
    const QList<QPair<int, QVariant>> expected{
        {257, 9},
        {258, full.uuid},
        {259, 3},
        {260, 2},
        {261, QStringLiteral("menu")},
        {262, QStringLiteral("vat20")},
        {263, QStringLiteral("osn")},
        {264, 35000},
        {265, true},
        {266, true},
        {268, 6},
        {269, 1009},
        {270, QStringLiteral("https://cdn.example/borsch.png")},
        {271, QStringLiteral("soup")},
        {272, QStringLiteral("#aa3300")},
        {273, qlonglong(1700000009)},
        {274, qlonglong(1700000109)},
        {275, qlonglong(0)},
        {276, QStringLiteral("порц")},
        {277, QStringLiteral("Со сметаной")},
        {278, QStringLiteral("Свёкла, капуста")},
        {279, QStringLiteral("Молоко")},
        {280, 12.5},
        {281, 4.25},
        {282, 3.5},
        {283, 104.75},
        {284, 1},
        {285, 509},
        {286, true},
        {287, 7},
        {288, qlonglong(1700000409)},
    };
    for (const auto &[role, value] : expected) {
        const QVariant actual = model.data(row, role);
        QCOMPARE(actual.metaType(), value.metaType());
        QCOMPARE(actual, value);
    }
    for (int role : {256, 267, 289, 1000})
        QVERIFY(!model.data(row, role).isValid());
    QVERIFY(!model.data(model.index(1), 257).isValid());
    // No names: QML cannot bind these roles by name.
    QVERIFY(!model.roleNames().contains(257));
    QVERIFY(!model.roleNames().values().contains("idRole"));
}

void tst_MenuModels::insert_data()
{
    QTest::addColumn<bool>("fromPool");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QList<int>>("rows");

    for (bool fromPool : {false, true}) {
        const char *thread = fromPool ? "pool" : "gui";
        // Listed: replaced in place, also when switched inactive.
        QTest::addRow("%s: listed", thread) << fromPool << 2 << false << true << QList<int>{4, 2, 1, 3};
        QTest::addRow("%s: listed, now inactive", thread) << fromPool << 2 << false << false << QList<int>{4, 2, 1, 3};
        // Listed and deleted: its row goes and the rows behind move up.
        QTest::addRow("%s: listed, now deleted", thread) << fromPool << 2 << true << true << QList<int>{4, 1, 3};
        QTest::addRow("%s: first, now deleted", thread) << fromPool << 4 << true << true << QList<int>{2, 1, 3};
        // Unlisted: appended whatever its marks, until the next reload.
        QTest::addRow("%s: new", thread) << fromPool << 7 << false << true << QList<int>{4, 2, 1, 3, 7};
        QTest::addRow("%s: inactive", thread) << fromPool << 5 << false << false << QList<int>{4, 2, 1, 3, 5};
        QTest::addRow("%s: new and deleted", thread) << fromPool << 8 << true << true << QList<int>{4, 2, 1, 3, 8};
    }
}

void tst_MenuModels::insert()
{
    QFETCH(bool, fromPool);
    QFETCH(int, id);
    QFETCH(bool, deleted);
    QFETCH(bool, active);
    QFETCH(QList<int>, rows);

    addDishes();
    MenuModel model;
    QVERIFY(finishedCleanly(model.update()));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    Menu written = dish(id, deleted, active);
    written.set_is_stopped(true);
    written.set_stopped_comment(QStringLiteral("Нет в наличии"));
    if (fromPool) {
        // The flow waits on its pool thread and then reads the dish back.
        QFuture<Menu> seen = QtConcurrent::run([&model, written]() mutable {
            model.insert(&written).waitForFinished();
            return model.byId(written.id);
        });
        QVERIFY(TestSupport::waitFor(seen));
        QCOMPARE(seen.result().isValid(), rows.contains(id));
    } else {
        QVERIFY(finishedCleanly(model.insert(&written)));
    }

    QCOMPARE(resets.size(), 1);
    QCOMPARE(rowIds(model), rows);
    for (int row = 0; row < rows.size(); ++row)
        QCOMPARE(model.byId(rows.at(row)).id, model.at(row).id);
    if (rows.contains(id)) {
        QCOMPARE(model.byId(id).stopped_comment, QStringLiteral("Нет в наличии"));
        QCOMPARE(model.byId(id).is_active, active);
    } else {
        QVERIFY(!model.byId(id).isValid());
    }
    QCOMPARE(DbTestSupport::scalar(m_db->db(), QStringLiteral("SELECT stopped_comment FROM menu WHERE id = %1").arg(id)),
             QVariant(QStringLiteral("Нет в наличии")));

    // The next reload follows the table again.
    QVERIFY(finishedCleanly(model.update()));
    QCOMPARE(model.byId(id).isValid(), !deleted && active);
}

void tst_MenuModels::failedInsertLeavesListAndReachesCaller_data()
{
    QTest::addColumn<bool>("fromPool");
    QTest::newRow("gui") << false;
    QTest::newRow("pool") << true;
}

// A dish that was not written must not show as changed, and the flow must
// learn of it, so that it does not queue a change the table never got.
void tst_MenuModels::failedInsertLeavesListAndReachesCaller()
{
    QFETCH(bool, fromPool);
    addDishes();
    MenuModel model;
    QVERIFY(finishedCleanly(model.update()));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE menu RENAME TO menu_moved")));
    const auto restore = qScopeGuard([this]() { m_db->exec(QStringLiteral("ALTER TABLE menu_moved RENAME TO menu")); });
    LogCapture log;
    Menu removed = dish(2, true);
    Menu added = dish(7);
    bool failedBoth = false;
    if (fromPool) {
        QFuture<bool> failed = QtConcurrent::run([&model, &removed, &added]() {
            int failures = 0;
            for (Menu *menu : {&removed, &added}) {
                try {
                    model.insert(menu).waitForFinished();
                } catch (const DBException &) {
                    ++failures;
                }
            }
            return failures == 2;
        });
        QVERIFY(TestSupport::waitFor(failed));
        failedBoth = failed.result();
    } else {
        QString failure;
        failedBoth = !finishedCleanly(model.insert(&removed), &failure) && failure.contains(QStringLiteral("menu"))
                     && !finishedCleanly(model.insert(&added));
    }
    QVERIFY(failedBoth);
    QCOMPARE(rowIds(model), QList<int>({4, 2, 1, 3}));
    QVERIFY(model.byId(2).isValid());
    QVERIFY(!model.byId(7).isValid());
    QCOMPARE(resets.size(), 0);
    QCOMPARE(LogCapture::atLevel(Logger::Critical).size(), 2);
}

void tst_MenuModels::purgeIgnoresItemsWithoutDish()
{
    MenuModel model;
    QVERIFY(m_db->add("menu", {{"id", 1}, {"deleted_at", 500}}));
    QVERIFY(m_db->add("menu", {{"id", 2}, {"deleted_at", 500}}));
    QVERIFY(m_db->add("menu", {{"id", 3}}));
    QVERIFY(m_db->add("receipt_item", {{"menu_id", QVariant()}}));
    QVERIFY(m_db->add("receipt_item", {{"menu_id", 2}}));
    QVERIFY(finishedCleanly(model.removeOldEntity()));
    QCOMPARE(m_db->keys(QStringLiteral("menu")), QStringList({"2", "3"}));
}

void tst_MenuModels::listHelpersLeaveIndexAndSignals()
{
    addDishes();
    MenuModel model;
    QVERIFY(finishedCleanly(model.update()));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    model.clearModel();
    QCOMPARE(model.rowCount(), 0);
    // The index still names rows that are gone; a lookup answers nothing rather than a stray row.
    QVERIFY(!model.byId(2).isValid());
    Menu added = dish(7);
    model.insertToModel(&added);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.at(0).id, 7);
    QVERIFY(!model.byId(7).isValid());
    QCOMPARE(resets.size(), 0);

    // The repair drops the id and moves the rows behind it up by one.
    QVERIFY(finishedCleanly(model.update()));
    model.updateIndexId(2);
    QVERIFY(!model.byId(2).isValid());
    QCOMPARE(model.byId(4).id, 4);
    QCOMPARE(model.byId(1).id, 2);
    model.updateIndexId(42);
    QCOMPARE(model.byId(4).id, 4);
}

QTEST_MAIN(tst_MenuModels)
#include "tst_menumodels.moc"
