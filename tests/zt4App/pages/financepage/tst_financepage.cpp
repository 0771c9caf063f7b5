#include "pages/financepage/FinancePage.h"

#include "PageServices.h"
#include "support/FlowTestCase.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <memory>

// The finance page over a whole core: what it publishes, the rights and the
// finance-module switch it announces, and when its transaction list reloads,
// with transactions written by the real cash transaction flow.
// Holds every thread of the global pool until it goes: work queued meanwhile waits its turn.
class PoolGate
{
public:
    PoolGate()
    {
        for (int thread = 0; thread < m_threads; ++thread)
            QThreadPool::globalInstance()->start([state = m_state] {
                state->waiting.release();
                state->open.acquire();
            });
    }
    ~PoolGate() { m_state->open.release(m_threads); }
    PoolGate(const PoolGate &) = delete;
    PoolGate &operator=(const PoolGate &) = delete;

    // Every thread has reached the gate.
    [[nodiscard]] bool holding() const { return m_state->waiting.tryAcquire(m_threads, 30000); }

private:
    // Shared with the waiting threads, which may leave after the gate is gone.
    struct State
    {
        QSemaphore waiting;
        QSemaphore open;
    };
    const std::shared_ptr<State> m_state = std::make_shared<State>();
    const int m_threads = QThreadPool::globalInstance()->maxThreadCount();
};

class TestFinancePage : public QObject, public FlowTestCase
{
    Q_OBJECT
private:
    std::unique_ptr<FinancePage> m_page;
    qint64 m_userVersion = 0;

    ShiftTransactionViewModel *list() { return m_page->shiftTransactionViewModel(); }

    bool loaded()
    {
        return QTest::qWaitFor([&] { return !list()->isUpdating(); }, 30000) && TestSupport::settlePoolWork();
    }

    void signIn(const QString &access)
    {
        User user;
        user.id = kUserId;
        user.firstname = QStringLiteral("Анна");
        user.access = access;
        user.updated_at = ++m_userVersion;
        env().user.set(user);
    }

    static QString rightsWith(int position, QChar letter)
    {
        QString rights(20, QLatin1Char('a'));
        rights[position] = letter;
        return rights;
    }

    // A non-fiscal deposit through the flow the form's action dispatches.
    bool deposit(int amount, const QString &comment)
    {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const QJsonObject args{{"type", "replenishment"}, {"categoryId", 0},      {"amount", amount},
                               {"comment", comment},      {"isFiscal", false},    {"legalEntityId", 0},
                               {"processedAtDate", now},  {"processedAtTime", now}, {"paymentTypeId", 1}};
        const QVariantList answer = dispatch(QStringLiteral("create_shift_transaction"), args);
        if (answerTexts(answer) != QStringList{"false"}) {
            qWarning() << answer;
            return false;
        }
        return true;
    }

    QStringList comments()
    {
        QStringList list;
        for (int row = 0; row < this->list()->rowCount(); ++row)
            list << this->list()->index(row).data(ShiftTransactionViewModel::CommentRole).toString();
        return list;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(renew());
        signIn(QString(20, QLatin1Char('a')));
        const AppServices &s = core().services();
        const PageServices services{s.businessAccessService, s.userAccessService, s.scanService,   s.codeCheckService,
                                    nullptr,                 nullptr,             s.mathCoreService, s.logicService,
                                    nullptr};
        m_page = std::make_unique<FinancePage>(&env(), services);
        new QAbstractItemModelTester(list(), QAbstractItemModelTester::FailureReportingMode::QtTest, m_page.get());
        new QAbstractItemModelTester(m_page->financeCategoryViewModel(),
                                     QAbstractItemModelTester::FailureReportingMode::QtTest, m_page.get());
        new QAbstractItemModelTester(m_page->filterPaymentTypeViewModel(),
                                     QAbstractItemModelTester::FailureReportingMode::QtTest, m_page.get());
    }

    void cleanup()
    {
        TestSupport::settlePoolWork();
        m_page.reset();
        drop();
    }

    void theModelsItPublishes()
    {
        const QMetaObject *meta = m_page->metaObject();
        for (const char *name : {"legalEntityModel", "financeCategoryViewModel", "filterPaymentTypeViewModel",
                                 "shiftTransactionViewModel"}) {
            const QMetaProperty property = meta->property(meta->indexOfProperty(name));
            QVERIFY2(property.isValid() && property.isConstant(), name);
            QVERIFY2(property.read(m_page.get()).value<QObject *>() != nullptr, name);
        }
        QCOMPARE(m_page->legalEntityModel(), &env().legalEntityModel);
        QCOMPARE(m_page->filterPaymentTypeViewModel()->sourceModel(), &env().paymentTypeModel);
        QVERIFY(!m_page->financeCategoryViewModel()->isEnabled());
        m_page->enabled();
        QVERIFY(m_page->financeCategoryViewModel()->isEnabled());
        QVERIFY(list()->isEnabled());
        m_page->disabled();
        QVERIFY(!m_page->financeCategoryViewModel()->isEnabled());
        QVERIFY(!list()->isEnabled());
    }

    // 'a' allowed, 'i' allowed with another user's PIN, 'd' denied; a view needs an 'a'.
    void rightsByTheirPositions_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QChar>("letter");
        QTest::addColumn<bool>("create");
        QTest::addColumn<bool>("view");
        QTest::newRow("create denied") << 13 << QChar('d') << false << true;
        QTest::newRow("create with a PIN") << 13 << QChar('i') << true << true;
        QTest::newRow("list denied") << 14 << QChar('d') << true << false;
        QTest::newRow("list with a PIN") << 14 << QChar('i') << true << false;
        QTest::newRow("a neighbour denied") << 12 << QChar('d') << true << true;
    }
    void rightsByTheirPositions()
    {
        QFETCH(int, position);
        QFETCH(QChar, letter);
        QFETCH(bool, create);
        QFETCH(bool, view);
        QSignalSpy createChanged(m_page.get(), &FinancePage::userAccessCreateTransactionChanged);
        QSignalSpy viewChanged(m_page.get(), &FinancePage::userViewTransactionChanged);
        signIn(rightsWith(position, letter));
        QCOMPARE(createChanged.count(), 1);
        QCOMPARE(viewChanged.count(), 1);
        QCOMPARE(m_page->property("userAccessCreateTransaction").toBool(), create);
        QCOMPARE(m_page->property("userViewTransaction").toBool(), view);
        signIn(QString(20, QLatin1Char('a')));
        QCOMPARE(createChanged.count(), 2);
        QCOMPARE(viewChanged.count(), 2);
        QVERIFY(m_page->userAccessCreateTransaction());
        QVERIFY(m_page->userViewTransaction());
    }

    void theFinanceModuleSwitch()
    {
        QSignalSpy changed(m_page.get(), &FinancePage::enabledFinanceModuleChanged);
        PointConfig point = env().pointConfig.value();
        point.is_module_finance = true;
        env().pointConfig.set(point);
        QCOMPARE(changed.count(), 1);
        QVERIFY(m_page->property("enabledFinanceModule").toBool());
        point.is_module_finance = false;
        env().pointConfig.set(point);
        QCOMPARE(changed.count(), 2);
        QVERIFY(!m_page->enabledFinanceModule());
    }

    void aTransactionWrittenByTheFlowShows()
    {
        QVERIFY(openShift(kShift, false));
        QVERIFY(insert(QStringLiteral("user_general"),
                       {{"id", kUserId}, {"firstname", "Анна"}, {"lastname", "Кузнецова"}}));
        m_page->enabled();
        QVERIFY(loaded());
        QCOMPARE(list()->rowCount(), 0);
        QVERIFY(deposit(150000, QStringLiteral("Размен на смену")));
        QTRY_COMPARE_WITH_TIMEOUT(comments(), QStringList{"Размен на смену"}, 30000);
        QVERIFY(loaded());
        QCOMPARE(list()->nonFiscalReplenishment(), 150000);
        QCOMPARE(list()->index(0).data(ShiftTransactionViewModel::FirstNameRole), QVariant("Анна"));
        QCOMPARE(list()->index(0).data(ShiftTransactionViewModel::LastNameRole), QVariant("Кузнецова"));
    }

    void transactionsWrittenWhileHiddenShowWithOneReload()
    {
        QVERIFY(openShift(kShift, false));
        m_page->enabled();
        QVERIFY(loaded());
        m_page->disabled();
        QVERIFY(deposit(100, QStringLiteral("первая")));
        QVERIFY(deposit(200, QStringLiteral("вторая")));
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(list()->rowCount(), 0);

        QSignalSpy values(list(), &ShiftTransactionViewModel::valueChanged);
        m_page->enabled();
        QVERIFY(loaded());
        QCOMPARE(comments(), (QStringList{"первая", "вторая"}));
        QCOMPARE(values.count(), 1);
        QCOMPARE(list()->totalReplenishment(), 300);

        // Shown again with nothing new: nothing is read.
        m_page->disabled();
        m_page->enabled();
        QVERIFY(loaded());
        QCOMPARE(values.count(), 1);
    }

    void showingDuringAReloadStartsNoSecond()
    {
        QVERIFY(openShift(kShift, false));
        m_page->enabled();
        QVERIFY(loaded());
        QSignalSpy values(list(), &ShiftTransactionViewModel::valueChanged);
        {
            // Every pool thread waits at the gate, so the reload asked now is still in flight when
            // the page shows: on a loaded machine a free thread could finish it before update() returns.
            const PoolGate gate;
            QVERIFY(gate.holding());
            list()->update();
            QVERIFY(list()->isUpdating());
            m_page->enabled();
            QVERIFY(list()->isUpdating());
        }
        QVERIFY(loaded());
        QCOMPARE(values.count(), 1);
    }
};

QTEST_MAIN(TestFinancePage)
#include "tst_financepage.moc"
