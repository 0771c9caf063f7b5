#include "env/ConstEnvVariable.h"
#include "env/EnvVariable.h"
#include "env/LockEnvVariable.h"
#include "env/configs/CommonConfig.h"
#include "env/configs/ConfigReader.h"
#include "env/configs/DeliveryConfig.h"
#include "env/configs/MqttConfig.h"
#include "env/configs/PointConfig.h"
#include "env/configs/TermianlConfig.h"
#include "records/Order.h"
#include "records/Shift.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace {

QJsonObject obj(const char *text)
{
    return ConfigReader::objectFromText(QByteArray(text));
}

QJsonArray arr(const char *text)
{
    return ConfigReader::arrayFromText(QByteArray(text));
}

// Sets `next` twice on a variable holding `initial`: the first set announces
// only when the values differ, the second never; a rejected value is not stored.
template <typename T, typename Same>
void checkSet(const T &initial, const T &next, bool differs, Same same)
{
    EnvVariable<T> variable(initial);
    QSignalSpy spy(&variable, &PrivateEnvVariable::changed);
    variable.set(next);
    QCOMPARE(spy.count(), differs ? 1 : 0);
    QVERIFY(same(variable.value(), differs ? next : initial));
    variable.set(next);
    QCOMPARE(spy.count(), differs ? 1 : 0);
}

template <typename T>
void checkPlain(const QVariant &initial, const QVariant &next, bool differs)
{
    checkSet<T>(initial.value<T>(), next.value<T>(), differs, [](const T &a, const T &b) {
        if constexpr (std::is_same_v<T, QString>)
            return a.isNull() == b.isNull() && a == b; // the very value, not just an equal one
        else
            return a == b;
    });
}

template <typename T>
void checkRecord(const QVariant &initial, const QVariant &next, bool differs)
{
    auto build = [](const QVariant &v) {
        if constexpr (std::is_same_v<T, DeliveryConfig>)
            return T(v.toJsonArray());
        else
            return T(v.toJsonObject());
    };
    checkSet<T>(build(initial), build(next), differs,
                [](const T &a, const T &b) { return a.toJSON() == b.toJSON(); });
}

// A keyed record with its own rule, declared after EnvVariable.h the way the
// user, order and shift records add theirs.
struct KeyedRecord
{
    QString uuid;
    long long updated_at = 0;
    QString comment;
};

bool envEqual(const KeyedRecord &a, const KeyedRecord &b)
{
    return a.uuid == b.uuid && a.updated_at == b.updated_at;
}

// The GUI thread sets `writes` values one after another while readers on
// pool threads copy the variable without pause. Every copy must be one whole
// value that was set: check() knows each value by its number.
template <typename Variable, typename Make, typename Check>
void readWhileWriting(Variable &variable, int writes, Make make, Check check)
{
    constexpr int kReaders = 4;
    std::atomic<int> running{0};
    std::atomic<bool> done{false};
    std::atomic<long> reads{0};
    std::atomic<long> broken{0};
    {
        // A pool of its own: fresh threads, ended by its destructor.
        QThreadPool readers;
        readers.setMaxThreadCount(kReaders);
        for (int r = 0; r < kReaders; ++r) {
            readers.start([&] {
                running.fetch_add(1);
                while (!done.load()) {
                    const auto copy = variable.value();
                    if (!check(copy))
                        broken.fetch_add(1);
                    reads.fetch_add(1);
                }
            });
        }
        while (running.load() < kReaders)
            QThread::yieldCurrentThread();
        for (int i = 1; i <= writes; ++i)
            variable.set(make(i));
        done.store(true);
        QVERIFY(readers.waitForDone(60000));
    }
    QVERIFY(reads.load() > 0);
    QCOMPARE(broken.load(), 0L);
    QVERIFY(check(variable.value()));
}

// The number a value was made from, or -1 when the value is not whole.
int textNumber(const QString &text, const QString &prefix)
{
    bool ok = false;
    const int n = text.startsWith(prefix) ? text.mid(prefix.size()).toInt(&ok) : -1;
    return ok ? n : -1;
}

template <typename V>
concept SettableText = requires(V v) { v.set(QString()); };

} // namespace

class TestEnvVariable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void setAnnouncesOnlyDifferentValues_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("initial");
        QTest::addColumn<QVariant>("next");
        QTest::addColumn<bool>("differs");

        QTest::newRow("bool same") << "bool" << QVariant(true) << QVariant(true) << false;
        QTest::newRow("bool differs") << "bool" << QVariant(true) << QVariant(false) << true;
        QTest::newRow("long long same") << "long long" << QVariant(0LL) << QVariant(0LL) << false;
        // Beyond 32 bits: a truncating comparison would call these equal.
        QTest::newRow("long long high bits") << "long long" << QVariant(1LL << 40) << QVariant((1LL << 40) + (1LL << 33))
                                             << true;
        QTest::newRow("long long sign") << "long long" << QVariant(5LL) << QVariant(-5LL) << true;
        QTest::newRow("text same") << "QString" << QVariant(QStringLiteral("Р")) << QVariant(QStringLiteral("Р"))
                                   << false;
        QTest::newRow("text empty vs null") << "QString" << QVariant(QString(QLatin1String(""))) << QVariant(QString())
                                            << false;
        QTest::newRow("text case") << "QString" << QVariant(QStringLiteral("a")) << QVariant(QStringLiteral("A"))
                                   << true;
        // Composed and decomposed forms differ in code units.
        QTest::newRow("text code units") << "QString" << QVariant(QStringLiteral("\u00e9"))
                                         << QVariant(QStringLiteral("e\u0301")) << true;

        QTest::newRow("point same row") << "PointConfig" << QVariant(obj(R"({"id":1,"name":"Бар"})"))
                                        << QVariant(obj(R"({"name":"Бар","id":1})")) << false;
        QTest::newRow("point id") << "PointConfig" << QVariant(obj("{}")) << QVariant(obj(R"({"id":5})")) << true;
        // Both rows read as 2 digits.
        QTest::newRow("common same digits") << "CommonConfig" << QVariant(obj(R"({"currency_digits":"2"})"))
                                            << QVariant(obj(R"({"currency_digits":"02"})")) << false;
        QTest::newRow("common symbol") << "CommonConfig" << QVariant(obj(R"({"currency_symbol":"Р"})"))
                                       << QVariant(obj(R"({"currency_symbol":"$"})")) << true;
        QTest::newRow("terminal same row") << "TermianlConfig" << QVariant(obj(R"({"is_group_receipt_item":false})"))
                                           << QVariant(obj(R"({"is_group_receipt_item":false})")) << false;
        QTest::newRow("mqtt password only") << "MqttConfig" << QVariant(obj(R"({"password":"a"})"))
                                            << QVariant(obj(R"({"password":"b"})")) << true;
        QTest::newRow("delivery other order")
            << "DeliveryConfig" << QVariant(arr(R"([{"source":"a"},{"source":"b","is_active":true}])"))
            << QVariant(arr(R"([{"source":"b","is_active":true},{"source":"a"}])")) << false;
        // Same entries, but the first row had an active element that a later one replaced.
        QTest::newRow("delivery flag only")
            << "DeliveryConfig" << QVariant(arr(R"([{"source":"a"}])"))
            << QVariant(arr(R"([{"source":"a","is_active":true},{"source":"a"}])")) << true;
    }

    void setAnnouncesOnlyDifferentValues()
    {
        QFETCH(QString, type);
        QFETCH(QVariant, initial);
        QFETCH(QVariant, next);
        QFETCH(bool, differs);

        if (type == QLatin1String("bool"))
            checkPlain<bool>(initial, next, differs);
        else if (type == QLatin1String("long long"))
            checkPlain<long long>(initial, next, differs);
        else if (type == QLatin1String("QString"))
            checkPlain<QString>(initial, next, differs);
        else if (type == QLatin1String("PointConfig"))
            checkRecord<PointConfig>(initial, next, differs);
        else if (type == QLatin1String("CommonConfig"))
            checkRecord<CommonConfig>(initial, next, differs);
        else if (type == QLatin1String("TermianlConfig"))
            checkRecord<TermianlConfig>(initial, next, differs);
        else if (type == QLatin1String("MqttConfig"))
            checkRecord<MqttConfig>(initial, next, differs);
        else if (type == QLatin1String("DeliveryConfig"))
            checkRecord<DeliveryConfig>(initial, next, differs);
        else
            QFAIL("unknown type");
    }

    // A field outside the JSON form does not make a record new: the old record stays.
    void recordOutsideJsonFormIsNotStored()
    {
        EnvVariable<TermianlConfig> variable;
        QSignalSpy spy(&variable, &PrivateEnvVariable::changed);
        TermianlConfig next;
        next.retention_days = 30;
        variable.set(next);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(variable.value().retention_days, 2);
    }

    void recordOverrideDecides()
    {
        EnvVariable<KeyedRecord> order;
        QSignalSpy spy(&order, &PrivateEnvVariable::changed);

        // Empty key and the same time as the empty record: nothing happens.
        order.set(KeyedRecord{QString(), 0, QStringLiteral("ignored")});
        QCOMPARE(spy.count(), 0);
        QVERIFY(order.value().comment.isEmpty());

        order.set(KeyedRecord{QStringLiteral("u1"), 10, QStringLiteral("first")});
        QCOMPARE(spy.count(), 1);
        // Same key and time: dropped even though another field differs.
        order.set(KeyedRecord{QStringLiteral("u1"), 10, QStringLiteral("second")});
        QCOMPARE(spy.count(), 1);
        QCOMPARE(order.value().comment, QStringLiteral("first"));
        // A later update time is new.
        order.set(KeyedRecord{QStringLiteral("u1"), 11, QStringLiteral("third")});
        QCOMPARE(spy.count(), 2);
        QCOMPARE(order.value().comment, QStringLiteral("third"));
    }

    // An order paid in the same second as its last edit is still announced;
    // the very same row is not.
    void orderChangedWithinOneSecondIsAnnounced()
    {
        Order open;
        open.uuid = QStringLiteral("o1");
        open.updated_at = 100;
        EnvVariable<Order> order(open);
        QSignalSpy spy(&order, &PrivateEnvVariable::changed);
        order.set(open);
        QCOMPARE(spy.count(), 0);
        Order paid = open;
        paid.set_is_paid(true);
        paid.set_is_closed(true);
        order.set(paid);
        QCOMPARE(spy.count(), 1);
        QVERIFY(order.value().is_paid);
        order.set(paid);
        QCOMPARE(spy.count(), 1);
    }

    // Pool threads read the environment while the GUI thread replaces its values.
    void readsFromPoolThreadsWhileTheGuiThreadWrites_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("text") << "QString";
        QTest::newRow("lockable text") << "LockEnvVariable";
        QTest::newRow("shift") << "Shift";
        QTest::newRow("order") << "Order";
        QTest::newRow("config record") << "CommonConfig";
    }
    void readsFromPoolThreadsWhileTheGuiThreadWrites()
    {
        QFETCH(QString, type);
        constexpr int kWrites = 5000;
        const auto inRange = [](int n) { return n >= 0 && n <= kWrites; };

        if (type == QLatin1String("QString") || type == QLatin1String("LockEnvVariable")) {
            const QString prefix = QStringLiteral("значение-");
            const auto make = [&prefix](int i) { return prefix + QString::number(i); };
            const auto check = [&](const QString &text) { return inRange(textNumber(text, prefix)); };
            if (type == QLatin1String("QString")) {
                EnvVariable<QString> variable(make(0));
                readWhileWriting(variable, kWrites, make, check);
            } else {
                LockEnvVariable<QString> variable(make(0));
                readWhileWriting(variable, kWrites, make, check);
            }
        } else if (type == QLatin1String("Shift")) {
            const auto make = [](int i) {
                Shift shift;
                shift.uuid = QStringLiteral("shift-%1").arg(i);
                shift.updated_at = i;
                shift.created_comment = QStringLiteral("открыта %1").arg(i);
                return shift;
            };
            EnvVariable<Shift> variable(make(0));
            readWhileWriting(variable, kWrites, make, [&](const Shift &shift) {
                const int n = textNumber(shift.uuid, QStringLiteral("shift-"));
                return inRange(n) && shift.updated_at == n
                    && shift.created_comment == QStringLiteral("открыта %1").arg(n);
            });
        } else if (type == QLatin1String("Order")) {
            const auto make = [](int i) {
                Order order;
                order.uuid = QStringLiteral("order-%1").arg(i);
                order.updated_at = i;
                order.number = i;
                order.shift_uuid = QStringLiteral("shift-%1").arg(i);
                return order;
            };
            EnvVariable<Order> variable(make(0));
            readWhileWriting(variable, kWrites, make, [&](const Order &order) {
                const int n = textNumber(order.uuid, QStringLiteral("order-"));
                return inRange(n) && order.updated_at == n && order.number == n
                    && order.shift_uuid == QStringLiteral("shift-%1").arg(n);
            });
        } else if (type == QLatin1String("CommonConfig")) {
            const auto make = [](int i) {
                CommonConfig config;
                config.client_id = i;
                config.currency_symbol = QStringLiteral("₽%1").arg(i);
                config.partner_name = QStringLiteral("partner %1").arg(i);
                return config;
            };
            EnvVariable<CommonConfig> variable(make(0));
            readWhileWriting(variable, kWrites, make, [&](const CommonConfig &config) {
                const int n = config.client_id;
                return inRange(n) && config.currency_symbol == QStringLiteral("₽%1").arg(n)
                    && config.partner_name == QStringLiteral("partner %1").arg(n);
            });
        } else {
            QFAIL("unknown type");
        }
    }

    void initialValues()
    {
        QCOMPARE(EnvVariable<bool>().value(), false);
        QCOMPARE(EnvVariable<long long>().value(), 0LL);
        QVERIFY(EnvVariable<QString>().value().isEmpty());
        QCOMPARE(EnvVariable<TermianlConfig>().value().toJSON(), TermianlConfig().toJSON());
        QCOMPARE(EnvVariable<bool>(true).value(), true);
        QCOMPARE(EnvVariable<QString>().parent(), nullptr);
    }

    // A receiver called directly already sees the new value.
    void changedComesAfterTheStore()
    {
        EnvVariable<QString> variable(QStringLiteral("old"));
        QString seen;
        connect(&variable, &PrivateEnvVariable::changed, this, [&] { seen = variable.value(); });
        variable.set(QStringLiteral("new"));
        QCOMPARE(seen, QStringLiteral("new"));
    }

    void everyVariableSharesOneMetaObject()
    {
        EnvVariable<bool> flag;
        LockEnvVariable<QString> locked;
        ConstEnvVariable<QString> constant;
        for (const QObject *o : {static_cast<QObject *>(&flag), static_cast<QObject *>(&locked),
                                 static_cast<QObject *>(&constant)}) {
            QCOMPARE(o->metaObject(), &PrivateEnvVariable::staticMetaObject);
            QCOMPARE(o->metaObject()->className(), "PrivateEnvVariable");
        }
        const QMetaObject &meta = PrivateEnvVariable::staticMetaObject;
        QCOMPARE(meta.methodCount() - meta.methodOffset(), 1);
        QCOMPARE(meta.method(meta.methodOffset()).methodSignature(), QByteArray("changed()"));
    }

    void constVariableNeverChanges()
    {
        static_assert(SettableText<EnvVariable<QString>> && SettableText<LockEnvVariable<QString>>);
        static_assert(!SettableText<ConstEnvVariable<QString>>);
        ConstEnvVariable<QString> channel(QStringLiteral("stable"));
        QCOMPARE(channel.value(), QStringLiteral("stable"));
    }

    void lockVariable()
    {
        LockEnvVariable<QString> domain;
        QSignalSpy spy(&domain, &PrivateEnvVariable::changed);
        QVERIFY(!domain.isLocked());

        // Unlocked: every set is announced, even with the same text.
        domain.set(QString());
        domain.set(QStringLiteral("cafe"));
        domain.set(QStringLiteral("cafe"));
        QCOMPARE(spy.count(), 3);
        QCOMPARE(domain.value(), QStringLiteral("cafe"));

        domain.lock();
        QCOMPARE(spy.count(), 3); // locking emits nothing
        QVERIFY(domain.isLocked());
        domain.set(QStringLiteral("other"));
        domain.set(QString());
        QCOMPARE(spy.count(), 3);
        QCOMPARE(domain.value(), QStringLiteral("cafe"));
    }

    void ownThreadWriteIsQuiet()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("off its own thread")));
        EnvVariable<bool> flag;
        LockEnvVariable<QString> host;
        flag.set(true);
        host.set(QStringLiteral("h"));
        host.lock();
    }

    // The single-writer rule is checked in debug builds; the write itself still happens.
    void foreignThreadWriteIsReported()
    {
#ifdef QT_NO_DEBUG
        QSKIP("the writer-thread check is a debug-build check");
#endif
        EnvVariable<long long> lastUpdate;
        QSignalSpy spy(&lastUpdate, &PrivateEnvVariable::changed);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("off its own thread: set")));
        QThread *writer = QThread::create([&] { lastUpdate.set(42); });
        writer->start();
        QVERIFY(writer->wait(30000));
        delete writer;
        QCOMPARE(lastUpdate.value(), 42LL);
        QCOMPARE(spy.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestEnvVariable)
#include "tst_envvariable.moc"
