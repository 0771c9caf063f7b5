#include "models/DiscountModel.h"
#include "models/DiscountStepModel.h"
#include "models/NomenclatureModel.h"
#include "models/RecipeChangeModel.h"
#include "models/RecipeChangeToModel.h"
#include "models/RecipeModel.h"
#include "models/TableModel.h"
#include "models/UserModel.h"
#include "records/PinDigest.h"
#include "support/ModelRoles.h"
#include "support/ReferenceFixtures.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace ReferenceFixtures;

namespace {

// A digest cheap enough for a table of login cases.
QString pinDigest(const char *pin)
{
    return PinDigest::digest(QString::fromUtf8(pin), 1000);
}

} // namespace

// The users, dining tables, discounts and their steps, modifiers and their
// options, recipes and stock items: their roles and lookups over one set of
// rows, and the PIN login.
class tst_ReferenceLookups : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void roles_data();
    void roles();
    void roleNames_data();
    void roleNames();

    void byPinCode_data();
    void byPinCode();
    void usersAndTablesById();
    void discountLookupsAndInPlaceEdits();
    void stepsOfADiscountInIdOrder();
    void modifierLookupsGoThroughTheirIndexes();
    void recipeLookups();
    void emptyTablesAnswerDefaults();

private:
    QAbstractItemModel *model(const QString &name) const;

    std::unique_ptr<ReferenceDb> m_db;
    UserModel m_users;
    TableModel m_tables;
    DiscountModel m_discounts;
    DiscountStepModel m_steps;
    RecipeChangeModel m_modifiers;
    RecipeChangeToModel m_options;
    RecipeModel m_recipes;
    NomenclatureModel m_stock;
};

void tst_ReferenceLookups::initTestCase()
{
    m_db = std::make_unique<ReferenceDb>();
    QVERIFY(m_db->isValid());
    const QVariant null;

    // Users: 2 is switched off, 3 is soft-deleted and shares 4's code, 5 and 6
    // share one code, 8 shares a code with the switched-off 9, 7 has no PIN.
    auto user = [this](int id, const QVariant &pin, const QVariantMap &more = {}) {
        QVariantMap row{{"id", id}, {"pin", pin}, {"is_active", 1}, {"firstname", QStringLiteral("Имя %1").arg(id)}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            row.insert(it.key(), it.value());
        return m_db->add("user_general", row);
    };
    QVERIFY(user(1, pinDigest("1111"),
                 {{"lastname", "Иванова"}, {"patronymic", "Сергеевна"}, {"role_description", "Кассир"},
                  {"access", "1101"}, {"email", "anna@example.ru"}, {"phone_number", "+79990000001"}}));
    QVERIFY(user(2, pinDigest("2222"), {{"is_active", 0}}));
    QVERIFY(user(3, pinDigest("3333"), {{"deleted_at", 500}}));
    QVERIFY(user(4, pinDigest("3333")));
    QVERIFY(user(5, pinDigest("5555")));
    QVERIFY(user(6, pinDigest("5555")));
    QVERIFY(user(7, null));
    QVERIFY(user(8, pinDigest("7777")));
    QVERIFY(user(9, pinDigest("7777"), {{"is_active", 0}}));
    QVERIFY(user(10, pinDigest("abcD")));

    QVERIFY(m_db->add("table", {{"id", 5}, {"hall_id", 2}, {"name", "Стол у окна"}, {"x", 10.5}, {"y", 20.25},
                                {"width", 100}, {"height", 60.5}, {"shape", "ellipse"}, {"max_guests", 6}}));
    QVERIFY(m_db->add("table", {{"id", 6}, {"deleted_at", 500}}));

    // Discounts out of id order; 22 is soft-deleted and inactive.
    QVERIFY(m_db->add("discount", {{"id", 22}, {"type", "client_bonus"}, {"name", "Бонусы"}, {"is_active", 0},
                                   {"deleted_at", 900}}));
    QVERIFY(m_db->add("discount",
                      {{"id", 21}, {"type", "simple"}, {"name", "Счастливые часы"}, {"percent", 1500}, {"sum", 30000},
                       {"description", "С 15 до 17"}, {"entity", "receipt"}, {"entity_io_type", "in"},
                       {"calc_type", "percent"}, {"for", "all"}, {"is_active", 1}, {"is_default", 1}, {"is_steps", 1},
                       {"created_at", 100}, {"updated_at", 200}}));
    // Steps of discount 21 with ids 7, 3, 5 and steps 1, 2, 3; 9 is soft-deleted.
    QVERIFY(m_db->add("discount_step", {{"id", 7}, {"discount_id", 21}, {"step", 1}, {"percent", 500},
                                        {"up_amount", 100000}, {"created_at", 11}, {"updated_at", 12}}));
    QVERIFY(m_db->add("discount_step", {{"id", 3}, {"discount_id", 21}, {"step", 2}}));
    QVERIFY(m_db->add("discount_step", {{"id", 5}, {"discount_id", 21}, {"step", 3}}));
    QVERIFY(m_db->add("discount_step", {{"id", 9}, {"discount_id", 22}, {"step", 1}, {"deleted_at", 900}}));

    // Modifiers 31 and 33 share a uuid; 32 is soft-deleted.
    QVERIFY(m_db->add("recipe_change", {{"id", 33}, {"uuid", "rc-shared"}, {"name", "Без лука"}, {"type", "change"}}));
    QVERIFY(m_db->add("recipe_change", {{"id", 31}, {"uuid", "rc-shared"}, {"name", "Сироп"}, {"type", "add"},
                                        {"created_at", 41}, {"updated_at", 42}}));
    QVERIFY(m_db->add("recipe_change", {{"id", 32}, {"uuid", "rc-32"}, {"name", "Старый"}, {"deleted_at", 900}}));
    QVERIFY(m_db->add("recipe_change_to", {{"id", 52}, {"recipe_change_id", 31}, {"price", 4000}, {"deleted_at", 900}}));
    QVERIFY(m_db->add("recipe_change_to",
                      {{"id", 51}, {"recipe_change_id", 31}, {"nomenclature_id", 61}, {"nomenclature_recipe_id", 71},
                       {"price", 2500}, {"step_quantity", 0.5}, {"created_at", 43}, {"updated_at", 44}}));

    QVERIFY(m_db->add("recipe", {{"id", 72}, {"uuid", "r-72"}, {"deleted_at", 900}}));
    QVERIFY(m_db->add("recipe", {{"id", 71}, {"uuid", "r-71"}, {"nomenclature_id", 61}, {"is_default", 1},
                                 {"name", "Капучино 0,3"}, {"price", 19000}, {"quantity", 0.3}, {"active_from", 8.5},
                                 {"active_to", 22.0}, {"created_at", 45}, {"updated_at", 46}, {"quantity_in", 1.5},
                                 {"min_quantity_in", 0.25}, {"step_quantity_in", 0.05},
                                 {"process_description", "Взбить молоко"}, {"recipe_size_id", 3}}));

    QVERIFY(m_db->add("nomenclature", {{"id", 61}, {"uuid", "n-61"}, {"name", "Молоко"}, {"category_id", 4},
                                       {"type", "goods"}, {"description", "3,2 %"}, {"created_at", 47}}));
    QVERIFY(m_db->add("nomenclature", {{"id", 60}, {"uuid", "n-60"}, {"deleted_at", 900}}));

    for (EntityModel *m : std::initializer_list<EntityModel *>{&m_users, &m_tables, &m_discounts, &m_steps,
                                                               &m_modifiers, &m_options, &m_recipes, &m_stock})
        QVERIFY(finishedCleanly(m->update()));
}

QAbstractItemModel *tst_ReferenceLookups::model(const QString &name) const
{
    const QHash<QString, const QAbstractItemModel *> models{
        {"UserModel", &m_users},           {"TableModel", &m_tables},
        {"DiscountModel", &m_discounts},   {"DiscountStepModel", &m_steps},
        {"RecipeChangeModel", &m_modifiers}, {"RecipeChangeToModel", &m_options},
        {"RecipeModel", &m_recipes},       {"NomenclatureModel", &m_stock},
    };
    return const_cast<QAbstractItemModel *>(models.value(name));
}

void tst_ReferenceLookups::roles_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("expected");

    const QVariant none;
    auto add = [](const char *model, int row, int role, const QVariant &expected) {
        QTest::addRow("%s row %d role %d", model, row, role) << model << row << role << expected;
    };
    // Users come in stored order: row 0 is user 1. No role offers the PIN.
    add("UserModel", 0, 257, 1);
    add("UserModel", 0, 258, QStringLiteral("Имя 1"));
    add("UserModel", 0, 259, QStringLiteral("Иванова"));
    add("UserModel", 0, 260, QStringLiteral("Сергеевна"));
    add("UserModel", 0, 261, QStringLiteral("Кассир"));
    add("UserModel", 0, 262, QStringLiteral("1101"));
    add("UserModel", 0, 263, QStringLiteral("anna@example.ru"));
    add("UserModel", 0, 264, QStringLiteral("+79990000001"));
    add("UserModel", 0, 265, none);
    add("UserModel", 0, 256, none);
    add("UserModel", -1, 257, none);
    add("UserModel", 10, 257, none);

    // The soft-deleted table is not loaded.
    add("TableModel", 0, 257, 5);
    add("TableModel", 0, 258, 2);
    add("TableModel", 0, 259, QStringLiteral("Стол у окна"));
    add("TableModel", 0, 260, 10.5);
    add("TableModel", 0, 261, 20.25);
    add("TableModel", 0, 262, 100.0);
    add("TableModel", 0, 263, 60.5);
    add("TableModel", 0, 264, QStringLiteral("ellipse"));
    add("TableModel", 0, 265, 6);
    add("TableModel", 0, 266, none);
    add("TableModel", 1, 257, none);

    // Lowest id first; the entity, flag and time roles answer nothing.
    add("DiscountModel", 0, 257, 21);
    add("DiscountModel", 0, 258, QStringLiteral("simple"));
    add("DiscountModel", 0, 259, QStringLiteral("Счастливые часы"));
    add("DiscountModel", 0, 260, 1500);
    add("DiscountModel", 0, 261, 30000);
    add("DiscountModel", 0, 262, QStringLiteral("С 15 до 17"));
    for (int role = 263; role <= 264; ++role)
        add("DiscountModel", 0, role, none);
    add("DiscountModel", 0, 265, QStringLiteral("percent"));
    add("DiscountModel", 0, 266, QStringLiteral("all"));
    for (int role = 267; role <= 271; ++role)
        add("DiscountModel", 0, role, none);
    add("DiscountModel", 0, 272, qlonglong(0));
    add("DiscountModel", 1, 272, qlonglong(900));
    add("DiscountModel", 0, 273, none);
    add("DiscountModel", 2, 257, none);

    add("DiscountStepModel", 2, 257, 7);
    add("DiscountStepModel", 2, 258, 21);
    add("DiscountStepModel", 2, 259, 1);
    add("DiscountStepModel", 2, 260, 500);
    add("DiscountStepModel", 2, 261, 100000);
    add("DiscountStepModel", 2, 262, qlonglong(11));
    add("DiscountStepModel", 2, 263, qlonglong(12));
    add("DiscountStepModel", 2, 264, none);
    add("DiscountStepModel", 4, 257, none);

    // A modifier has no price; an option has no modifier uuid.
    add("RecipeChangeModel", 0, 257, 31);
    add("RecipeChangeModel", 0, 258, QStringLiteral("rc-shared"));
    add("RecipeChangeModel", 0, 259, none);
    add("RecipeChangeModel", 0, 260, QStringLiteral("Сироп"));
    add("RecipeChangeModel", 0, 261, qlonglong(41));
    add("RecipeChangeModel", 0, 262, qlonglong(42));
    add("RecipeChangeModel", 0, 263, none);
    add("RecipeChangeModel", 1, 259, none);
    add("RecipeChangeToModel", 0, 257, 51);
    add("RecipeChangeToModel", 0, 258, 2500);
    add("RecipeChangeToModel", 0, 259, none);
    add("RecipeChangeToModel", 0, 260, 61);
    add("RecipeChangeToModel", 0, 261, 71);
    add("RecipeChangeToModel", 0, 262, qlonglong(43));
    add("RecipeChangeToModel", 0, 263, qlonglong(44));
    add("RecipeChangeToModel", 0, 264, none);
    add("RecipeChangeToModel", 1, 259, none);

    add("RecipeModel", 0, 257, 71);
    add("RecipeModel", 0, 258, QStringLiteral("r-71"));
    add("RecipeModel", 0, 259, 61);
    add("RecipeModel", 0, 260, true);
    add("RecipeModel", 0, 261, QStringLiteral("Капучино 0,3"));
    add("RecipeModel", 0, 262, 19000);
    add("RecipeModel", 0, 263, 0.3);
    add("RecipeModel", 0, 264, 8.5);
    add("RecipeModel", 0, 265, 22.0);
    add("RecipeModel", 0, 266, qlonglong(45));
    add("RecipeModel", 0, 267, qlonglong(46));
    add("RecipeModel", 0, 268, qlonglong(0));
    // The quantity role answers the quantity, not the minimum beside it.
    add("RecipeModel", 0, 269, 1.5);
    add("RecipeModel", 0, 270, 0.25);
    add("RecipeModel", 0, 271, 0.05);
    add("RecipeModel", 0, 272, QStringLiteral("Взбить молоко"));
    add("RecipeModel", 0, 273, none);
    add("RecipeModel", 1, 268, qlonglong(900));

    add("NomenclatureModel", 1, 257, 61);
    add("NomenclatureModel", 1, 258, QStringLiteral("n-61"));
    add("NomenclatureModel", 1, 259, QStringLiteral("Молоко"));
    add("NomenclatureModel", 1, 260, 4);
    add("NomenclatureModel", 1, 261, QStringLiteral("goods"));
    add("NomenclatureModel", 1, 262, QStringLiteral("3,2 %"));
    add("NomenclatureModel", 1, 263, qlonglong(47));
    add("NomenclatureModel", 1, 264, qlonglong(0));
    add("NomenclatureModel", 0, 264, qlonglong(900));
    add("NomenclatureModel", 1, 265, none);
    add("NomenclatureModel", 2, 257, none);
}

void tst_ReferenceLookups::roles()
{
    QFETCH(QString, model);
    QFETCH(int, row);
    QFETCH(int, role);
    QFETCH(QVariant, expected);

    const QVariant actual = this->model(model)->data(ModelRoles::rowIndex(row), role);
    QVERIFY2(ModelRoles::sameAnswer(actual, expected), qPrintable(ModelRoles::mismatch(actual, expected)));
}

void tst_ReferenceLookups::roleNames_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("UserModel") << "UserModel"
                               << QStringList{"257 idRole",     "258 firstnameRole", "259 lastnameRole",
                                              "260 usernameRole", "261 rolenameRole", "262 accessRole",
                                              "263 emailRole",  "264 phoneRole"};
    QTest::newRow("TableModel") << "TableModel"
                                << QStringList{"257 idRole",    "258 idHallRole", "259 nameRole",
                                               "260 xRole",     "261 yRole",      "262 widthRole",
                                               "263 heightRole", "264 shapeRole",  "265 maxGuestRole"};
    QTest::newRow("DiscountModel") << "DiscountModel"
                                   << QStringList{"257 idRole",           "258 typeRole",          "259 nameRole",
                                                  "260 percentRole",      "261 sumRole",           "262 descriptionRole",
                                                  "263 entityRole",       "264 entityIoTypeRole",  "265 calcTypeRole",
                                                  "266 forEntityRole",    "267 isActive",          "268 isDefaultRole",
                                                  "269 isStepsRole",      "270 createdAtRole",     "271 updatedAtRole",
                                                  "272 deletedAtRole"};
    QTest::newRow("DiscountStepModel") << "DiscountStepModel"
                                       << QStringList{"257 idRole",      "258 discountIdRole", "259 stepRole",
                                                      "260 percentRole", "261 upAmountRole",   "262 createdAtRole",
                                                      "263 updatedAtRole"};
    QTest::newRow("RecipeChangeModel") << "RecipeChangeModel"
                                       << QStringList{"257 idRole",   "258 uuidRole",      "259 priceRole",
                                                      "260 nameRole", "261 createdAtRole", "262 updatedAtRole"};
    QTest::newRow("RecipeChangeToModel")
        << "RecipeChangeToModel"
        << QStringList{"257 idRole",
                       "258 priceRole",
                       "259 recipeChangeUuidRole",
                       "260 nomenclatureIdRole",
                       "261 nomenclatureRecipeIdRole",
                       "262 createdAtRole",
                       "263 updatedAtRole"};
    QTest::newRow("RecipeModel") << "RecipeModel"
                                 << QStringList{"257 idRole",           "258 uuidRole",          "259 nomenclatureIdRole",
                                                "260 isDefaultRole",    "261 nameRole",          "262 priceRole",
                                                "263 quantityRole",     "264 activeFromRole",    "265 activeToRole",
                                                "266 createdAtRole",    "267 updatedAtRole",     "268 deletedAtRole",
                                                "269 quantityInRole",   "270 minQuantityInRole", "271 stepQuantityInRole",
                                                "272 processDescriptionRole"};
    QTest::newRow("NomenclatureModel") << "NomenclatureModel"
                                       << QStringList{"257 idRole",         "258 uuidRole",        "259 nameRole",
                                                      "260 categoryIdRole", "261 typeRole",        "262 descriptionRole",
                                                      "263 createdAtRole",  "264 deleteAtRole"};
}

void tst_ReferenceLookups::roleNames()
{
    QFETCH(QString, model);
    QFETCH(QStringList, names);
    QCOMPARE(ModelRoles::names(this->model(model)), names);
}

void tst_ReferenceLookups::byPinCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("user");
    QTest::addColumn<bool>("sharedCodeLogged");

    QTest::newRow("one live active user") << "1111" << 1 << false;
    QTest::newRow("one digit off") << "1112" << 0 << false;
    QTest::newRow("shorter") << "111" << 0 << false;
    QTest::newRow("longer") << "11111" << 0 << false;
    QTest::newRow("empty") << "" << 0 << false;
    QTest::newRow("letter case differs") << "abcd" << 0 << false;
    QTest::newRow("letter case matches") << "abcD" << 10 << false;
    QTest::newRow("switched-off user") << "2222" << 0 << false;
    // A soft-deleted user takes no part, so the code is not shared.
    QTest::newRow("soft-deleted twin") << "3333" << 4 << false;
    QTest::newRow("two live users") << "5555" << 0 << true;
    // Switching one of two users off does not make the code theirs alone.
    QTest::newRow("live and switched-off user") << "7777" << 0 << true;
}

void tst_ReferenceLookups::byPinCode()
{
    QFETCH(QString, code);
    QFETCH(int, user);
    QFETCH(bool, sharedCodeLogged);

    LogCapture log;
    const User found = m_users.byPinCode(code);
    QCOMPARE(found.id, user);
    QCOMPARE(found.isValid(), user != 0);
    if (user != 0)
        QCOMPARE(found.firstname, QStringLiteral("Имя %1").arg(user));

    const QList<LogCapture::Line> warnings = LogCapture::atLevel(Logger::Warning);
    QCOMPARE(warnings.size(), sharedCodeLogged ? 1 : 0);
    for (const LogCapture::Line &line : warnings) {
        // The line names the users, never the code.
        QVERIFY2(!line.text.contains(code), qPrintable(line.text));
        QVERIFY2(line.text.contains(code == "5555" ? QStringLiteral("5, 6") : QStringLiteral("8, 9")),
                 qPrintable(line.text));
    }
}

void tst_ReferenceLookups::usersAndTablesById()
{
    // Soft-deleted and switched-off users are found by id, a user without a PIN too.
    QCOMPARE(m_users.byId(3).id, 3);
    QCOMPARE(m_users.byId(2).id, 2);
    QCOMPARE(m_users.byId(7).id, 7);
    QCOMPARE(m_users.byId(1).email, QStringLiteral("anna@example.ru"));
    QVERIFY(!m_users.byId(42).isValid());
    QVERIFY(!m_users.byId(0).isValid());

    QCOMPARE(m_tables.rowCount(), 1);
    QCOMPARE(m_tables.byId(5).max_guests, 6);
    QCOMPARE(m_tables.byId(5).shape, QStringLiteral("ellipse"));
    QVERIFY(!m_tables.byId(6).isValid());
}

void tst_ReferenceLookups::discountLookupsAndInPlaceEdits()
{
    DiscountModel discounts;
    QVERIFY(finishedCleanly(discounts.update()));
    QCOMPARE(discounts.rowCount(), 2);
    // Soft-deleted and inactive discounts are found.
    QCOMPARE(discounts.byId(22).deleted_at, qint64(900));
    QCOMPARE(discounts.byId(21).for_, QStringLiteral("all"));
    QVERIFY(discounts.byId(21).is_steps);
    QCOMPARE(discounts.indexOf(22), 1);
    QCOMPARE(discounts.indexOf(23), -1);
    QVERIFY(!discounts.byId(23).isValid());
    QCOMPARE(discounts.at(0).id, 21);
    QVERIFY(!discounts.at(-1).isValid());
    QVERIFY(!discounts.at(2).isValid());

    // The in-place edits tell no view; rowCount follows at once.
    QSignalSpy resets(&discounts, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&discounts, &QAbstractItemModel::rowsInserted);
    Discount added;
    added.id = 99;
    added.name = QStringLiteral("Ручная");
    discounts.clearModel();
    QCOMPARE(discounts.rowCount(), 0);
    QVERIFY(!discounts.byId(21).isValid());
    discounts.insertToModel(&added);
    added.name = QStringLiteral("changed after the call");
    QCOMPARE(discounts.rowCount(), 1);
    QCOMPARE(discounts.at(0).name, QStringLiteral("Ручная"));
    QCOMPARE(discounts.indexOf(99), 0);
    QCOMPARE(resets.size(), 0);
    QCOMPARE(inserts.size(), 0);

    // The next reload discards them.
    QVERIFY(finishedCleanly(discounts.update()));
    QCOMPARE(discounts.rowCount(), 2);
    QCOMPARE(discounts.indexOf(99), -1);
}

void tst_ReferenceLookups::stepsOfADiscountInIdOrder()
{
    QList<int> ids;
    QList<int> steps;
    for (const DiscountStep &step : m_steps.byDiscountId(21)) {
        ids << step.id;
        steps << step.step;
    }
    QCOMPARE(ids, QList<int>({3, 5, 7}));
    QCOMPARE(steps, QList<int>({2, 3, 1}));
    // A soft-deleted step is still loaded.
    QCOMPARE(m_steps.byDiscountId(22).size(), 1);
    QVERIFY(m_steps.byDiscountId(23).isEmpty());

    QCOMPARE(m_steps.byId(7).up_amount, 100000);
    QCOMPARE(m_steps.indexOf(7), 2);
    QCOMPARE(m_steps.indexOf(8), -1);
    QVERIFY(!m_steps.byId(8).isValid());
    QVERIFY(!m_steps.at(4).isValid());
}

void tst_ReferenceLookups::modifierLookupsGoThroughTheirIndexes()
{
    // The later of two rows with one uuid wins; both stay in the rows.
    QCOMPARE(m_modifiers.rowCount(), 3);
    QCOMPARE(m_modifiers.byUuid(QStringLiteral("rc-shared")).id, 33);
    QCOMPARE(m_modifiers.at(0).uuid, QStringLiteral("rc-shared"));
    QVERIFY(!m_modifiers.byUuid(QStringLiteral("RC-SHARED")).isValid());
    QVERIFY(!m_modifiers.byUuid(QString()).isValid());
    // Soft-deleted modifiers and options are found.
    QCOMPARE(m_modifiers.byUuid(QStringLiteral("rc-32")).name, QStringLiteral("Старый"));
    QCOMPARE(m_modifiers.byId(32).deleted_at, qint64(900));
    QCOMPARE(m_modifiers.byId(33).type, QStringLiteral("change"));
    QCOMPARE(m_modifiers.indexOf(33), 2);
    QCOMPARE(m_modifiers.indexOf(34), -1);
    QVERIFY(!m_modifiers.byId(34).isValid());
    QVERIFY(!m_modifiers.at(-1).isValid());
    QVERIFY(!m_modifiers.at(3).isValid());

    // From a modifier line's option to the option's modifier, as the recalculation goes.
    const RecipeChangeTo option = m_options.byId(51);
    QCOMPARE(option.price, 2500);
    QCOMPARE(option.step_quantity, 0.5);
    QCOMPARE(m_modifiers.byId(option.recipe_change_id).name, QStringLiteral("Сироп"));
    QCOMPARE(m_options.byId(52).deleted_at, qint64(900));
    QCOMPARE(m_options.indexOf(52), 1);
    QCOMPARE(m_options.indexOf(53), -1);
    QVERIFY(!m_options.byId(53).isValid());
    QVERIFY(!m_options.at(2).isValid());
}

void tst_ReferenceLookups::recipeLookups()
{
    const Recipe recipe = m_recipes.byId(71);
    QCOMPARE(recipe.recipe_size_id, 3);
    QCOMPARE(recipe.quantity_in, 1.5);
    QCOMPARE(m_recipes.byId(72).deleted_at, qint64(900));
    QCOMPARE(m_recipes.indexOf(72), 1);
    QCOMPARE(m_recipes.indexOf(73), -1);
    QVERIFY(!m_recipes.byId(73).isValid());

    // Stock items are loaded whole, the fields no role serves too.
    QCOMPARE(m_stock.rowCount(), 2);
    QCOMPARE(m_stock.at(1).name, QStringLiteral("Молоко"));
    QVERIFY(!m_stock.at(2).isValid());
}

void tst_ReferenceLookups::emptyTablesAnswerDefaults()
{
    // A model never reloaded, and one reloaded from an empty table, hold no row.
    RecipeChangeModel modifiers;
    RecipeChangeToModel options;
    DiscountStepModel steps;
    QVERIFY(!modifiers.byId(31).isValid());
    QVERIFY(!modifiers.byUuid(QStringLiteral("rc-shared")).isValid());
    QVERIFY(!options.byId(51).isValid());

    QVERIFY(m_db->exec(QStringLiteral("CREATE TEMP TABLE kept AS SELECT * FROM discount_step")));
    QVERIFY(m_db->exec(QStringLiteral("DELETE FROM discount_step")));
    QVERIFY(finishedCleanly(steps.update()));
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO discount_step SELECT * FROM kept")));
    QVERIFY(m_db->exec(QStringLiteral("DROP TABLE kept")));
    QCOMPARE(steps.rowCount(), 0);
    QVERIFY(steps.byDiscountId(21).isEmpty());
    QCOMPARE(steps.indexOf(7), -1);
    QVERIFY(!steps.at(0).isValid());
}

QTEST_MAIN(tst_ReferenceLookups)
#include "tst_referencelookups.moc"
