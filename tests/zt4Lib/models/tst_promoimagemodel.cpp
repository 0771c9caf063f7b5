#include "core/exceptions/DBException.h"
#include "models/PromoImageModel.h"
#include "support/ReferenceFixtures.h"

#include <QJsonArray>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace ReferenceFixtures;

class tst_PromoImageModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<ReferenceDb>();
        QVERIFY(m_db->isValid());
    }
    void init() { m_db->clear(); }

    void sendsEveryImageForTheOrderScreen();
    void emptySelectionSendsEmptyList();
    void failedReadEmitsNothing();
    void aModelGoneBeforeItsRowsArriveIsLeftAlone();

private:
    std::unique_ptr<ReferenceDb> m_db;
};

void tst_PromoImageModel::sendsEveryImageForTheOrderScreen()
{
    // Inactive, expired and deleted images go out too: the displays judge them.
    QVERIFY(m_db->add("promo_image", {{"uuid", "p-1"}, {"name", "Бизнес-ланч"}, {"image", "lunch.png"},
                                      {"is_active", 0}, {"end_at", "2020-01-01T00:00:00"},
                                      {"schedule", "{\"days\":[1,2]}"}, {"timeout", 15}}));
    QVERIFY(m_db->add("promo_image", {{"uuid", "p-2"}, {"image", "queue.png"}, {"is_order_screen", 0}}));
    QVERIFY(m_db->add("promo_image", {{"uuid", "p-3"}, {"image", "gone.png"}, {"deleted_at", "2024-05-01T10:00:00"}}));
    // A row without a uuid is no image.
    QVERIFY(m_db->add("promo_image", {{"uuid", ""}, {"image", "nameless.png"}}));

    PromoImageModel model;
    QSignalSpy updated(&model, &PromoImageModel::updated);
    QVERIFY(finishedCleanly(model.update()));
    QCOMPARE(updated.size(), 1);

    const QJsonObject sent = updated.first().first().toJsonObject();
    QCOMPARE(sent.keys(), QStringList({"promo_images"}));
    const QJsonArray images = sent.value("promo_images").toArray();
    QCOMPARE(images.size(), 2);
    const QJsonObject lunch = images.at(0).toObject();
    QCOMPARE(lunch.value("uuid").toString(), QStringLiteral("p-1"));
    QCOMPARE(lunch.value("name").toString(), QStringLiteral("Бизнес-ланч"));
    QCOMPARE(lunch.value("is_active").toBool(), false);
    QCOMPARE(lunch.value("end_at").toString(), QStringLiteral("2020-01-01T00:00:00"));
    QCOMPARE(lunch.value("schedule").toObject().value("days").toArray().size(), 2);
    QCOMPARE(lunch.value("timeout").toInt(), 15);
    QCOMPARE(images.at(1).toObject().value("deleted_at").toString(), QStringLiteral("2024-05-01T10:00:00"));
}

void tst_PromoImageModel::emptySelectionSendsEmptyList()
{
    PromoImageModel model;
    QSignalSpy updated(&model, &PromoImageModel::updated);
    QVERIFY(finishedCleanly(model.update()));
    QCOMPARE(updated.size(), 1);
    QCOMPARE(updated.first().first().toJsonObject(),
             QJsonObject({{QStringLiteral("promo_images"), QJsonArray()}}));
}

void tst_PromoImageModel::failedReadEmitsNothing()
{
    QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE promo_image RENAME TO promo_image_moved")));
    const auto restore =
        qScopeGuard([this]() { m_db->exec(QStringLiteral("ALTER TABLE promo_image_moved RENAME TO promo_image")); });
    PromoImageModel model;
    QSignalSpy updated(&model, &PromoImageModel::updated);
    VoidFuture future = model.update();
    QVERIFY(TestSupport::waitFor(future));
    QVERIFY_THROWS_EXCEPTION(DBException, future.waitForFinished());
    QCOMPARE(updated.size(), 0);
}

// The environment can go while the read is on the pool (the app closing, a
// test's core ending): the rows then reach nobody and the answer is cancelled.
void tst_PromoImageModel::aModelGoneBeforeItsRowsArriveIsLeftAlone()
{
    QVERIFY(m_db->add("promo_image", {{"uuid", "p-1"}, {"image", "lunch.png"}}));
    auto model = std::make_unique<PromoImageModel>();
    QSignalSpy updated(model.get(), &PromoImageModel::updated);
    VoidFuture future = model->update();
    // Gone before the GUI thread is back in its loop, so before any row is handed out.
    model.reset();
    QVERIFY(TestSupport::waitFor(future, 30000));
    QVERIFY(future.isCanceled());
    QCOMPARE(updated.size(), 0);
}

QTEST_MAIN(tst_PromoImageModel)
#include "tst_promoimagemodel.moc"
