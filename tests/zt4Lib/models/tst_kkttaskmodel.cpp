#include "models/KktTaskModel.h"
#include "repositories/EntityRepo.h"
#include "support/MigratedPointDatabase.h"

#include <QTest>

using TestSupport::MigratedPointDatabase;

// The register task journal: its record forms and the list the task manager shows.
class TestKktTaskModel : public QObject
{
    Q_OBJECT
private:
    static KktTask started(const QString &uuid, qint64 at)
    {
        KktTask task;
        task.set_uuid(uuid);
        task.set_kkt_uuid(QStringLiteral("kkt-1"));
        task.set_kkt_name(QStringLiteral("Бар"));
        task.set_name(QStringLiteral("XReport"));
        task.set_body(QStringLiteral("{\"type\":\"reportX\"}"));
        task.set_created_by(3);
        task.set_created_at(at);
        task.set_updated_at(at);
        return task;
    }

    bool insert(const KktTask &task) const
    {
        QStringList marks;
        for (int i = 0; i < task.columns().size(); ++i)
            marks << QStringLiteral("?");
        return m_db->exec(QStringLiteral("INSERT INTO kkt_task (%1) VALUES (%2)").arg(task.columns().join(", "), marks.join(", ")),
                          task.toRow());
    }

    std::unique_ptr<MigratedPointDatabase> m_db;

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
    }
    void cleanup() { m_db.reset(); }

    // A started, unanswered run has no answer, error or end yet: NULL in the
    // row, null in JSON; the end sends only what changed.
    void recordForms()
    {
        const KktTask task = started(QStringLiteral("t1"), 1700000000);
        const QStringList columns = task.columns();
        const QVariantList row = task.toRow();
        for (const char *absent : {"answer", "error_code", "error_message", "completed_at"}) {
            QVERIFY2(row.at(columns.indexOf(QLatin1String(absent))).isNull(), absent);
            QVERIFY2(task.toJson().value(QLatin1String(absent)).isNull(), absent);
        }
        QCOMPARE(row.at(columns.indexOf("is_completed")).toInt(), 0);
        QCOMPARE(task.toJson().value("is_completed"), QJsonValue(false));
        QVERIFY(insert(task));

        KktTask end;
        end.uuid = task.uuid;
        end.created_at = task.created_at;
        end.updated_at = task.updated_at;
        end.set_answer(QStringLiteral("{}"));
        end.set_is_completed(true);
        QStringList keys = end.changedToJson().keys();
        keys.sort();
        QCOMPARE(keys, (QStringList{"answer", "created_at", "is_completed", "updated_at", "uuid"}));
    }

    // The whole journal, most recently changed first; byUuid sees only what
    // the last update loaded.
    void updateAndLookup()
    {
        QVERIFY(insert(started(QStringLiteral("old"), 100)));
        QVERIFY(insert(started(QStringLiteral("new"), 300)));
        QVERIFY(insert(started(QStringLiteral("mid"), 200)));
        KktTaskModel model;
        // The rows are installed on this thread: wait by running its events, never by blocking.
        QFuture<void> loaded = model.update();
        QTRY_VERIFY(loaded.isFinished());
        QCOMPARE(model.rowCount(), 3);
        QStringList order;
        for (int row = 0; row < 3; ++row)
            order << model.data(model.index(row), KktTaskModel::UuidRole).toString();
        QCOMPARE(order, (QStringList{"new", "mid", "old"}));
        QCOMPARE(model.roleNames().value(260), QByteArray("taskName"));
        QCOMPARE(model.data(model.index(0), 260).toString(), QStringLiteral("XReport"));
        QCOMPARE(model.data(model.index(0), 267).toInt(), 3);
        QVERIFY(!model.data(model.index(0), 270).isValid());
        QVERIFY(!model.data(model.index(-1), 257).isValid());

        QCOMPARE(model.byUuid(QStringLiteral("mid")).updated_at, 200);
        QVERIFY(insert(started(QStringLiteral("later"), 400)));
        QVERIFY(!model.byUuid(QStringLiteral("later")).isValid());
    }

    void purge()
    {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        QVERIFY(insert(started(QStringLiteral("three-days"), now - 3 * 86400)));
        QVERIFY(insert(started(QStringLiteral("one-day"), now - 86400)));
        KktTaskModel model;
        QFuture<void> purged = model.removeOldEntity(2);
        QTRY_VERIFY(purged.isFinished());
        QCOMPARE(m_db->rows("SELECT uuid FROM kkt_task"), QStringList{"one-day"});
    }
};

QTEST_MAIN(TestKktTaskModel)
#include "tst_kkttaskmodel.moc"
