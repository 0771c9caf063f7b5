#include "models/BarcodeModel.h"
#include "models/DepartmentModel.h"
#include "models/FinanceCategoryModel.h"
#include "models/HallModel.h"
#include "models/LegalEntityModel.h"
#include "models/OrderStatusModel.h"
#include "models/PaymentTypeModel.h"
#include "models/UserModel.h"
#include "records/PinDigest.h"
#include "support/ModelRoles.h"
#include "support/ReferenceFixtures.h"

#include <QMutex>
#include <QScopeGuard>
#include <QTest>

#include <memory>

using namespace ReferenceFixtures;

// The point's reference models (legal entities, order statuses, barcodes,
// departments, finance categories, halls, payment types, users): their role
// tables and their lookups over one set of rows.
class tst_PointModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void roles_data();
    void roles();
    void roleNames_data();
    void roleNames();

    void legalEntityLookups();
    void orderStatusByName_data();
    void orderStatusByName();
    void orderStatusFirstActiveAndNoPurge();
    void barcodeByCode_data();
    void barcodeByCode();
    void departmentLookups();
    void financeCategoryLookups();
    void hallLookups();
    void paymentTypeListIsACopy();
    void usersAreReadWhateverTheirPin();

private:
    QAbstractItemModel *model(const QString &name) const;

    std::unique_ptr<ReferenceDb> m_db;
    LegalEntityModel m_legalEntities;
    OrderStatusModel m_statuses;
    BarcodeModel m_barcodes;
    DepartmentModel m_departments;
    FinanceCategoryModel m_categories;
    HallModel m_halls;
    PaymentTypeModel m_paymentTypes;
};

void tst_PointModels::initTestCase()
{
    m_db = std::make_unique<ReferenceDb>();
    QVERIFY(m_db->isValid());
    const QVariant null;

    QVERIFY(m_db->add("legal_entity", {{"id", 9}, {"uuid", "le-9a"}, {"name", "ИП Петров"}}));
    QVERIFY(m_db->add("legal_entity",
                      {{"id", 7}, {"uuid", "le-7"}, {"parent_id", 3}, {"type", "ooo"}, {"taxation", "osn"},
                       {"name", "ООО «Ромашка»"}, {"reverse_name", "Ромашка"}, {"inn", "7701234567"},
                       {"kpp", "770101001"}, {"legal_address", "Москва, ул. Ленина, 1"},
                       {"post_address", "Москва, а/я 5"}, {"created_at", 5000000001LL},
                       {"updated_at", 1700000002}, {"deleted_at", null}}));
    QVERIFY(m_db->add("legal_entity", {{"id", 8}, {"uuid", "le-8"}, {"deleted_at", 500}}));
    QVERIFY(m_db->add("legal_entity", {{"id", 9}, {"uuid", "le-9b"}, {"name", "ИП Петров (дубль)"}}));

    QVERIFY(m_db->add("order_status", {{"id", 3}, {"name", "paid"}, {"title", "Оплачен"}, {"color", "#0000ff"}}));
    QVERIFY(m_db->add("order_status",
                      {{"id", 1}, {"name", "created"}, {"title", "Создан"}, {"color", "#00ff00"}, {"is_active", 1}}));
    QVERIFY(m_db->add("order_status", {{"id", 2}, {"name", "cooking"}, {"title", "Готовится"}, {"is_active", 0}}));

    QVERIFY(m_db->add("barcode", {{"id", 1}, {"menu_id", 10}, {"barcode", "4601234567893"}}));
    QVERIFY(m_db->add("barcode", {{"id", 2}, {"menu_id", 11}, {"barcode", "4601234567893"}}));
    QVERIFY(m_db->add("barcode", {{"id", 3}, {"menu_id", 12}, {"barcode", "ABC"}, {"deleted_at", 500}}));

    QVERIFY(m_db->add("department", {{"id", 1}, {"name", "Кухня"}, {"created_at", 10}}));
    QVERIFY(m_db->add("department", {{"id", 2}, {"name", "Бар"}, {"deleted_at", 700}}));

    QVERIFY(m_db->add("finance_category",
                      {{"id", 1}, {"name", "Инкассация"}, {"is_active", 1}, {"allow_replenishment", 1},
                       {"allow_expense", 0}, {"allow_transfer", 1}, {"allow_in_terminal", 1}, {"created_at", 100}}));
    QVERIFY(m_db->add("finance_category",
                      {{"id", 2}, {"parent_id", 1}, {"name", "Размен"}, {"is_active", 0}, {"allow_in_terminal", 1}}));

    QVERIFY(m_db->add("hall", {{"id", 1}, {"name", "Основной"}, {"created_at", 300}}));
    QVERIFY(m_db->add("hall", {{"id", 2}, {"name", "Веранда"}, {"created_at", 100}}));

    QVERIFY(m_db->add("payment_type", {{"id", 1}, {"type", "cash"}, {"name", "Наличные"}, {"is_fiscal", 1},
                                       {"is_active", 1}, {"icon", "cash"}, {"image", "cash.png"}, {"created_at", 100}}));
    QVERIFY(m_db->add("payment_type", {{"id", 2}, {"type", "cashless"}, {"name", "Карта"}, {"is_fiscal", 0},
                                       {"is_active", 1}, {"icon", "card"}, {"created_at", 200}}));

    for (EntityModel *m : std::initializer_list<EntityModel *>{&m_legalEntities, &m_statuses, &m_barcodes,
                                                               &m_departments, &m_categories, &m_halls,
                                                               &m_paymentTypes})
        QVERIFY(finishedCleanly(m->update()));
}

QAbstractItemModel *tst_PointModels::model(const QString &name) const
{
    const QHash<QString, const QAbstractItemModel *> models{
        {"LegalEntityModel", &m_legalEntities}, {"OrderStatusModel", &m_statuses},
        {"BarcodeModel", &m_barcodes},          {"DepartmentModel", &m_departments},
        {"FinanceCategoryModel", &m_categories}, {"HallModel", &m_halls},
        {"PaymentTypeModel", &m_paymentTypes},
    };
    return const_cast<QAbstractItemModel *>(models.value(name));
}

void tst_PointModels::roles_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("expected");

    const QVariant none;
    auto add = [](const char *model, int row, int role, const QVariant &expected) {
        QTest::addRow("%s row %d role %d", model, row, role) << model << row << role << expected;
    };
    // Row 0 is the legal entity with the lowest id, 7.
    add("LegalEntityModel", 0, 257, 7);
    add("LegalEntityModel", 0, 258, QStringLiteral("le-7"));
    add("LegalEntityModel", 0, 259, 3);
    add("LegalEntityModel", 0, 260, none);
    add("LegalEntityModel", 0, 261, QStringLiteral("osn"));
    add("LegalEntityModel", 0, 262, QStringLiteral("Ромашка"));
    add("LegalEntityModel", 0, 263, QStringLiteral("ООО «Ромашка»"));
    add("LegalEntityModel", 0, 264, QStringLiteral("7701234567"));
    add("LegalEntityModel", 0, 265, QStringLiteral("770101001"));
    add("LegalEntityModel", 0, 266, QStringLiteral("Москва, ул. Ленина, 1"));
    add("LegalEntityModel", 0, 267, QStringLiteral("Москва, а/я 5"));
    add("LegalEntityModel", 0, 268, qlonglong(5000000001LL));
    add("LegalEntityModel", 0, 269, qlonglong(1700000002));
    add("LegalEntityModel", 0, 270, qlonglong(0));
    add("LegalEntityModel", 0, 256, none);
    add("LegalEntityModel", 0, 271, none);
    add("LegalEntityModel", -1, 257, none);
    add("LegalEntityModel", 3, 257, none);

    add("OrderStatusModel", 0, 257, QStringLiteral("created"));
    add("OrderStatusModel", 0, 258, QStringLiteral("Создан"));
    add("OrderStatusModel", 0, 259, QStringLiteral("#00ff00"));
    add("OrderStatusModel", 0, 260, true);
    add("OrderStatusModel", 1, 257, QStringLiteral("paid"));
    add("OrderStatusModel", 0, 261, none);

    // Soft-deleted barcodes are listed, in stored order.
    add("BarcodeModel", 2, 257, 3);
    add("BarcodeModel", 2, 258, 12);
    add("BarcodeModel", 2, 259, QStringLiteral("ABC"));
    add("BarcodeModel", 2, 260, qlonglong(0));
    add("BarcodeModel", 2, 262, qlonglong(500));
    add("BarcodeModel", 2, 263, none);

    add("DepartmentModel", 0, 259, qlonglong(10));
    add("DepartmentModel", 1, 257, 2);
    add("DepartmentModel", 1, 258, QStringLiteral("Бар"));
    add("DepartmentModel", 1, 261, qlonglong(700));
    add("DepartmentModel", 1, 262, none);
    add("DepartmentModel", 2, 257, none);
    add("DepartmentModel", -1, 257, none);

    add("FinanceCategoryModel", 0, 257, 1);
    add("FinanceCategoryModel", 0, 258, 0);
    add("FinanceCategoryModel", 0, 259, QStringLiteral("Инкассация"));
    add("FinanceCategoryModel", 0, 260, true);
    add("FinanceCategoryModel", 0, 261, true);
    add("FinanceCategoryModel", 0, 262, false);
    add("FinanceCategoryModel", 0, 263, true);
    add("FinanceCategoryModel", 0, 264, qlonglong(100));
    add("FinanceCategoryModel", 0, 266, qlonglong(0));
    add("FinanceCategoryModel", 0, 267, none);
    add("FinanceCategoryModel", 1, 258, 1);
    add("FinanceCategoryModel", 1, 260, false);
    add("FinanceCategoryModel", 2, 257, none);

    // Oldest hall first.
    add("HallModel", 0, 257, 2);
    add("HallModel", 0, 258, QStringLiteral("Веранда"));
    add("HallModel", 0, 259, none);

    add("PaymentTypeModel", 0, 257, 1);
    add("PaymentTypeModel", 0, 258, QStringLiteral("cash"));
    add("PaymentTypeModel", 0, 259, QStringLiteral("Наличные"));
    add("PaymentTypeModel", 0, 260, true);
    add("PaymentTypeModel", 0, 261, QStringLiteral("cash"));
    add("PaymentTypeModel", 0, 262, QStringLiteral("cash.png"));
    add("PaymentTypeModel", 1, 260, false);
    add("PaymentTypeModel", 1, 262, QString());
    add("PaymentTypeModel", 0, 263, none);
    add("PaymentTypeModel", 2, 257, none);
}

void tst_PointModels::roles()
{
    QFETCH(QString, model);
    QFETCH(int, row);
    QFETCH(int, role);
    QFETCH(QVariant, expected);

    const QVariant actual = this->model(model)->data(ModelRoles::rowIndex(row), role);
    QVERIFY2(ModelRoles::sameAnswer(actual, expected), qPrintable(ModelRoles::mismatch(actual, expected)));
}

void tst_PointModels::roleNames_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("LegalEntityModel")
        << "LegalEntityModel"
        << QStringList{"257 idRole",         "258 uuidRole",        "259 parentIdRole",   "261 taxationRole",
                       "262 reverseNameRole", "263 nameRole",        "264 innRole",        "265 kppRole",
                       "266 legalAdressRole", "267 postAdressRole",  "268 createdAtRole",  "269 updatedAtRole",
                       "270 deletedAtRole"};
    QTest::newRow("OrderStatusModel") << "OrderStatusModel"
                                      << QStringList{"257 nameRole", "258 textRole", "259 colorRole", "260 activeRole"};
    QTest::newRow("BarcodeModel") << "BarcodeModel"
                                  << QStringList{"257 idRole",        "258 menuIdRole",    "259 barcodeRole",
                                                 "260 createdAtRole", "261 updatedAtRole", "262 deletedAtRole"};
    QTest::newRow("DepartmentModel") << "DepartmentModel"
                                     << QStringList{"257 idRole", "258 nameRole", "259 createdAtRole",
                                                    "260 updatedAtRole", "261 deletedAtRole"};
    QTest::newRow("FinanceCategoryModel")
        << "FinanceCategoryModel"
        << QStringList{"257 idRole",           "258 parentIdRole",           "259 nameRole",
                       "260 isActiveRole",     "261 allowReplenishmentRole", "262 allowExpenseRole",
                       "263 allowTransferRole", "264 createdAtRole",         "265 updatedAtRole",
                       "266 deletedAtRole"};
    QTest::newRow("HallModel") << "HallModel" << QStringList{"257 idRole", "258 textRole"};
    QTest::newRow("PaymentTypeModel") << "PaymentTypeModel"
                                      << QStringList{"257 idRole",       "258 typeRole", "259 nameRole",
                                                     "260 isFiscalRole", "261 iconRole", "262 imageRole"};
}

void tst_PointModels::roleNames()
{
    QFETCH(QString, model);
    QFETCH(QStringList, names);
    QCOMPARE(ModelRoles::names(this->model(model)), names);
}

void tst_PointModels::legalEntityLookups()
{
    // Ascending id; the two rows of id 9 follow 7, and the soft-deleted 8 is not listed.
    QCOMPARE(m_legalEntities.rowCount(), 3);
    QCOMPARE(m_legalEntities.at(0).id, 7);
    QCOMPARE(m_legalEntities.at(0).type, QStringLiteral("ooo"));
    QVERIFY(!m_legalEntities.at(-1).isValid());
    QVERIFY(!m_legalEntities.at(3).isValid());
    QCOMPARE(m_legalEntities.at(3).id, 0);

    // The lower of two rows with one id wins.
    const int row = m_legalEntities.indexOf(9);
    QCOMPARE(row, 1);
    QCOMPARE(m_legalEntities.byId(9).uuid, m_legalEntities.at(1).uuid);
    QVERIFY(m_legalEntities.at(2).id == 9 && m_legalEntities.at(2).uuid != m_legalEntities.at(1).uuid);

    for (int missing : {8, 42, 0}) {
        QVERIFY(!m_legalEntities.byId(missing).isValid());
        QCOMPARE(m_legalEntities.indexOf(missing), -1);
    }
}

void tst_PointModels::orderStatusByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("title");

    QTest::newRow("first") << "created" << 0 << "Создан";
    QTest::newRow("second") << "paid" << 1 << "Оплачен";
    QTest::newRow("inactive") << "cooking" << -1 << "";
    QTest::newRow("other case") << "Created" << -1 << "";
    QTest::newRow("leading blank") << " created" << -1 << "";
    QTest::newRow("trailing blank") << "created " << -1 << "";
    QTest::newRow("empty") << "" << -1 << "";
}

void tst_PointModels::orderStatusByName()
{
    QFETCH(QString, name);
    QFETCH(int, row);
    QFETCH(QString, title);

    QCOMPARE(m_statuses.indexOf(name), row);
    const OrderStatus status = m_statuses.byName(name);
    QCOMPARE(status.title, title);
    QCOMPARE(status.isValid(), row >= 0);
    if (row < 0)
        QVERIFY(status.color.isEmpty());
}

void tst_PointModels::orderStatusFirstActiveAndNoPurge()
{
    QCOMPARE(m_statuses.getFirstActive(), QStringLiteral("created"));
    OrderStatusModel empty;
    QCOMPARE(empty.getFirstActive(), QString());

    // Statuses are never purged, and the answer is ready at once.
    const VoidFuture purge = m_statuses.removeOldEntity();
    QVERIFY(purge.isFinished());
    QCOMPARE(m_db->keys(QStringLiteral("order_status")), QStringList({"1", "2", "3"}));
}

void tst_PointModels::barcodeByCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("menuId");

    // Two rows share the code: the first listed wins.
    QTest::newRow("shared code") << "4601234567893" << 1 << 10;
    // Soft-deleted, still listed until the purge and the reload after it.
    QTest::newRow("soft-deleted") << "ABC" << 3 << 12;
    QTest::newRow("other case") << "abc" << 0 << 0;
    QTest::newRow("leading blank") << " ABC" << 0 << 0;
    QTest::newRow("trailing blank") << "ABC " << 0 << 0;
    QTest::newRow("unknown") << "999" << 0 << 0;
}

void tst_PointModels::barcodeByCode()
{
    QFETCH(QString, code);
    QFETCH(int, id);
    QFETCH(int, menuId);

    const Barcode barcode = m_barcodes.byBarcode(code);
    QCOMPARE(barcode.id, id);
    QCOMPARE(barcode.menu_id, menuId);
    QCOMPARE(barcode.isValid(), id != 0);
}

void tst_PointModels::departmentLookups()
{
    QCOMPARE(m_departments.byId(2).name, QStringLiteral("Бар"));
    QCOMPARE(m_departments.byId(2).deleted_at, 700);
    QCOMPARE(m_departments.at(0).name, QStringLiteral("Кухня"));
    QVERIFY(!m_departments.at(-1).isValid());
    QVERIFY(!m_departments.at(2).isValid());
    QVERIFY(!m_departments.byId(3).isValid());

    DepartmentModel empty;
    QVERIFY(!empty.at(0).isValid());
    QVERIFY(!empty.byId(1).isValid());
}

void tst_PointModels::financeCategoryLookups()
{
    QCOMPARE(m_categories.byId(2).name, QStringLiteral("Размен"));
    QCOMPARE(m_categories.at(0).id, 1);
    QVERIFY(!m_categories.byId(42).isValid());
    QVERIFY(!m_categories.at(2).isValid());
    FinanceCategoryModel empty;
    QVERIFY(!empty.byId(1).isValid());
}

void tst_PointModels::hallLookups()
{
    QCOMPARE(m_halls.firstHall(), 2);
    // The hall in the last row.
    QCOMPARE(m_halls.indexOf(1), 1);
    QCOMPARE(m_halls.byId(1).name, QStringLiteral("Основной"));
    QCOMPARE(m_halls.indexOf(99), -1);
    QVERIFY(!m_halls.byId(99).isValid());
    QVERIFY(m_halls.byId(99).name.isEmpty());

    HallModel empty;
    QCOMPARE(empty.firstHall(), -1);
    QCOMPARE(empty.indexOf(1), -1);
    QVERIFY(!empty.byId(1).isValid());
}

void tst_PointModels::paymentTypeListIsACopy()
{
    PaymentTypeModel model;
    QVERIFY(model.getList().isEmpty());
    QVERIFY(finishedCleanly(model.update()));
    const QList<PaymentType> before = model.getList();
    QCOMPARE(before.size(), 2);
    QCOMPARE(before.at(0).type, QStringLiteral("cash"));
    QVERIFY(!model.at(-1).isValid());
    QVERIFY(!model.at(2).isValid());

    QVERIFY(m_db->add("payment_type", {{"id", 3}, {"type", "bonus"}, {"is_active", 1}, {"created_at", 300}}));
    const auto cleanup = qScopeGuard([this]() { m_db->exec(QStringLiteral("DELETE FROM payment_type WHERE id = 3")); });
    QVERIFY(finishedCleanly(model.update()));
    QCOMPARE(before.size(), 2);
    QCOMPARE(model.getList().size(), 3);
    QCOMPARE(model.getList().last().type, QStringLiteral("bonus"));
}

// A user without a PIN is a user too; a typed code is checked against the
// stored digest only through pinMatches, and nothing the reload logs holds the digest.
void tst_PointModels::usersAreReadWhateverTheirPin()
{
    const QString digest = PinDigest::digest(QStringLiteral("4321"), 1000);
    QVERIFY(m_db->add("user_general", {{"id", 1}, {"firstname", "Анна"}, {"pin", digest}}));
    QVERIFY(m_db->add("user_general", {{"id", 2}, {"firstname", "Борис"}, {"pin", QVariant()}}));
    const auto cleanup = qScopeGuard([this]() { m_db->exec(QStringLiteral("DELETE FROM user_general")); });

    static QMutex mutex;
    static QStringList messages;
    messages.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        QMutexLocker lock(&mutex);
        messages << text;
    });
    UserModel users;
    {
        LogCapture log;
        const bool loaded = finishedCleanly(users.update());
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
        QVERIFY(loaded);
        for (const LogCapture::Line &line : LogCapture::lines())
            messages << line.text;
    }

    QCOMPARE(users.rowCount(), 2);
    QCOMPARE(users.at(0).pin, digest);
    QVERIFY(users.at(0).pinMatches(QStringLiteral("4321")));
    QVERIFY(!users.at(0).pinMatches(QStringLiteral("1234")));
    QCOMPARE(users.at(1).firstname, QStringLiteral("Борис"));
    QVERIFY(!users.at(1).pinMatches(QString()));

    QVERIFY(!messages.isEmpty());
    for (const QString &message : std::as_const(messages))
        QVERIFY2(!message.contains(digest) && !message.contains(QStringLiteral("pbkdf2")), qPrintable(message));
}

QTEST_MAIN(tst_PointModels)
#include "tst_pointmodels.moc"
