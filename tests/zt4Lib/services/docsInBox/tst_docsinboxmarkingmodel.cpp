#include "core/exceptions/AppException.h"
#include "services/docsInBox/marking/shared/DocsInBoxMarkingModel.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QTest>

using TestSupport::waitFor;


namespace {

// The failure message of a future, empty when it ended well.
QString failureOf(VoidFuture future)
{
    if (!waitFor(future, 30000))
        return QStringLiteral("unfinished");
    try {
        future.waitForFinished();
    } catch (const AppException &e) {
        return e.message() + QLatin1Char('|') + e.description();
    }
    return QString();
}

DxbxMarking selected(DocsInBoxMarkingModel &model, const QString &id)
{
    QFuture<DxbxMarking> read = model.selectById(id);
    if (!waitFor(read, 30000))
        return {QStringLiteral("unfinished"), {}, {}};
    return read.result();
}

QStringList tableOf(const TestSupport::MigratedPointDatabase &db)
{
    return db.rows(QStringLiteral("SELECT id || '|' || name || '|' || gtin FROM docs_in_box_marking ORDER BY id"));
}

// Rows "d0000" … in order, each with its own name and GTIN.
QList<DxbxMarking> numbered(int count)
{
    QList<DxbxMarking> rows;
    for (int i = 0; i < count; ++i)
        rows.append({QStringLiteral("d%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Блюдо %1").arg(i),
                     QStringLiteral("0460%1").arg(i, 10, 10, QLatin1Char('0'))});
    return rows;
}

} // namespace

// The integrator's dish table in a migrated point database.
class TestDocsInBoxMarkingModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    // A list replaces rows of its ids and the last of an id within it wins;
    // texts with quotes and semicolons come back as written; a missing id
    // reads as a record of empty texts.
    void writesAndReads_data()
    {
        QTest::addColumn<QList<DxbxMarking>>("stored");
        QTest::addColumn<QList<DxbxMarking>>("written");
        QTest::addColumn<QStringList>("table");

        QTest::newRow("empty list") << QList<DxbxMarking>{{"a", "Эль", "1"}} << QList<DxbxMarking>{}
                                    << QStringList{"a|Эль|1"};
        QTest::newRow("id already stored") << QList<DxbxMarking>{{"a", "Эль", "1"}, {"b", "Сидр", "2"}}
                                           << QList<DxbxMarking>{{"a", "Эль тёмный", "3"}}
                                           << QStringList{"a|Эль тёмный|3", "b|Сидр|2"};
        QTest::newRow("id twice in the list") << QList<DxbxMarking>{}
                                              << QList<DxbxMarking>{{"a", "first", "1"}, {"a", "second", "2"}}
                                              << QStringList{"a|second|2"};
        QTest::newRow("quotes and semicolons")
            << QList<DxbxMarking>{} << QList<DxbxMarking>{{"o'1", "Bull's eye; DROP TABLE x", "\"0\""}}
            << QStringList{"o'1|Bull's eye; DROP TABLE x|\"0\""};
    }
    void writesAndReads()
    {
        QFETCH(QList<DxbxMarking>, stored);
        QFETCH(QList<DxbxMarking>, written);
        QFETCH(QStringList, table);
        TestSupport::MigratedPointDatabase db;
        DocsInBoxMarkingModel model;
        for (const DxbxMarking &row : stored)
            QCOMPARE(failureOf(model.insert(row)), QString());
        QCOMPARE(failureOf(model.insert(written)), QString());
        QCOMPARE(tableOf(db), table);
        for (const QString &line : table) {
            const QStringList fields = line.split(QLatin1Char('|'));
            QCOMPARE(selected(model, fields.at(0)), (DxbxMarking{fields.at(0), fields.at(1), fields.at(2)}));
        }
        QCOMPARE(selected(model, QStringLiteral("missing")), DxbxMarking());
    }

    // A list past the engine's bound-value limit is written whole, in list
    // order (the later of an id wins across the statements), or not at all
    // when one row fails; removeAll empties the table, an empty one too.
    void longListsAndRemoval()
    {
        TestSupport::MigratedPointDatabase db;
        DocsInBoxMarkingModel model;
        QList<DxbxMarking> rows = numbered(1001);
        // The first id comes again last, past the first statements.
        rows.append({QStringLiteral("d0000"), QStringLiteral("last"), QStringLiteral("9")});
        QCOMPARE(failureOf(model.insert(rows)), QString());
        QCOMPARE(db.rows("SELECT COUNT(*) FROM docs_in_box_marking"), QStringList{"1001"});
        QCOMPARE(selected(model, QStringLiteral("d0000")).name, QStringLiteral("last"));
        QCOMPARE(selected(model, QStringLiteral("d1000")).gtin, QStringLiteral("04600000001000"));

        QVERIFY(db.exec("CREATE TRIGGER refuse_bad BEFORE INSERT ON docs_in_box_marking WHEN NEW.id = 'bad' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QList<DxbxMarking> failing = numbered(1200);
        for (DxbxMarking &row : failing)
            row.name = QStringLiteral("new");
        failing[1100].id = QStringLiteral("bad");
        QVERIFY(!failureOf(model.insert(failing)).isEmpty());
        QCOMPARE(db.rows("SELECT COUNT(*) FROM docs_in_box_marking WHERE name = 'new'"), QStringList{"0"});
        QCOMPARE(db.rows("SELECT COUNT(*) FROM docs_in_box_marking"), QStringList{"1001"});

        QCOMPARE(failureOf(model.removeAll()), QString());
        QCOMPARE(tableOf(db), QStringList());
        QCOMPARE(failureOf(model.removeAll()), QString());
    }

    // A failing statement reaches the caller; a missing id is no failure.
    void failures()
    {
        TestSupport::MigratedPointDatabase db;
        DocsInBoxMarkingModel model;
        QVERIFY(db.exec("DROP TABLE docs_in_box_marking"));
        QVERIFY(!failureOf(model.insert(DxbxMarking{"a", "b", "c"})).isEmpty());
        QVERIFY(!failureOf(model.insert(numbered(2))).isEmpty());
        QVERIFY(!failureOf(model.removeAll()).isEmpty());
        QFuture<DxbxMarking> read = model.selectById(QStringLiteral("a"));
        QVERIFY(waitFor(read, 30000));
        QVERIFY_THROWS_EXCEPTION(AppException, read.result());
    }
};

QTEST_MAIN(TestDocsInBoxMarkingModel)
#include "tst_docsinboxmarkingmodel.moc"
