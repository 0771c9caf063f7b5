#include "queries/NomenclatureLogic.h"
#include "queries/RecipeLogic.h"

#include "support/QueryFixtures.h"
#include "support/QueryTestCase.h"

#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

using namespace QueryFixtures;

namespace {

const qint64 t0 = 1700000000;

} // namespace

// Recipes and stock items by their back-office id; both tables are unique by
// uuid only, so an id may stand on two rows.
class TestRecipeLogic : public QObject, public QueryTestCase
{
    Q_OBJECT

    bool addStockItem(int id, const QString &uuid, const QVariant &deletedAt = {})
    {
        return db().exec(QStringLiteral("INSERT INTO nomenclature (id, uuid, name, type, created_at, updated_at, "
                                        "deleted_at) VALUES (?, ?, 'Товар', 'recipe', 1, 1, ?)"),
                         {id, uuid, deletedAt});
    }

    bool buildRows()
    {
        return addRecipe(db(), {.id = 1, .uuid = "r1", .nomenclature = 500, .name = "Большая", .price = 25050,
                                .quantityIn = 0.5})
            && addRecipe(db(), {.id = 2, .uuid = "r2-inactive", .nomenclature = 500, .active = false})
            && addRecipe(db(), {.id = 3, .uuid = "r3-deleted", .nomenclature = 500, .deletedAt = t0})
            && addRecipe(db(), {.id = 4, .uuid = "r4-a", .nomenclature = 500})
            && addRecipe(db(), {.id = 4, .uuid = "r4-b", .nomenclature = 501})
            && addStockItem(500, QStringLiteral("n500")) && addStockItem(501, QStringLiteral("n501-deleted"), t0)
            && addStockItem(502, QStringLiteral("n502-a")) && addStockItem(502, QStringLiteral("n502-b"));
    }

private Q_SLOTS:
    void init() { QVERIFY(renew()); }
    void cleanup() { drop(); }

    void recordById_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("id");
        // Any of these uuids is a right answer; an empty text means no row.
        QTest::addColumn<QStringList>("uuids");

        QTest::newRow("recipe") << "recipe" << 1 << QStringList{"r1"};
        QTest::newRow("inactive recipe") << "recipe" << 2 << QStringList{"r2-inactive"};
        QTest::newRow("soft-deleted recipe") << "recipe" << 3 << QStringList{"r3-deleted"};
        QTest::newRow("recipe id on two rows") << "recipe" << 4 << QStringList{"r4-a", "r4-b"};
        QTest::newRow("unknown recipe") << "recipe" << 99 << QStringList{QString()};
        QTest::newRow("recipe id 0") << "recipe" << 0 << QStringList{QString()};
        QTest::newRow("stock item") << "nomenclature" << 500 << QStringList{"n500"};
        QTest::newRow("soft-deleted stock item") << "nomenclature" << 501 << QStringList{"n501-deleted"};
        QTest::newRow("stock item id on two rows") << "nomenclature" << 502 << QStringList{"n502-a", "n502-b"};
        QTest::newRow("unknown stock item") << "nomenclature" << 99 << QStringList{QString()};
    }

    void recordById()
    {
        QFETCH(QString, table);
        QFETCH(int, id);
        QFETCH(QStringList, uuids);
        QVERIFY(buildRows());

        int answeredId = 0;
        QString uuid;
        if (table == QStringLiteral("recipe")) {
            const Recipe recipe = answer(RecipeLogic(id).recipe());
            answeredId = recipe.id;
            uuid = recipe.uuid;
            QCOMPARE(recipe.isValid(), !uuid.isEmpty());
        } else {
            const Nomenclature stock = answer(NomenclatureLogic(id).nomenclature());
            answeredId = stock.id;
            uuid = stock.uuid;
            QCOMPARE(stock.isValid(), !uuid.isEmpty());
        }
        QVERIFY2(uuids.contains(uuid), qPrintable(uuid));
        QCOMPARE(answeredId, uuid.isEmpty() ? 0 : id);
    }

    void recipeFieldsThePricingReads()
    {
        QVERIFY(buildRows());
        const Recipe recipe = answer(RecipeLogic(1).recipe());
        QCOMPARE(recipe.price, 25050);
        QCOMPARE(recipe.quantity_in, 0.5);
        QCOMPARE(recipe.name, QStringLiteral("Большая"));
        QCOMPARE(recipe.nomenclature_id, 500);

        const Recipe none = answer(RecipeLogic(99).recipe());
        QCOMPARE(none.price, 0);
        QCOMPARE(none.quantity_in, 0.0);
        QVERIFY(none.name.isEmpty());

        const Nomenclature deleted = answer(NomenclatureLogic(501).nomenclature());
        QCOMPARE(deleted.deleted_at, t0);
        QCOMPARE(deleted.type, QStringLiteral("recipe"));
    }

    void answeredAtOnceOnAPoolThread()
    {
        QVERIFY(buildRows());
        const auto onPool = QtConcurrent::run([] {
            const auto recipe = RecipeLogic(1).recipe();
            const auto stock = NomenclatureLogic(500).nomenclature();
            return recipe.isFinished() && stock.isFinished() && recipe.result().uuid == QStringLiteral("r1")
                && stock.result().uuid == QStringLiteral("n500");
        });
        QVERIFY(answer(onPool));
    }

    void failedStatementEndsTheAnswer()
    {
        TestSupport::LogCapture log;
        QVERIFY(db().exec(QStringLiteral("DROP TABLE recipe")));
        QVERIFY(failsWithDBException(RecipeLogic(1).recipe()));
        QVERIFY(db().exec(QStringLiteral("DROP TABLE nomenclature")));
        QVERIFY(failsWithDBException(NomenclatureLogic(500).nomenclature()));
        QVERIFY(log.lines(3).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRecipeLogic)
#include "tst_recipelogic.moc"
