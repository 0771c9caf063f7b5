#include "pages/shiftpage/models/CashBalanceModel.h"

#include "models/LegalEntityModel.h"
#include "models/ShiftModel.h"
#include "support/ModelRoles.h"
#include "support/ReferenceFixtures.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace ReferenceFixtures;

// The cash counted before a shift opens or closes: one row per live legal
// entity and the non-fiscal row, the amounts the dialog types, and the
// cash_balance_json the shift flows receive.
class tst_CashBalanceModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void rowsFollowTheLegalEntities_data();
    void rowsFollowTheLegalEntities();
    void typedAmounts_data();
    void typedAmounts();
    void updateForgetsTypedAmounts();
    void validate_data();
    void validate();

private:
    // Reloads the legal-entity list from the table and rebuilds the balance.
    void reload();
    QString json() const;

    std::unique_ptr<ReferenceDb> m_db;
    std::unique_ptr<ShiftModel> m_shifts;
    std::unique_ptr<LegalEntityModel> m_entities;
    std::unique_ptr<CashBalanceModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void tst_CashBalanceModel::init()
{
    m_db = std::make_unique<ReferenceDb>();
    QVERIFY(m_db->isValid());
    m_shifts = std::make_unique<ShiftModel>();
    m_entities = std::make_unique<LegalEntityModel>();
    m_model = std::make_unique<CashBalanceModel>(m_shifts.get(), m_entities.get());
    m_tester = std::make_unique<QAbstractItemModelTester>(m_model.get(),
                                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void tst_CashBalanceModel::cleanup()
{
    m_tester.reset();
    m_model.reset();
    QVERIFY(TestSupport::settlePoolWork());
    m_entities.reset();
    m_shifts.reset();
    m_db.reset();
}

void tst_CashBalanceModel::reload()
{
    QVERIFY(finishedCleanly(m_entities->update()));
    m_model->update();
}

QString tst_CashBalanceModel::json() const
{
    return QString::fromUtf8(QJsonDocument(m_model->toJson()).toJson(QJsonDocument::Compact));
}

void tst_CashBalanceModel::rowsFollowTheLegalEntities_data()
{
    QTest::addColumn<QVariantList>("entities"); // id, name, deleted_at triples
    QTest::addColumn<QString>("expected");

    const QVariant null;
    QTest::newRow("no legal entity: only the non-fiscal row")
        << QVariantList{}
        << R"([{"amount":0,"legalEntityId":0,"legalEntityName":"Нефискальные деньги","textFieldType":"notfiscal"}])";
    QTest::newRow("entities in the model's order, a deleted one left out, non-fiscal last")
        << QVariantList{7, "ООО «Ромашка»", null, 3, "ИП Петров", null, 5, "ИП Закрытый", 500}
        << R"([{"amount":0,"legalEntityId":3,"legalEntityName":"ИП Петров","textFieldType":"fiscal"},)"
           R"({"amount":0,"legalEntityId":7,"legalEntityName":"ООО «Ромашка»","textFieldType":"fiscal"},)"
           R"({"amount":0,"legalEntityId":0,"legalEntityName":"Нефискальные деньги","textFieldType":"notfiscal"}])";
}

void tst_CashBalanceModel::rowsFollowTheLegalEntities()
{
    QFETCH(QVariantList, entities);
    QFETCH(QString, expected);
    for (int i = 0; i + 2 < entities.size(); i += 3) {
        QVERIFY(m_db->add("legal_entity",
                          {{"id", entities.at(i)}, {"name", entities.at(i + 1)}, {"deleted_at", entities.at(i + 2)}}));
    }
    QSignalSpy resets(m_model.get(), &QAbstractItemModel::modelReset);
    reload();
    QCOMPARE(resets.size(), 1);
    QCOMPARE(json(), expected);

    // The delegate reads the same values through the roles.
    const int last = m_model->rowCount() - 1;
    const QModelIndex nonFiscal = m_model->index(last);
    QCOMPARE(m_model->data(nonFiscal, CashBalanceModel::TextFieldTypeRole), QVariant(QStringLiteral("notfiscal")));
    QCOMPARE(m_model->data(nonFiscal, CashBalanceModel::LegalEntityIdRole), QVariant(0));
    QCOMPARE(m_model->data(nonFiscal, CashBalanceModel::AmountRole), QVariant(0));
    QVERIFY(!m_model->data(nonFiscal, CashBalanceModel::AmountRole + 1).isValid());
    QVERIFY(!m_model->data(ModelRoles::rowIndex(last + 1), CashBalanceModel::AmountRole).isValid());
    QCOMPARE(m_model->roleNames().value(257), QByteArray("legalEntityId"));
    QCOMPARE(m_model->roleNames().value(260), QByteArray("amount"));
}

void tst_CashBalanceModel::typedAmounts_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("stored");

    const int amount = CashBalanceModel::AmountRole;
    QTest::newRow("kopecks") << 0 << amount << QVariant(150000) << true << 150000;
    QTest::newRow("half a kopeck rounds up") << 0 << amount << QVariant(1234.5) << true << 1235;
    QTest::newRow("a number as text") << 1 << amount << QVariant(QStringLiteral("2500")) << true << 2500;
    QTest::newRow("a negative amount is stored for validate to refuse") << 1 << amount << QVariant(-100) << true
                                                                        << -100;
    QTest::newRow("another role is refused") << 0 << int(CashBalanceModel::TextFieldTypeRole) << QVariant(5) << false
                                             << 0;
    QTest::newRow("row -1") << -1 << amount << QVariant(5) << false << 0;
    QTest::newRow("row past the end") << 2 << amount << QVariant(5) << false << 0;
    QTest::newRow("no number") << 0 << amount << QVariant(QStringLiteral("двадцать")) << false << 0;
    QTest::newRow("more than an int holds") << 0 << amount << QVariant(1e12) << false << 0;
}

void tst_CashBalanceModel::typedAmounts()
{
    QFETCH(int, row);
    QFETCH(int, role);
    QFETCH(QVariant, value);
    QFETCH(bool, taken);
    QFETCH(int, stored);

    QVERIFY(m_db->add("legal_entity", {{"id", 3}, {"name", "ИП Петров"}}));
    reload();
    QCOMPARE(m_model->rowCount(), 2);

    QSignalSpy changes(m_model.get(), &QAbstractItemModel::dataChanged);
    QCOMPARE(m_model->setData(ModelRoles::rowIndex(row), value, role), taken);
    QCOMPARE(changes.size(), taken ? 1 : 0);

    const QJsonArray rows = m_model->toJson();
    int sum = 0;
    for (const QJsonValue &balance : rows)
        sum += balance.toObject().value(QStringLiteral("amount")).toInt();
    QCOMPARE(sum, stored);
    if (taken)
        QCOMPARE(rows.at(row).toObject().value(QStringLiteral("amount")).toInt(), stored);
    // The other fields never change.
    QCOMPARE(rows.at(0).toObject().value(QStringLiteral("textFieldType")).toString(), QStringLiteral("fiscal"));
    QCOMPARE(rows.at(1).toObject().value(QStringLiteral("legalEntityId")).toInt(), 0);
}

void tst_CashBalanceModel::updateForgetsTypedAmounts()
{
    QVERIFY(m_db->add("legal_entity", {{"id", 3}, {"name", "ИП Петров"}}));
    reload();
    QVERIFY(m_model->setData(m_model->index(0), 70000, CashBalanceModel::AmountRole));
    QVERIFY(m_model->setData(m_model->index(1), 3000, CashBalanceModel::AmountRole));

    // A legal entity synchronised meanwhile shows only at the next rebuild.
    QVERIFY(m_db->add("legal_entity", {{"id", 4}, {"name", "ООО Новое"}}));
    QVERIFY(finishedCleanly(m_entities->update()));
    QCOMPARE(m_model->rowCount(), 2);

    m_model->update();
    QCOMPARE(m_model->rowCount(), 3);
    for (const QJsonValue &balance : m_model->toJson())
        QCOMPARE(balance.toObject().value(QStringLiteral("amount")).toInt(), 0);
}

void tst_CashBalanceModel::validate_data()
{
    QTest::addColumn<QList<int>>("amounts");
    QTest::addColumn<bool>("valid");

    QTest::newRow("all zero") << QList<int>{0, 0, 0} << true;
    QTest::newRow("positive amounts") << QList<int>{150000, 0, 2500} << true;
    QTest::newRow("a negative fiscal amount") << QList<int>{150000, -1, 0} << false;
    QTest::newRow("a negative non-fiscal amount") << QList<int>{0, 0, -2500} << false;
}

void tst_CashBalanceModel::validate()
{
    QFETCH(QList<int>, amounts);
    QFETCH(bool, valid);

    QVERIFY(m_model->validate()); // an empty model is valid
    QVERIFY(m_db->add("legal_entity", {{"id", 3}, {"name", "ИП Петров"}}));
    QVERIFY(m_db->add("legal_entity", {{"id", 4}, {"name", "ООО Новое"}}));
    reload();
    QCOMPARE(m_model->rowCount(), amounts.size());
    for (int i = 0; i < amounts.size(); ++i)
        QVERIFY(m_model->setData(m_model->index(i), amounts.at(i), CashBalanceModel::AmountRole));
    QCOMPARE(m_model->validate(), valid);
}

QTEST_MAIN(tst_CashBalanceModel)
#include "tst_cashbalancemodel.moc"
