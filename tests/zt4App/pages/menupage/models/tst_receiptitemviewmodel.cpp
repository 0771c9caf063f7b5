#include "pages/menupage/models/ReceiptItemViewModel.h"

#include "env/AppEnv.h"
#include "support/ModelRoles.h"
#include "support/ReceiptLineFixtures.h"

#include <QAbstractItemModelTester>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace ReceiptLineFixtures;
using QueryFixtures::addNomenclature;
using QueryFixtures::addOrder;
using QueryFixtures::addReceipt;
using Roles = ReceiptItemViewModel::Roles;

namespace {

const QString kShift = TestSupport::fixtureUuid('s', 1);
const QString kOrder = TestSupport::fixtureUuid('o', 1);
const QString kOtherOrder = TestSupport::fixtureUuid('o', 2);
const QString kSale = TestSupport::fixtureUuid('r', 1);
const QString kSecondSale = TestSupport::fixtureUuid('r', 2);
const QString kReturn = TestSupport::fixtureUuid('r', 3);
const QString kOtherSale = TestSupport::fixtureUuid('r', 4);

// The menu of the fixture, by id.
enum Dishes {
    Borscht = 1, // plain, simple nomenclature
    Beer = 2, // weighed
    Cigarettes = 3, // payment object 31
    Wine = 4, // strong alcohol
    Bread = 5, // no nomenclature
    Draught = 6, // keg alcohol
    Shoes = 7, // payment object 33
    Cider = 8, // light alcohol
    Cutlet = 9, // nomenclature with an empty specification
    Steak = 10, // nomenclature with a NULL specification
};

} // namespace

// The lines of the current order on the menu and payment pages: how items
// fold into lines, what a line answers, and when the list reads again.
class tst_ReceiptItemViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void lines_data();
    void lines();
    void lineValues();
    void foldedLineCarriesItsUnitsFixedSums();
    void aLiveRowOfAnIdGoesBeforeADeletedOne_data();
    void aLiveRowOfAnIdGoesBeforeADeletedOne();
    void exportOfOneLine();
    void followsTheCurrentOrder();
    void anOrderSwitchShowsNoStaleLines();
    void failedReloadKeepsTheLines();

private:
    QStringList described() const;
    // Switches the list on and waits for the reload that follows.
    bool showOrder(const QString &uuid, QSignalSpy &updates, int expected);

    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<ReceiptItemViewModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void tst_ReceiptItemViewModel::init()
{
    m_db = std::make_unique<TestSupport::MigratedPointDatabase>();
    QVERIFY(m_db->isValid());
    QVERIFY(addOrder(*m_db, {.uuid = kOrder, .shift = kShift}));
    QVERIFY(addOrder(*m_db, {.uuid = kOtherOrder, .shift = kShift}));
    QVERIFY(addReceipt(*m_db, {.uuid = kSale, .order = kOrder, .shift = kShift}));
    QVERIFY(addReceipt(*m_db, {.uuid = kSecondSale, .order = kOrder, .shift = kShift, .legalEntity = 2}));
    QVERIFY(addReceipt(*m_db, {.uuid = kReturn, .order = kOrder, .shift = kShift, .type = QStringLiteral("return")}));
    QVERIFY(addReceipt(*m_db, {.uuid = kOtherSale, .order = kOtherOrder, .shift = kShift}));

    QVERIFY(addNomenclature(*m_db, 1, QStringLiteral("simple")));
    QVERIFY(addNomenclature(*m_db, 2, QStringLiteral("strong_alcohol")));
    QVERIFY(addNomenclature(*m_db, 3, QStringLiteral("keg_alcohol")));
    QVERIFY(addNomenclature(*m_db, 4, QStringLiteral("light_alcohol")));
    QVERIFY(addNomenclature(*m_db, 5, QStringLiteral("")));
    QVERIFY(addNomenclature(*m_db, 6, QStringLiteral("simple")));
    QVERIFY(m_db->exec(QStringLiteral("UPDATE nomenclature SET sale_specification = NULL WHERE id = 6")));
    QVERIFY(addPaymentObject(*m_db, 1, 1));
    QVERIFY(addPaymentObject(*m_db, 31, 31));
    QVERIFY(addPaymentObject(*m_db, 33, 33));
    QVERIFY(addDish(*m_db, {.id = Borscht, .name = "Борщ", .department = 5, .nomenclature = 1, .paymentObject = 1,
                            .legalEntity = 1, .minPrice = 9000}));
    QVERIFY(addDish(*m_db, {.id = Beer, .name = "Пиво", .nomenclature = 1, .bulk = true, .measurement = "л"}));
    QVERIFY(addDish(*m_db, {.id = Cigarettes, .name = "Сигареты", .nomenclature = 1, .paymentObject = 31}));
    QVERIFY(addDish(*m_db, {.id = Wine, .name = "Вино", .nomenclature = 2}));
    QVERIFY(addDish(*m_db, {.id = Bread, .name = "Хлеб"}));
    QVERIFY(addDish(*m_db, {.id = Draught, .name = "Разливное", .nomenclature = 3, .stopped = true}));
    QVERIFY(addDish(*m_db, {.id = Shoes, .name = "Туфли", .nomenclature = 1, .paymentObject = 33}));
    QVERIFY(addDish(*m_db, {.id = Cider, .name = "Сидр", .nomenclature = 4}));
    QVERIFY(addDish(*m_db, {.id = Cutlet, .name = "Котлета", .nomenclature = 5}));
    QVERIFY(addDish(*m_db, {.id = Steak, .name = "Стейк", .nomenclature = 6}));
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO recipe (id, uuid, nomenclature_id, name, created_at, updated_at) "
                                      "VALUES (10, 'rc-10', 1, 'Большая', 1, 1), (11, 'rc-11', 1, 'Малая', 1, 1)")));

    m_env = std::make_unique<AppEnv>();
    m_model = std::make_unique<ReceiptItemViewModel>(m_env.get());
    m_tester = std::make_unique<QAbstractItemModelTester>(m_model.get(),
                                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void tst_ReceiptItemViewModel::cleanup()
{
    QVERIFY(TestSupport::settlePoolWork());
    m_tester.reset();
    m_model.reset();
    m_env.reset();
    m_db.reset();
}

bool tst_ReceiptItemViewModel::showOrder(const QString &uuid, QSignalSpy &updates, int expected)
{
    m_model->setEnabled(true);
    m_env->order.set(orderOf(uuid));
    return QTest::qWaitFor([&] { return updates.size() >= expected; }, 30000) && TestSupport::settlePoolWork()
        && updates.size() == expected;
}

// "name xQuantity = total", then the kitchen counters (ready/preparing/pending),
// the recipe and "individual" where they apply.
QStringList tst_ReceiptItemViewModel::described() const
{
    QStringList lines;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row);
        QString text = QStringLiteral("%1 x%2 = %3")
                           .arg(index.data(Roles::NameRole).toString())
                           .arg(index.data(Roles::QuantityRole).toDouble())
                           .arg(index.data(Roles::TotalRole).toInt());
        const int ready = index.data(Roles::CountReadyItemsRole).toInt();
        const int preparing = index.data(Roles::CountPreparingItemsRole).toInt();
        const int pending = index.data(Roles::CountPendingItemsRole).toInt();
        if (ready || preparing || pending)
            text += QStringLiteral(" %1/%2/%3").arg(ready).arg(preparing).arg(pending);
        if (!index.data(Roles::RecipeNameRole).toString().isEmpty())
            text += QLatin1Char(' ') + index.data(Roles::RecipeNameRole).toString();
        if (index.data(Roles::IsIndividualItemRole).toBool())
            text += QStringLiteral(" individual");
        lines << text;
    }
    return lines;
}

void tst_ReceiptItemViewModel::lines_data()
{
    QTest::addColumn<QList<Line>>("items");
    QTest::addColumn<QStringList>("expected");

    const QString ready = QStringLiteral("ready");
    const QString pending = QStringLiteral("pending");
    const QString preparing = QStringLiteral("preparing");
    QTest::newRow("no items") << QList<Line>{} << QStringList{};
    QTest::newRow("equal plain items fold, with their kitchen counters")
        << QList<Line>{{.uuid = "i1", .receipt = kSale, .menu = Borscht, .total = 100, .status = ready,
                        .createdAt = 1},
                       {.uuid = "i2", .receipt = kSale, .menu = Borscht, .total = 200, .status = ready,
                        .createdAt = 2},
                       {.uuid = "i3", .receipt = kSecondSale, .menu = Borscht, .total = 300, .status = pending,
                        .createdAt = 3}}
        << QStringList{"Борщ x3 = 600 2/0/1"};
    QTest::newRow("each recipe a line of its own")
        << QList<Line>{{.uuid = "i1", .receipt = kSale, .menu = Borscht, .recipe = 10, .total = 100, .createdAt = 1},
                       {.uuid = "i2", .receipt = kSale, .menu = Borscht, .recipe = 10, .total = 100, .createdAt = 2},
                       {.uuid = "i3", .receipt = kSale, .menu = Borscht, .recipe = 11, .total = 60,
                        .status = preparing, .createdAt = 3},
                       {.uuid = "i4", .receipt = kSale, .menu = Borscht, .recipe = 11, .quantity = 0.5,
                        .total = 30, .createdAt = 4}}
        << QStringList{"Борщ x2 = 200 Большая", "Борщ x1.5 = 90 0/1/0 Малая"};
    QTest::newRow("weighed, modified, marked and special items keep a line each")
        << QList<Line>{{.uuid = "i1", .receipt = kSale, .menu = Beer, .quantity = 0.5, .total = 50, .createdAt = 1},
                       {.uuid = "i2", .receipt = kSale, .menu = Beer, .quantity = 0.5, .total = 50, .createdAt = 2},
                       {.uuid = "i3", .receipt = kSale, .menu = Borscht, .total = 100, .recipeChange = true,
                        .createdAt = 3},
                       {.uuid = "i4", .receipt = kSale, .menu = Borscht, .total = 100, .recipeChange = true,
                        .createdAt = 4},
                       {.uuid = "i5", .receipt = kSale, .menu = Cigarettes, .total = 20, .createdAt = 5},
                       {.uuid = "i6", .receipt = kSale, .menu = Cigarettes, .total = 20, .createdAt = 6},
                       {.uuid = "i7", .receipt = kSale, .menu = Shoes, .total = 30, .createdAt = 7},
                       {.uuid = "i8", .receipt = kSale, .menu = Wine, .total = 40, .createdAt = 8},
                       {.uuid = "i9", .receipt = kSale, .menu = Wine, .total = 40, .createdAt = 9},
                       {.uuid = "i10", .receipt = kSale, .menu = Draught, .total = 70, .createdAt = 10}}
        << QStringList{"Пиво x0.5 = 50 individual", "Пиво x0.5 = 50 individual", "Борщ x1 = 100 individual",
                       "Борщ x1 = 100 individual", "Сигареты x1 = 20 individual", "Сигареты x1 = 20 individual",
                       "Туфли x1 = 30 individual", "Вино x1 = 40 individual", "Вино x1 = 40 individual",
                       "Разливное x1 = 70 individual"};
    QTest::newRow("a weighed item counts as one in the kitchen, whatever it weighs")
        << QList<Line>{{.uuid = "i1", .receipt = kSale, .menu = Beer, .quantity = 0.25, .total = 25, .status = ready,
                        .createdAt = 1},
                       {.uuid = "i2", .receipt = kSale, .menu = Beer, .quantity = 1.5, .total = 150,
                        .status = preparing, .createdAt = 2},
                       {.uuid = "i3", .receipt = kSale, .menu = Beer, .quantity = 0.75, .total = 75, .status = pending,
                        .createdAt = 3},
                       {.uuid = "i4", .receipt = kSale, .menu = Beer, .quantity = 2.5, .total = 250, .createdAt = 4}}
        << QStringList{"Пиво x0.25 = 25 1/0/0 individual", "Пиво x1.5 = 150 0/1/0 individual",
                       "Пиво x0.75 = 75 0/0/1 individual", "Пиво x2.5 = 250 individual"};
    // No specification, or none at all, is plain goods, for the folding and the flows alike.
    QTest::newRow("no nomenclature, an empty or a NULL specification: plain, folded")
        << QList<Line>{{.uuid = "i1", .receipt = kSale, .menu = Bread, .total = 10, .createdAt = 1},
                       {.uuid = "i2", .receipt = kSale, .menu = Bread, .total = 10, .createdAt = 2},
                       {.uuid = "i3", .receipt = kSale, .menu = Cutlet, .total = 52000, .createdAt = 3},
                       {.uuid = "i4", .receipt = kSale, .menu = Cutlet, .total = 52000, .createdAt = 4},
                       {.uuid = "i5", .receipt = kSale, .menu = Steak, .total = 89000, .createdAt = 5},
                       {.uuid = "i6", .receipt = kSecondSale, .menu = Steak, .total = 89000, .createdAt = 6}}
        << QStringList{"Хлеб x2 = 20", "Котлета x2 = 104000", "Стейк x2 = 178000"};
    QTest::newRow("returned, deleted and other orders' items are not listed")
        << QList<Line>{{.uuid = "i1", .receipt = kSale, .menu = Borscht, .quantity = 2, .total = 200, .createdAt = 1},
                       {.uuid = "i2", .receipt = kReturn, .menu = Borscht, .total = -100, .returnOf = "i1",
                        .createdAt = 2},
                       {.uuid = "i3", .receipt = kSale, .menu = Borscht, .total = 100, .createdAt = 3,
                        .deletedAt = 4},
                       {.uuid = "i4", .receipt = kOtherSale, .menu = Borscht, .total = 100, .createdAt = 5},
                       {.uuid = "i5", .receipt = kSale, .menu = Cider, .total = 80, .createdAt = 6}}
        << QStringList{"Борщ x2 = 200", "Сидр x1 = 80 individual"};
}

void tst_ReceiptItemViewModel::lines()
{
    QFETCH(QList<Line>, items);
    QFETCH(QStringList, expected);
    for (const Line &item : items)
        QVERIFY(addLine(*m_db, item));
    QSignalSpy updates(m_model.get(), &ReceiptItemViewModel::updateInfo);
    QVERIFY(showOrder(kOrder, updates, 1));
    QCOMPARE(described(), expected);
}

void tst_ReceiptItemViewModel::aLiveRowOfAnIdGoesBeforeADeletedOne_data()
{
    // Rows of nomenclature 7 and recipe 12, in the order they are stored: uuid, value, deleted_at.
    QTest::addColumn<QStringList>("stock");
    QTest::addColumn<QStringList>("recipes");
    QTest::addColumn<QString>("specification");
    QTest::addColumn<QString>("recipe");

    QTest::newRow("the deleted rows stored first")
        << QStringList{"n7-old", "strong_alcohol", "5", "n7-new", "simple", ""}
        << QStringList{"rc12-old", "Старая", "5", "rc12-new", "Новая", ""} << "simple" << "Новая";
    QTest::newRow("the live rows stored first")
        << QStringList{"n7-new", "light_alcohol", "", "n7-old", "simple", "5"}
        << QStringList{"rc12-new", "Новая", "", "rc12-old", "Старая", "5"} << "light_alcohol" << "Новая";
    QTest::newRow("only deleted rows: the line still names them")
        << QStringList{"n7-old", "strong_alcohol", "5"} << QStringList{"rc12-old", "Старая", "5"}
        << "strong_alcohol" << "Старая";
    QTest::newRow("a live row without a specification is still the one taken")
        << QStringList{"n7-old", "strong_alcohol", "5", "n7-new", "", ""}
        << QStringList{"rc12-new", "", "", "rc12-old", "Старая", "5"} << "" << "";
}

void tst_ReceiptItemViewModel::aLiveRowOfAnIdGoesBeforeADeletedOne()
{
    QFETCH(QStringList, stock);
    QFETCH(QStringList, recipes);
    QFETCH(QString, specification);
    QFETCH(QString, recipe);
    const auto nullable = [](const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); };
    for (qsizetype i = 0; i + 2 < stock.size(); i += 3) {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO nomenclature (id, uuid, sale_specification, created_at, "
                                          "updated_at, deleted_at) VALUES (7, ?, ?, 1, 1, ?)"),
                           {stock.at(i), nullable(stock.at(i + 1)), nullable(stock.at(i + 2))}));
    }
    for (qsizetype i = 0; i + 2 < recipes.size(); i += 3) {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO recipe (id, uuid, nomenclature_id, name, created_at, "
                                          "updated_at, deleted_at) VALUES (12, ?, 7, ?, 1, 1, ?)"),
                           {recipes.at(i), nullable(recipes.at(i + 1)), nullable(recipes.at(i + 2))}));
    }
    QVERIFY(addDish(*m_db, {.id = 11, .name = "Настойка", .nomenclature = 7}));
    QVERIFY(addLine(*m_db, {.uuid = "i1", .receipt = kSale, .menu = 11, .recipe = 12, .total = 100, .createdAt = 1}));
    QSignalSpy updates(m_model.get(), &ReceiptItemViewModel::updateInfo);
    QVERIFY(showOrder(kOrder, updates, 1));
    QCOMPARE(m_model->rowCount(), 1);
    QCOMPARE(m_model->index(0).data(Roles::SaleSpecificationRole).toString(), specification);
    QCOMPARE(m_model->index(0).data(Roles::RecipeNameRole).toString(), recipe);
}

// A fixed sum taken from each of two like units: the folded line's card says
// what was taken from the line, both units' sums.
void tst_ReceiptItemViewModel::foldedLineCarriesItsUnitsFixedSums()
{
    for (const QString &uuid : {QStringLiteral("i1"), QStringLiteral("i2")})
        QVERIFY(addLine(*m_db, {.uuid = uuid, .receipt = kSale, .menu = Borscht, .total = 22000,
                                .createdAt = uuid == QLatin1String("i1") ? 1 : 2}));
    QVERIFY(m_db->exec(QStringLiteral("UPDATE receipt_item SET discount_amount = 10000, discount_base_sum = 10000")));
    QSignalSpy updates(m_model.get(), &ReceiptItemViewModel::updateInfo);
    QVERIFY(showOrder(kOrder, updates, 1));
    QCOMPARE(described(), QStringList{"Борщ x2 = 44000"});
    QCOMPARE(m_model->index(0).data(Roles::DiscountBaseSumRole).toInt(), 20000);
}

void tst_ReceiptItemViewModel::lineValues()
{
    // One marked item (a line of its own) and a folded line of two.
    const QString code = QStringLiteral("0104601234567893215'\"<>\x1d" "93abcd");
    QVERIFY(addLine(*m_db, {.uuid = "i1", .receipt = kSecondSale, .menu = Cigarettes, .price = 2000, .total = 1900,
                            .discountReceipt = 100, .inWork = true, .status = "ready",
                            .markcode = QString::fromLatin1(code.toUtf8().toBase64()), .comment = "Без фильтра",
                            .createdAt = 1700000001}));
    QVERIFY(addLine(*m_db, {.uuid = "i2", .receipt = kSale, .menu = Borscht, .recipe = 10, .quantity = 2,
                            .price = 10000, .total = 19000, .discountReceipt = 500, .createdAt = 1700000002}));
    QVERIFY(addLine(*m_db, {.uuid = "i3", .receipt = kSale, .menu = Borscht, .recipe = 10, .quantity = 1,
                            .price = 10000, .total = 9500, .discountReceipt = 250, .createdAt = 1700000003}));
    QVERIFY(addLine(*m_db, {.uuid = "i4", .receipt = kReturn, .menu = Borscht, .recipe = 10, .quantity = 1,
                            .price = 10000, .total = -9500, .returnOf = "i3", .createdAt = 1700000004}));
    // A live modifier line on the marked item, only a removed one on the folded line.
    QVERIFY(QueryFixtures::addModifierLine(*m_db, QStringLiteral("m1"), QStringLiteral("i1")));
    QVERIFY(QueryFixtures::addModifierLine(*m_db, QStringLiteral("m2"), QStringLiteral("i2"), 5));
    QVERIFY(QueryFixtures::addModifierLine(*m_db, QStringLiteral("m3"), QStringLiteral("i3"), 5));
    QVERIFY(m_db->exec(QStringLiteral("UPDATE receipt_item SET id = 77, recipe_price = 500, egais_status = 'sent', "
                                      "oism_status = 'checked' WHERE uuid = 'i1'")));
    QSignalSpy updates(m_model.get(), &ReceiptItemViewModel::updateInfo);
    QVERIFY(showOrder(kOrder, updates, 1));
    QCOMPARE(m_model->rowCount(), 2);

    const QModelIndex marked = m_model->index(0);
    const QList<QPair<int, QVariant>> markedValues{
        {Roles::IdRole, 77},
        {Roles::UuidRole, QStringLiteral("i1")},
        {Roles::MenuIdRole, int(Cigarettes)},
        {Roles::ReceiptUuidRole, kSecondSale},
        {Roles::PriceRole, 2000},
        {Roles::QuantityRole, 1.0},
        {Roles::TotalRole, 1900},
        {Roles::TotalItemsRole, 2000.0},
        {Roles::DiscountReceiptRole, 100},
        {Roles::TotalDiscountReceiptRole, 77},
        {Roles::CommentRole, QStringLiteral("Без фильтра")},
        {Roles::MarkcodeRole, code},
        {Roles::OismStatusRole, QStringLiteral("checked")},
        {Roles::EgaisStatusRole, QStringLiteral("sent")},
        {Roles::InWorkRole, true},
        {Roles::CreatedAtRole, qint64(1700000001)},
        {Roles::DeletedAtRole, qint64(0)},
        {Roles::CountReadyItemsRole, 1},
        {Roles::NameRole, QStringLiteral("Сигареты")},
        {Roles::MeasurementRole, QStringLiteral("шт")},
        {Roles::CountRole, 1.0},
        {Roles::TotalByMenuIdRole, 1.0},
        {Roles::OrderUuidRole, kOrder},
        {Roles::IsModRole, false},
        {Roles::IsHaveModRole, true},
        {Roles::SaleSpecificationRole, QStringLiteral("simple")},
        {Roles::IsIndividualItemRole, true},
        {Roles::IsMarkRole, true},
        {Roles::IsKegRole, false},
        {Roles::IsHorecaRole, false},
        {Roles::StatusRole, QStringLiteral("ready")},
        {Roles::IsStoppedRole, false},
    };
    for (const auto &[role, expected] : markedValues) {
        const QVariant actual = marked.data(role);
        QVERIFY2(ModelRoles::sameAnswer(actual, expected),
                 qPrintable(QStringLiteral("role %1: %2").arg(role).arg(ModelRoles::mismatch(actual, expected))));
    }

    // The folded line: sums over its items; the return counts only in the order's quantity of the dish.
    const QModelIndex folded = m_model->index(1);
    QCOMPARE(folded.data(Roles::QuantityRole), QVariant(3.0));
    QCOMPARE(folded.data(Roles::TotalRole), QVariant(28500));
    QCOMPARE(folded.data(Roles::DiscountReceiptRole), QVariant(750));
    QCOMPARE(folded.data(Roles::TotalByMenuIdRole), QVariant(4.0));
    QCOMPARE(folded.data(Roles::RecipeNameRole), QVariant(QStringLiteral("Большая")));
    QCOMPARE(folded.data(Roles::MinimumPriceRole), QVariant(9000));
    QCOMPARE(folded.data(Roles::LegalEntityIdRole), QVariant(1));
    QCOMPARE(folded.data(Roles::IsIndividualItemRole), QVariant(false));
    QCOMPARE(folded.data(Roles::IsHaveModRole), QVariant(false));
    QCOMPARE(folded.data(Roles::MarkcodeRole), QVariant(QString()));
    const int representingQuantity = folded.data(Roles::UuidRole).toString() == QLatin1String("i2") ? 2 : 1;
    QCOMPARE(folded.data(Roles::TotalItemsRole), QVariant(10000.0 * representingQuantity));

    // Outside the table: nothing.
    QVERIFY(!marked.data(Roles::IdRole - 1).isValid());
    QVERIFY(!marked.data(Roles::StoringRole + 1).isValid());
    // A line read from the database is stored.
    QCOMPARE(marked.data(Roles::StoringRole), QVariant(false));
    QVERIFY(!m_model->data(ModelRoles::rowIndex(2), Roles::IdRole).isValid());
    const QHash<int, QByteArray> names = m_model->roleNames();
    QCOMPARE(names.size(), 60);
    for (int unnamed : {283, 284, 285, 305, 306})
        QVERIFY(!names.contains(unnamed));
    QCOMPARE(names.value(Roles::ReceiptUuidRole), QByteArray("receiptUuidRole"));
    QCOMPARE(names.value(Roles::CompositionRole), QByteArray("composition"));
    QCOMPARE(names.value(Roles::IconNameRole), QByteArray("iconName"));
}

void tst_ReceiptItemViewModel::exportOfOneLine()
{
    QVERIFY(addLine(*m_db, {.uuid = "i1", .receipt = kSale, .menu = Borscht, .price = 10000, .total = 10000,
                            .createdAt = 1}));
    QVERIFY(addLine(*m_db, {.uuid = "i2", .receipt = kSale, .menu = Borscht, .price = 10000, .total = 10000,
                            .createdAt = 2}));
    QVERIFY(addLine(*m_db, {.uuid = "i3", .receipt = kSale, .menu = Beer, .quantity = 0.25, .price = 40000,
                            .total = 10000, .comment = "Светлое", .createdAt = 3}));
    QSignalSpy updates(m_model.get(), &ReceiptItemViewModel::updateInfo);
    QVERIFY(showOrder(kOrder, updates, 1));

    const QJsonObject beer = m_model->toJson(QStringLiteral("i3"));
    QCOMPARE(beer.size(), 52);
    QCOMPARE(beer.value(QStringLiteral("name")).toString(), QStringLiteral("Пиво"));
    QCOMPARE(beer.value(QStringLiteral("quantity")).toDouble(), 0.25);
    QCOMPARE(beer.value(QStringLiteral("totalItems")).toDouble(), 10000.0);
    QCOMPARE(beer.value(QStringLiteral("isBulk")).toBool(), true);
    QCOMPARE(beer.value(QStringLiteral("comment")).toString(), QStringLiteral("Светлое"));
    QCOMPARE(beer.value(QStringLiteral("receiptUuidRole")).toString(), kSale);
    QCOMPARE(beer.value(QStringLiteral("measurement")).toString(), QStringLiteral("л"));
    QCOMPARE(beer.value(QStringLiteral("isHoreca")).toBool(), false);
    // Not exported: the id, the kitchen's pending count, the specification, the stop mark...
    for (const char *key : {"idRole", "totalDiscountReceipt", "countPendingItems", "saleSpecification",
                            "isIndividualItem", "status", "isStopped"})
        QVERIFY2(!beer.contains(QLatin1String(key)), key);
    // ...and each exported key holds what the role of its name answers.
    const QHash<int, QByteArray> names = m_model->roleNames();
    const QModelIndex beerLine = m_model->index(1);
    QCOMPARE(beerLine.data(Roles::UuidRole).toString(), QStringLiteral("i3"));
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        const QString key = QString::fromLatin1(it.value());
        if (beer.contains(key))
            QCOMPARE(beer.value(key), QJsonValue::fromVariant(beerLine.data(it.key())));
    }

    // Of a folded line only the item that represents it answers.
    const bool first = !m_model->toJson(QStringLiteral("i1")).isEmpty();
    const bool second = !m_model->toJson(QStringLiteral("i2")).isEmpty();
    QVERIFY(first != second);
    QCOMPARE(m_model->toJson(first ? QStringLiteral("i1") : QStringLiteral("i2")).value(QStringLiteral("count")),
             QJsonValue(2.0));
    QVERIFY(m_model->toJson(QStringLiteral("i9")).isEmpty());
    QVERIFY(m_model->toJson(QString()).isEmpty());
}

void tst_ReceiptItemViewModel::followsTheCurrentOrder()
{
    QVERIFY(addLine(*m_db, {.uuid = "i1", .receipt = kSale, .menu = Borscht, .total = 100, .createdAt = 1}));
    QVERIFY(addLine(*m_db, {.uuid = "o2-1", .receipt = kOtherSale, .menu = Wine, .total = 40, .createdAt = 1}));
    QSignalSpy updates(m_model.get(), &ReceiptItemViewModel::updateInfo);

    // Switched off, a new current order only marks the list; switching it on reads once.
    m_env->order.set(orderOf(kOrder));
    Q_EMIT m_env->receiptItemModel.modelReset();
    QVERIFY(TestSupport::settlePoolWork());
    QCOMPARE(updates.size(), 0);
    QCOMPARE(m_model->rowCount(), 0);
    QVERIFY(showOrder(kOrder, updates, 1));
    QCOMPARE(described(), QStringList{"Борщ x1 = 100"});

    // The same order with a newer state (a comment, a table): no reload.
    m_env->order.set(orderOf(kOrder, 2));
    QVERIFY(TestSupport::settlePoolWork());
    QCOMPARE(updates.size(), 1);

    // Written items reload.
    QVERIFY(addLine(*m_db, {.uuid = "i2", .receipt = kSale, .menu = Borscht, .total = 100, .createdAt = 2}));
    Q_EMIT m_env->receiptItemModel.modelReset();
    QVERIFY(QTest::qWaitFor([&] { return updates.size() == 2; }, 30000));
    QCOMPARE(described(), QStringList{"Борщ x2 = 200"});

    // Another order.
    m_env->order.set(orderOf(kOtherOrder));
    QVERIFY(QTest::qWaitFor([&] { return updates.size() == 3; }, 30000));
    QCOMPARE(described(), QStringList{"Вино x1 = 40 individual"});

    // No current order: the last lines stay, nothing is announced.
    m_env->order.set(Order());
    QVERIFY(TestSupport::settlePoolWork());
    QCOMPARE(updates.size(), 3);
    QCOMPARE(m_model->rowCount(), 1);
    QCOMPARE(m_model->orderUuid(), QString());
}

void tst_ReceiptItemViewModel::anOrderSwitchShowsNoStaleLines()
{
    QVERIFY(addLine(*m_db, {.uuid = "i1", .receipt = kSale, .menu = Borscht, .total = 100, .createdAt = 1}));
    QVERIFY(addLine(*m_db, {.uuid = "o2-1", .receipt = kOtherSale, .menu = Wine, .total = 40, .createdAt = 1}));
    QVERIFY(addLine(*m_db, {.uuid = "o2-2", .receipt = kOtherSale, .menu = Cider, .total = 50, .createdAt = 2}));
    m_model->setEnabled(true);
    QStringList shownOrders;
    connect(m_model.get(), &ReceiptItemViewModel::updateInfo, this, [&] {
        for (int row = 0; row < m_model->rowCount(); ++row)
            shownOrders << m_model->index(row).data(Roles::OrderUuidRole).toString();
    });

    // The second order is chosen while the first one's lines are read.
    m_env->order.set(orderOf(kOrder));
    m_env->order.set(orderOf(kOtherOrder));
    QVERIFY(QTest::qWaitFor([&] { return m_model->rowCount() == 2; }, 30000));
    QVERIFY(TestSupport::settlePoolWork());
    QCOMPARE(described(), (QStringList{"Вино x1 = 40 individual", "Сидр x1 = 50 individual"}));
    QVERIFY2(!shownOrders.contains(kOrder), qPrintable(shownOrders.join(QLatin1Char(' '))));
}

void tst_ReceiptItemViewModel::failedReloadKeepsTheLines()
{
    QVERIFY(addLine(*m_db, {.uuid = "i1", .receipt = kSale, .menu = Borscht, .total = 100, .createdAt = 1}));
    QSignalSpy updates(m_model.get(), &ReceiptItemViewModel::updateInfo);
    QVERIFY(showOrder(kOrder, updates, 1));

    TestSupport::LogCapture log;
    QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE receipt_item RENAME TO receipt_item_away")));
    Q_EMIT m_env->receiptItemModel.modelReset();
    QVERIFY(QTest::qWaitFor([&] { return !log.lines(Logger::Warning).isEmpty(); }, 30000));
    QVERIFY(TestSupport::settlePoolWork());
    QCOMPARE(updates.size(), 1);
    QCOMPARE(described(), QStringList{"Борщ x1 = 100"});

    // Nothing stays in flight: the next write reads again.
    QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE receipt_item_away RENAME TO receipt_item")));
    QVERIFY(addLine(*m_db, {.uuid = "i2", .receipt = kSale, .menu = Borscht, .total = 100, .createdAt = 2}));
    Q_EMIT m_env->receiptItemModel.modelReset();
    QVERIFY(QTest::qWaitFor([&] { return updates.size() == 2; }, 30000));
    QCOMPARE(described(), QStringList{"Борщ x2 = 200"});
}

QTEST_MAIN(tst_ReceiptItemViewModel)
#include "tst_receiptitemviewmodel.moc"
