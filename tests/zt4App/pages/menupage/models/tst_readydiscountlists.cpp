#include "models/DiscountModel.h"
#include "pages/menupage/models/DiscountReceiptItemViewModel.h"
#include "pages/menupage/models/DiscountReceiptViewModel.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QTest>

#include <memory>

using TestSupport::MigratedPointDatabase;

// The ready discounts offered for one line and for a whole receipt.
class tst_ReadyDiscountLists : public QObject
{
    Q_OBJECT

    std::unique_ptr<MigratedPointDatabase> m_db;
    std::unique_ptr<DiscountModel> m_discounts;

    static QList<int> ids(const QAbstractItemModel &list)
    {
        QList<int> answer;
        for (int row = 0; row < list.rowCount(); ++row)
            answer << list.index(row, 0).data(DiscountModel::IdRole).toInt();
        return answer;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        const QString insert = QStringLiteral(
            "INSERT INTO discount (id, type, name, percent, sum, description, entity, entity_io_type, calc_type, "
            "`for`, deleted_at) VALUES (?, ?, ?, 10, 0, '', '', '', 'percent', ?, ?)");
        const QVariant live;
        QVERIFY(m_db->exec(insert, {1, "simple", "Гость", "receipt_item", live}));
        QVERIFY(m_db->exec(insert, {2, "simple", "Вечер", "receipt", live}));
        QVERIFY(m_db->exec(insert, {3, "client_simple", "Клиент", "receipt", live}));
        QVERIFY(m_db->exec(insert, {4, "simple", "Старая", "receipt_item", 1700000000}));
        QVERIFY(m_db->exec(insert, {5, "simple", "Обед", "receipt", live}));
        m_discounts = std::make_unique<DiscountModel>();
        QVERIFY(TestSupport::waitFor(m_discounts->update()));
        QCOMPARE(m_discounts->rowCount(), 5);
    }

    void cleanupTestCase()
    {
        TestSupport::settlePoolWork();
        m_discounts.reset();
        m_db.reset();
    }

    void eachListOffersItsOwnLiveSimpleDiscounts()
    {
        DiscountReceiptItemViewModel forItem(m_discounts.get());
        DiscountReceiptViewModel forReceipt(m_discounts.get());
        QCOMPARE(ids(forItem), (QList<int>{1}));
        QCOMPARE(ids(forReceipt), (QList<int>{2, 5}));

        // What the dialog's card reads, and the one name the two lists spell differently.
        QCOMPARE(forReceipt.index(1, 0).data(DiscountModel::NameRole).toString(), QStringLiteral("Обед"));
        QCOMPARE(forItem.roleNames().value(262), QByteArray("description"));
        QCOMPARE(forReceipt.roleNames().value(262), QByteArray("descriptionRole"));
        QCOMPARE(forReceipt.roleNames().value(265), QByteArray("calcType"));
        QVERIFY(!forItem.index(0, 0).data(DiscountModel::IsActive).isValid());

        // A reload of the discounts is followed.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE discount SET deleted_at = 1700000000 WHERE id = 2")));
        QVERIFY(TestSupport::waitFor(m_discounts->update()));
        QCOMPARE(ids(forReceipt), (QList<int>{5}));
    }
};

QTEST_MAIN(tst_ReadyDiscountLists)
#include "tst_readydiscountlists.moc"
