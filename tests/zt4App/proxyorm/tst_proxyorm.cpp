#include "proxyorm/Aggregate.h"
#include "proxyorm/ProxyOrmModel.h"
#include "proxyorm/ProxyOrmValue.h"
#include "proxyorm/Where.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

using ProxyOrm::Aggregate;
using ProxyOrm::ProxyOrmModel;
using ProxyOrm::ProxyOrmValue;
using ProxyOrm::Where;

namespace {

enum Role { IdRole = Qt::UserRole + 1, NameRole, ValueRole, GroupRole, KeyRole, FlagRole };

using Row = QMap<int, QVariant>;

// A list of rows, each row one item carrying its values under their roles.
std::unique_ptr<QStandardItemModel> listOf(const QList<Row> &rows)
{
    auto list = std::make_unique<QStandardItemModel>();
    for (qsizetype row = 0; row < rows.size(); ++row)
        list->appendRow(new QStandardItem());
    for (int row = 0; row < rows.size(); ++row) {
        for (auto it = rows.at(row).cbegin(); it != rows.at(row).cend(); ++it)
            list->item(row)->setData(it.value(), it.key());
    }
    return list;
}

QVariantList column(const QAbstractItemModel &model, int role)
{
    QVariantList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values << model.data(model.index(row, 0), role);
    return values;
}

// Changes a value the way a list that only says "this row changed" does: no roles named.
void changeQuietly(QStandardItemModel &list, int row, int role, const QVariant &value)
{
    list.blockSignals(true);
    list.item(row)->setData(value, role);
    list.blockSignals(false);
    const QModelIndex changed = list.index(row, 0);
    Q_EMIT list.dataChanged(changed, changed);
}

struct Watched
{
    explicit Watched(const QAbstractItemModel *source)
        : proxy(source), tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest),
          finished(&proxy, &ProxyOrmModel::invalidateFinished), resets(&proxy, &QAbstractItemModel::modelReset)
    {
    }
    ProxyOrmModel proxy;
    QAbstractItemModelTester tester;
    QSignalSpy finished;
    QSignalSpy resets;
};

} // namespace

// The declarative proxy with its predicates, joins and aggregated roles, and
// the single folded values, over plain item models.
class tst_ProxyOrm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void whereCases_data()
    {
        QTest::addColumn<int>("comparison");
        QTest::addColumn<QVariant>("where");
        QTest::addColumn<QVariant>("row");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("int 0 equals a 64-bit 0") << int(Where::Equal) << QVariant(0) << QVariant(qint64(0)) << true;
        QTest::newRow("int 1 is not a 64-bit 0") << int(Where::Equal) << QVariant(1) << QVariant(qint64(0)) << false;
        QTest::newRow("equal texts") << int(Where::Equal) << QVariant("x") << QVariant("x") << true;
        QTest::newRow("bool equals bool") << int(Where::Equal) << QVariant(true) << QVariant(true) << true;
        QTest::newRow("not equal: y to x") << int(Where::NotEqual) << QVariant("x") << QVariant("y") << true;
        QTest::newRow("not equal: x to x") << int(Where::NotEqual) << QVariant("x") << QVariant("x") << false;
        QTest::newRow("greater: 5 below 10") << int(Where::Greater) << QVariant(10) << QVariant(5) << true;
        QTest::newRow("greater: 15 above 10") << int(Where::Greater) << QVariant(10) << QVariant(15) << false;
        QTest::newRow("greater: 10 is not below 10") << int(Where::Greater) << QVariant(10) << QVariant(10) << false;
        QTest::newRow("greater or equal: 10 and 10") << int(Where::GreaterOrEqual) << QVariant(10) << QVariant(10)
                                                     << true;
        QTest::newRow("less: 15 above 10") << int(Where::Less) << QVariant(10) << QVariant(15) << true;
        QTest::newRow("less: 5 below 10") << int(Where::Less) << QVariant(10) << QVariant(5) << false;
        QTest::newRow("less or equal: 10 and 10") << int(Where::LessOrEqual) << QVariant(10) << QVariant(10) << true;
        QTest::newRow("greater on doubles") << int(Where::Greater) << QVariant(2.5) << QVariant(1.25) << true;
        QTest::newRow("greater on floats") << int(Where::Greater) << QVariant(2.5f) << QVariant(3.5f) << false;
        QTest::newRow("a 64-bit row is no number here") << int(Where::Greater) << QVariant(10)
                                                         << QVariant(qint64(5)) << false;
        QTest::newRow("a text row is no number here") << int(Where::Less) << QVariant(1) << QVariant("5") << false;
        QTest::newRow("NaN is never greater") << int(Where::Greater)
                                              << QVariant(std::numeric_limits<double>::quiet_NaN()) << QVariant(1.0)
                                              << false;
        QTest::newRow("null: an empty value") << int(Where::IsNull) << QVariant() << QVariant() << true;
        QTest::newRow("null: 0 is a value") << int(Where::IsNull) << QVariant() << QVariant(0) << false;
        QTest::newRow("match at the start") << int(Where::Match) << QVariant("^ab") << QVariant("abc") << true;
        QTest::newRow("no match at the start") << int(Where::Match) << QVariant("^ab") << QVariant("cab") << false;
        QTest::newRow("match needs a text") << int(Where::Match) << QVariant(1) << QVariant(1) << false;
        QTest::newRow("a text pattern on a number") << int(Where::Match) << QVariant("^12") << QVariant(123) << true;
        QTest::newRow("not match") << int(Where::NotMatch) << QVariant("^ab") << QVariant("cab") << true;
        QTest::newRow("not match needs a text") << int(Where::NotMatch) << QVariant(1) << QVariant(2) << false;
        QTest::newRow("an unknown comparison") << 42 << QVariant(1) << QVariant(1) << false;
    }

    void whereCases()
    {
        QFETCH(int, comparison);
        QFETCH(QVariant, where);
        QFETCH(QVariant, row);
        QFETCH(bool, accepted);
        QCOMPARE(Where(where, Where::TypeComparison(comparison)).isAccepted(row), accepted);
    }

    void passesTheSourceThroughWithoutRules()
    {
        auto source = listOf({{{IdRole, 1}}, {{IdRole, 2}}});
        Watched w(source.get());
        QSignalSpy inserted(&w.proxy, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&w.proxy, &QAbstractItemModel::rowsRemoved);
        QCOMPARE(column(w.proxy, IdRole), (QVariantList{1, 2}));

        // Even while off, the rows a proxy shows as they are stay announced.
        auto *three = new QStandardItem();
        three->setData(3, IdRole);
        source->appendRow(three);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(column(w.proxy, IdRole), (QVariantList{1, 2, 3}));

        w.proxy.enabled(true);
        QCOMPARE(w.resets.size(), 1); // the missed change: a pass-through reset, no rebuild
        QCOMPARE(w.finished.size(), 0);
        source->removeRow(0);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(column(w.proxy, IdRole), (QVariantList{2, 3}));
        source->clear();
        QCOMPARE(w.proxy.rowCount(), 0);
        QCOMPARE(w.finished.size(), 0);

        ProxyOrmModel none(nullptr);
        none.invalidate();
        QCOMPARE(none.rowCount(), 0);
        QVERIFY(!none.data(none.index(0, 0), IdRole).isValid());
    }

    void predicatesApplyAtTheNextRebuild()
    {
        auto source = listOf({{{IdRole, 1}, {ValueRole, 5}},
                              {{IdRole, 2}, {ValueRole, 15}},
                              {{IdRole, 3}, {ValueRole, 7}}});
        Watched w(source.get());
        w.proxy.enabled(true);
        w.proxy.where(ValueRole, Where::Greater, 10);
        QCOMPARE(w.proxy.rowCount(), 3); // declared, not yet rebuilt
        w.proxy.invalidate();
        QCOMPARE(column(w.proxy, IdRole), (QVariantList{1, 3}));
        QCOMPARE(w.finished.size(), 1);
        QVERIFY(!w.proxy.data(w.proxy.index(2, 0), IdRole).isValid());

        // A change of a filtered role rebuilds at once.
        source->item(1)->setData(2, ValueRole);
        QCOMPARE(column(w.proxy, IdRole), (QVariantList{1, 2, 3}));
        QCOMPARE(w.finished.size(), 2);

        // A change that names no role may have changed the filtered one as well.
        changeQuietly(*source, 0, ValueRole, 50);
        QCOMPARE(column(w.proxy, IdRole), (QVariantList{2, 3}));
        QCOMPARE(w.finished.size(), 3);

        // A role that nothing filters, sorts or groups by is only announced.
        QSignalSpy changed(&w.proxy, &QAbstractItemModel::dataChanged);
        source->item(1)->setData(QStringLiteral("Суп"), NameRole);
        QCOMPARE(w.finished.size(), 3);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 1);
        QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{NameRole});

        // Rows inserted or removed under predicates rebuild.
        auto *fresh = new QStandardItem();
        fresh->setData(4, IdRole);
        fresh->setData(1, ValueRole);
        source->appendRow(fresh);
        QCOMPARE(column(w.proxy, IdRole), (QVariantList{2, 3, 4}));
        source->removeRow(1);
        QCOMPARE(column(w.proxy, IdRole), (QVariantList{3, 4}));

        // Clearing the predicate shows every row again at the next rebuild, and passes through.
        w.proxy.clearWhere(ValueRole);
        QCOMPARE(w.proxy.rowCount(), 2);
        w.proxy.invalidate();
        QCOMPARE(column(w.proxy, IdRole), (QVariantList{1, 3, 4}));
        source->removeRow(0);
        QCOMPARE(column(w.proxy, IdRole), (QVariantList{3, 4}));
    }

    void aChangeWhileOffRebuildsOnceWhenSwitchedOn()
    {
        auto source = listOf({{{IdRole, 1}, {ValueRole, 5}}, {{IdRole, 2}, {ValueRole, 15}}});
        Watched w(source.get());
        w.proxy.where(ValueRole, Where::Equal, 5);
        w.proxy.enabled(true);
        w.proxy.invalidate();
        w.proxy.enabled(false);
        w.finished.clear();

        // Two resets, the rows back and a change of the filtered role, all while off.
        source->clear();
        source->clear();
        for (int id : {1, 2}) {
            auto *item = new QStandardItem();
            item->setData(id, IdRole);
            item->setData(id == 1 ? 6 : 5, ValueRole);
            source->appendRow(item);
        }
        changeQuietly(*source, 0, ValueRole, 7);
        QCOMPARE(w.finished.size(), 0);
        w.proxy.enabled(true);
        QCOMPARE(w.finished.size(), 1);
        QCOMPARE(column(w.proxy, IdRole), (QVariantList{2}));

        w.proxy.enabled(false);
        w.proxy.enabled(true);
        QCOMPARE(w.finished.size(), 1);
    }

    void sorting_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<int>("order");
        QTest::addColumn<QVariantList>("sorted");

        QTest::newRow("ints ascending") << QVariantList{3, 1, 2} << int(Qt::AscendingOrder) << QVariantList{1, 2, 3};
        QTest::newRow("ints descending") << QVariantList{3, 1, 2} << int(Qt::DescendingOrder)
                                         << QVariantList{3, 2, 1};
        QTest::newRow("doubles") << QVariantList{2.5, -1.0, 2.25} << int(Qt::AscendingOrder)
                                 << QVariantList{-1.0, 2.25, 2.5};
        QTest::newRow("texts by code unit") << QVariantList{"b", "B", "a"} << int(Qt::AscendingOrder)
                                            << QVariantList{"B", "a", "b"};
        QTest::newRow("one row") << QVariantList{7} << int(Qt::AscendingOrder) << QVariantList{7};
    }

    void sorting()
    {
        QFETCH(QVariantList, values);
        QFETCH(int, order);
        QFETCH(QVariantList, sorted);
        QList<Row> rows;
        for (const QVariant &value : values)
            rows.append({{ValueRole, value}});
        auto source = listOf(rows);
        Watched w(source.get());
        w.proxy.sort(ValueRole, Qt::SortOrder(order));
        w.proxy.invalidate();
        QCOMPARE(column(w.proxy, ValueRole), sorted);
        QCOMPARE(w.finished.size(), 1); // one row or more, the rebuild ends the same way
    }

    void groupingKeepsTheFirstRowOfEachKey()
    {
        auto source = listOf({{{IdRole, 1}, {GroupRole, 10}, {NameRole, "a"}},
                              {{IdRole, 2}, {GroupRole, 20}, {NameRole, "a"}},
                              {{IdRole, 3}, {GroupRole, 10}, {NameRole, "b"}},
                              {{IdRole, 4}, {GroupRole, 30}, {NameRole, "a"}}});
        Watched w(source.get());
        w.proxy.enabled(true);
        w.proxy.groupBy(GroupRole);
        w.proxy.sort(IdRole, Qt::DescendingOrder);
        w.proxy.invalidate();
        QCOMPARE(column(w.proxy, IdRole), (QVariantList{4, 2, 1}));

        // Texts that are no numbers all fall in one group.
        w.proxy.groupBy(NameRole);
        w.proxy.invalidate();
        QCOMPARE(w.proxy.rowCount(), 1);
        QCOMPARE(w.finished.size(), 2);
    }

    void joinedRoles()
    {
        enum { HallNameRole = Qt::UserRole + 50 };
        auto tables = listOf({{{IdRole, 1}, {KeyRole, 10}}, {{IdRole, 2}, {KeyRole, 99}}, {{IdRole, 3}, {KeyRole, 20}}});
        auto halls = listOf({{{IdRole, 10}, {NameRole, "Зал"}}, {{IdRole, 20}, {NameRole, "Веранда"}}});
        Watched w(tables.get());
        w.proxy.join(halls.get(), KeyRole, IdRole, {{HallNameRole, NameRole}});
        w.proxy.enabled(true);
        QVERIFY(w.proxy.isJoinRole(HallNameRole));
        QCOMPARE(w.proxy.fromMapJoinRole(NameRole), int(HallNameRole));
        QCOMPARE(w.proxy.fromMapJoinRole(ValueRole), -1);
        // An unmatched key reads as an empty text.
        QCOMPARE(column(w.proxy, HallNameRole), (QVariantList{"Зал", QString(""), "Веранда"}));

        QSignalSpy changed(&w.proxy, &QAbstractItemModel::dataChanged);
        halls->item(1)->setData(QStringLiteral("Терраса"), NameRole);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{HallNameRole});
        QCOMPARE(w.proxy.data(w.proxy.index(2, 0), HallNameRole).toString(), QStringLiteral("Терраса"));

        // Filtering on a joined role rebuilds when the joined list changes.
        w.proxy.where(HallNameRole, Where::Equal, QStringLiteral("Зал"));
        w.proxy.invalidate();
        QCOMPARE(column(w.proxy, IdRole), (QVariantList{1}));
        halls->item(1)->setData(QStringLiteral("Зал"), NameRole);
        QCOMPARE(column(w.proxy, IdRole), (QVariantList{1, 3}));
        QCOMPARE(w.finished.size(), 2);
    }

    void mappedRoles()
    {
        enum { TitleRole = Qt::UserRole + 60 };
        auto source = listOf({{{NameRole, "Суп"}, {ValueRole, 2}}, {{NameRole, "Чай"}, {ValueRole, 1}}});
        Watched w(source.get());
        w.proxy.mapRole(TitleRole, NameRole);
        QCOMPARE(w.proxy.fromMapRole(TitleRole), int(NameRole));
        QCOMPARE(w.proxy.fromMapRole(QList<int>{TitleRole, ValueRole}), (QList<int>{NameRole, ValueRole}));
        w.proxy.sort(TitleRole, Qt::DescendingOrder);
        w.proxy.invalidate();
        QCOMPARE(column(w.proxy, TitleRole), (QVariantList{"Чай", "Суп"}));
    }

    void aggregates_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QVariant>("folded");

        QTest::newRow("count of three") << int(Aggregate::Count) << QVariantList{1, 2, 3} << QVariant(3);
        QTest::newRow("count of none") << int(Aggregate::Count) << QVariantList{} << QVariant(0);
        QTest::newRow("sum of ints") << int(Aggregate::Sum) << QVariantList{2, 3} << QVariant(5);
        QTest::newRow("sum of doubles") << int(Aggregate::Sum) << QVariantList{1.5, 2.0} << QVariant(3.5);
        QTest::newRow("sum of texts") << int(Aggregate::Sum) << QVariantList{"a", "b"} << QVariant(0);
        QTest::newRow("all true") << int(Aggregate::All) << QVariantList{true, true} << QVariant(true);
        QTest::newRow("all, one false") << int(Aggregate::All) << QVariantList{true, false, true} << QVariant(false);
        QTest::newRow("any, one true") << int(Aggregate::Any) << QVariantList{false, true} << QVariant(true);
        QTest::newRow("any of none") << int(Aggregate::Any) << QVariantList{} << QVariant(0);
    }

    void aggregates()
    {
        QFETCH(int, type);
        QFETCH(QVariantList, values);
        QFETCH(QVariant, folded);
        // The rows of key 1 carry the values; key 2 and a rejected row of key 1 must not count.
        QList<Row> rows{{{KeyRole, 2}, {ValueRole, 100}, {FlagRole, true}},
                        {{KeyRole, 1}, {ValueRole, 100}, {FlagRole, false}}};
        for (const QVariant &value : values)
            rows.append({{KeyRole, 1}, {ValueRole, value}, {FlagRole, true}});
        auto lines = listOf(rows);
        const Aggregate aggregate(IdRole, KeyRole, Aggregate::TypeAggregate(type), lines.get(), ValueRole,
                                  {{FlagRole, Where(true, Where::Equal)}});
        const QVariant answer = aggregate.get(1);
        QCOMPARE(answer.metaType(), folded.metaType());
        QCOMPARE(answer, folded);
    }

    void aggregatedRolesFollowTheirList()
    {
        enum { LineCountRole = Qt::UserRole + 70 };
        auto orders = listOf({{{IdRole, 1}}, {{IdRole, 2}}, {{IdRole, 3}}});
        auto lines = listOf({{{KeyRole, 1}}, {{KeyRole, 1}}, {{KeyRole, 3}}});
        Watched w(orders.get());
        w.proxy.aggregate(LineCountRole, Aggregate(IdRole, KeyRole, Aggregate::Count, lines.get(), KeyRole));
        w.proxy.enabled(true);
        QVERIFY(w.proxy.isAggregateRole(LineCountRole));
        QCOMPARE(column(w.proxy, LineCountRole), (QVariantList{2, 0, 1}));
        QVERIFY(!w.proxy.fromAggregate(0, IdRole).isValid());

        QSignalSpy changed(&w.proxy, &QAbstractItemModel::dataChanged);
        auto *line = new QStandardItem();
        line->setData(2, KeyRole);
        lines->appendRow(line);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{LineCountRole});
        QCOMPARE(column(w.proxy, LineCountRole), (QVariantList{2, 1, 1}));

        // Sorted by the aggregate: a change of the lines sorts again.
        w.proxy.sort(LineCountRole, Qt::DescendingOrder);
        w.proxy.invalidate();
        QCOMPARE(column(w.proxy, IdRole).first(), QVariant(1));
        lines->removeRows(0, 2);
        QCOMPARE(column(w.proxy, LineCountRole), (QVariantList{1, 1, 0}));
        QCOMPARE(w.finished.size(), 2);
    }

    void singleValues_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("folded");

        // Values 1, 2, 3, 4 and 5; the predicate passes 3, 4 and 5 only.
        QTest::newRow("count") << int(ProxyOrmValue::Count) << QVariant(qint64(3));
        QTest::newRow("sum") << int(ProxyOrmValue::Sum) << QVariant(12.0);
        QTest::newRow("average of the passing rows") << int(ProxyOrmValue::Average) << QVariant(4.0);
        QTest::newRow("min") << int(ProxyOrmValue::Min) << QVariant(3.0);
        QTest::newRow("max") << int(ProxyOrmValue::Max) << QVariant(5.0);
        QTest::newRow("first") << int(ProxyOrmValue::First) << QVariant(3);
        QTest::newRow("last") << int(ProxyOrmValue::Last) << QVariant(5);
    }

    void singleValues()
    {
        QFETCH(int, type);
        QFETCH(QVariant, folded);
        auto list = listOf({{{ValueRole, 1}}, {{ValueRole, 2}}, {{ValueRole, 3}}, {{ValueRole, 4}}, {{ValueRole, 5}}});
        ProxyOrmValue value(list.get(), ProxyOrmValue::TypeAggregate(type), ValueRole);
        value.where(ValueRole, Where::Less, 2);
        QVERIFY(!value.value().isValid()); // nothing computed before the first change
        list->item(0)->setData(0, ValueRole); // a change of a row the predicate rejects
        QCOMPARE(value.value().metaType(), folded.metaType());
        QCOMPARE(value.value(), folded);
        QCOMPARE(value.property("value"), folded);
    }

    void averageOfThePassingRows()
    {
        auto list = listOf({{{ValueRole, 1}}, {{ValueRole, 2}}, {{ValueRole, 3}}, {{ValueRole, 4}}});
        ProxyOrmValue average(list.get(), ProxyOrmValue::Average, ValueRole);
        average.where(ValueRole, Where::LessOrEqual, 3);
        Q_EMIT list->dataChanged(list->index(0, 0), list->index(3, 0));
        QCOMPARE(average.value(), QVariant(3.5));

        // No passing row: no mean, and nothing to pick.
        average.where(ValueRole, Where::Greater, 0);
        ProxyOrmValue random(list.get(), ProxyOrmValue::Random, ValueRole);
        random.where(ValueRole, Where::Greater, 0);
        ProxyOrmValue first(list.get(), ProxyOrmValue::First, ValueRole);
        first.where(ValueRole, Where::Greater, 0);
        Q_EMIT list->dataChanged(list->index(0, 0), list->index(3, 0));
        QVERIFY(std::isnan(average.value().toDouble()));
        QVERIFY(!random.value().isValid());
        QVERIFY(!first.value().isValid());

        random.clearWhere(ValueRole);
        Q_EMIT list->dataChanged(list->index(0, 0), list->index(3, 0));
        QVERIFY((QVariantList{1, 2, 3, 4}).contains(random.value()));
    }

    void singleValueSwitching()
    {
        auto list = listOf({{{ValueRole, 1}}, {{ValueRole, 2}}});
        ProxyOrmValue count(list.get(), ProxyOrmValue::Count, ValueRole);
        QSignalSpy changed(&count, &ProxyOrmValue::changed);
        list->item(0)->setData(7, ValueRole);
        QCOMPARE(changed.size(), 1);
        list->item(1)->setData(8, ValueRole);
        QCOMPARE(changed.size(), 2);

        count.enabled(false);
        list->appendRow(new QStandardItem());
        list->removeRow(0);
        QCOMPARE(changed.size(), 2);
        count.enabled(true);
        QCOMPARE(changed.size(), 3);
        QCOMPARE(count.value(), QVariant(qint64(2)));
        count.enabled(false);
        count.enabled(true);
        QCOMPARE(changed.size(), 3);
    }
};

QTEST_GUILESS_MAIN(tst_ProxyOrm)
#include "tst_proxyorm.moc"
