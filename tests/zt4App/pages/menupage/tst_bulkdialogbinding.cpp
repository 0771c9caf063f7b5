#include "pages/menupage/BulkDialogBinding.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "services/scale/IScaleDevice.h"
#include "services/scale/IWeightResponse.h"

#include <QMetaObject>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>

#include <deque>

#include "support/ReferenceFixtures.h"

namespace {

class Reading : public IWeightResponse
{
public:
    explicit Reading(double kg) : m_kg(kg) {}
    bool isValid() const override { return true; }
    bool isStableWeight() const override { return true; }
    bool isZeroWeight() const override { return m_kg == 0; }
    bool isTareInstalled() const override { return false; }
    double tareWeight() const override { return 0; }
    double weightKg() const override { return m_kg; }
    double weightGr() const override { return m_kg * 1000; }

private:
    double m_kg;
};

// A scale whose readings the test answers, fails or leaves waiting, in any order.
class ScriptedScale : public IScaleDevice
{
    Q_OBJECT
public:
    explicit ScriptedScale(bool autoWeight)
    {
        uuid = QStringLiteral("s-%1").arg(autoWeight ? QStringLiteral("auto") : QStringLiteral("manual"));
        is_active = true;
        is_auto_weight = autoWeight;
    }
    bool connect() override { return true; }
    void disconnect() override {}
    bool isConnected() const override { return true; }
    QFuture<WeightAnswer> weight() const override
    {
        auto promise = std::make_unique<QPromise<WeightAnswer>>();
        promise->start();
        QFuture<WeightAnswer> future = promise->future();
        m_waiting.push_back(std::move(promise));
        ++m_asked;
        return future;
    }

    int asked() const { return m_asked; }
    int waiting() const { return int(m_waiting.size()); }
    // Answers the reading asked as the n-th of those still waiting (0 is the oldest).
    void answer(int n, double kg)
    {
        QPromise<WeightAnswer> &promise = *m_waiting.at(n);
        promise.addResult(std::make_shared<Reading>(kg));
        promise.finish();
        m_waiting.erase(m_waiting.begin() + n);
    }
    void fail(int n)
    {
        QPromise<WeightAnswer> &promise = *m_waiting.at(n);
        promise.setException(TextException(QStringLiteral("Весы не отвечают"), QString()));
        promise.finish();
        m_waiting.erase(m_waiting.begin() + n);
    }

    ~ScriptedScale() override
    {
        for (auto &promise : m_waiting)
            promise->finish();
    }

private:
    mutable std::deque<std::unique_ptr<QPromise<WeightAnswer>>> m_waiting;
    mutable int m_asked = 0;
};

enum Item { GramItem = 1, KiloItem = 2, UnknownItem = 99 };

} // namespace

// The weighing dialog's binding over a scripted scale and the real menu list:
// the factor follows the item, a manual scale is never polled, and a reading
// that ends after a newer one (or after the next weighing began) is not shown.
class TestBulkDialogBinding : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ReferenceFixtures::ReferenceDb> m_db;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<BulkDialogBinding> m_bulk;
    std::unique_ptr<ScriptedScale> m_auto;
    std::unique_ptr<ScriptedScale> m_manual;
    IScaleDevice *m_active = nullptr;

    void weighOn(IScaleDevice *scale, int item)
    {
        m_active = scale;
        m_bulk->startWeighing(item);
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::enterTestMode();
        m_db = std::make_unique<ReferenceFixtures::ReferenceDb>();
        QVERIFY(m_db->isValid());
        QVERIFY(m_db->add("menu", {{"id", GramItem}, {"measurement_code", BulkDialogBinding::gramCode}}));
        QVERIFY(m_db->add("menu", {{"id", KiloItem}, {"measurement_code", 166}}));
        m_env = std::make_unique<AppEnv>();
        QVERIFY(ReferenceFixtures::finishedCleanly(m_env->menuModel.update()));
    }

    void init()
    {
        m_auto = std::make_unique<ScriptedScale>(true);
        m_manual = std::make_unique<ScriptedScale>(false);
        m_bulk = std::make_unique<BulkDialogBinding>(m_env.get(), nullptr);
        m_bulk->setScaleSource([this] { return m_active; });
    }

    void cleanup()
    {
        m_bulk.reset();
        while (m_auto->waiting())
            m_auto->answer(0, 0);
        while (m_manual->waiting())
            m_manual->answer(0, 0);
        TestSupport::settlePoolWork();
        m_auto.reset();
        m_manual.reset();
    }

    void cleanupTestCase()
    {
        m_env.reset();
        m_db.reset();
    }

    // The factor is the weighed item's: an unknown item after a grams item is in kilograms.
    void weightFollowsTheItem_data()
    {
        QTest::addColumn<QList<int>>("items");
        QTest::addColumn<double>("kg");
        QTest::addColumn<double>("weight");
        QTest::newRow("grams item") << QList<int>{GramItem} << 0.25 << 250.0;
        QTest::newRow("kilograms item") << QList<int>{KiloItem} << 0.25 << 0.25;
        QTest::newRow("unknown item") << QList<int>{UnknownItem} << 0.5 << 0.5;
        QTest::newRow("unknown item after a grams item") << QList<int>{GramItem, UnknownItem} << 0.5 << 0.5;
        QTest::newRow("kilograms item after a grams item") << QList<int>{GramItem, KiloItem} << 0.5 << 0.5;
    }
    void weightFollowsTheItem()
    {
        QFETCH(QList<int>, items);
        QFETCH(double, kg);
        QFETCH(double, weight);
        for (int item : items)
            weighOn(m_manual.get(), item);
        QCOMPARE(m_bulk->weight(), 1.0);
        QSignalSpy changed(m_bulk.get(), &BulkDialogBinding::weightChanged);
        m_bulk->handleWeight();
        QCOMPARE(m_manual->waiting(), 1);
        m_manual->answer(0, kg);
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(m_bulk->weight(), weight);
    }

    // A self-weighing scale is read at once and by the timer; the next
    // weighing on a manual scale stops the timer, and so does stopWeighing().
    void manualScaleIsNeverPolled()
    {
        weighOn(m_auto.get(), KiloItem);
        QVERIFY(m_bulk->autoScale());
        QVERIFY(m_bulk->isTimerActive());
        QCOMPARE(m_auto->asked(), 1);
        m_auto->answer(0, 0.1);
        QTRY_COMPARE(m_auto->asked(), 2); // the timer's tick

        const int manualAsked = m_manual->asked();
        weighOn(m_manual.get(), GramItem);
        QVERIFY(m_bulk->enabledScale());
        QVERIFY(!m_bulk->autoScale());
        QVERIFY(!m_bulk->isTimerActive());
        QCOMPARE(m_manual->asked(), manualAsked);

        weighOn(m_auto.get(), KiloItem);
        QVERIFY(m_bulk->isTimerActive());
        m_bulk->stopWeighing();
        QVERIFY(!m_bulk->isTimerActive());
        m_bulk->handleWeight();
        QCOMPARE(m_manual->asked(), manualAsked);
    }

    // Readings ending out of order: only one newer than the last shown reaches the dialog.
    void staleReadingsAreDropped_data()
    {
        QTest::addColumn<bool>("newWeighing");
        QTest::addColumn<int>("firstAnswered");
        QTest::addColumn<QList<double>>("shown");
        // Asked 0.7 then 0.3; the second ends first, so the first is late.
        QTest::newRow("late after a newer one") << false << 1 << QList<double>{0.3};
        QTest::newRow("in order") << false << 0 << QList<double>{0.7, 0.3};
        // The first was asked for the grams item; the kilograms item began meanwhile.
        QTest::newRow("asked for the last weighing") << true << 0 << QList<double>{0.3};
    }
    void staleReadingsAreDropped()
    {
        QFETCH(bool, newWeighing);
        QFETCH(int, firstAnswered);
        QFETCH(QList<double>, shown);
        weighOn(m_manual.get(), newWeighing ? GramItem : KiloItem);
        m_bulk->handleWeight();
        if (newWeighing)
            weighOn(m_manual.get(), KiloItem);
        m_bulk->handleWeight();
        QCOMPARE(m_manual->waiting(), 2);

        QList<double> weights;
        QObject scope;
        connect(m_bulk.get(), &BulkDialogBinding::weightChanged, &scope, [&] { weights << m_bulk->weight(); });
        const double kg[] = {0.7, 0.3};
        m_manual->answer(firstAnswered, kg[firstAnswered]);
        m_manual->answer(0, kg[1 - firstAnswered]);
        QVERIFY(TestSupport::settlePoolWork());
        QTRY_COMPARE(weights.size(), shown.size());
        QCOMPARE(weights, shown);
        QCOMPARE(m_bulk->weight(), 0.3);
    }

    // A slow self-weighing scale is asked again only once its last reading has ended, failed or not.
    void slowScaleIsAskedOnceAtATime()
    {
        QSignalSpy changed(m_bulk.get(), &BulkDialogBinding::weightChanged);
        weighOn(m_auto.get(), GramItem);
        QCOMPARE(m_auto->asked(), 1);
        QVERIFY(QMetaObject::invokeMethod(m_bulk.get(), "pollWeight"));
        QVERIFY(QMetaObject::invokeMethod(m_bulk.get(), "pollWeight"));
        QCOMPARE(m_auto->asked(), 1);

        m_auto->fail(0);
        QTRY_COMPARE(m_auto->asked(), 2); // the next tick asks again
        QCOMPARE(changed.count(), 0);
        QCOMPARE(m_bulk->weight(), 1.0);

        m_auto->answer(0, 0.2);
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(m_bulk->weight(), 200.0);
        QTRY_COMPARE(m_auto->asked(), 3);
        m_bulk->stopWeighing();
    }
};

QTEST_MAIN(TestBulkDialogBinding)
#include "tst_bulkdialogbinding.moc"
