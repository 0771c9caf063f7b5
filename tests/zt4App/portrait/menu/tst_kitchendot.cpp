// The receipt line's readiness dot over the real receipt lines of a migrated point.db: the
// kitchen counts the lines carry and the halves the line paints from them.
#include "zt4App/QuickTestSetup.h"

#include "env/AppEnv.h"
#include "pages/menupage/models/ReceiptItemViewModel.h"
#include "support/ReceiptLineFixtures.h"

#include <QColor>
#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>

#include <memory>

using namespace ReceiptLineFixtures;
using Roles = ReceiptItemViewModel::Roles;

namespace {

const QString kShift = TestSupport::fixtureUuid('s', 1);
const QString kOrder = TestSupport::fixtureUuid('o', 1);
const QString kSale = TestSupport::fixtureUuid('r', 1);

enum Dishes {
    Borscht = 1, // folds
    Beer = 2, // weighed
};

} // namespace

class TestKitchenDot : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<ReceiptItemViewModel> m_model;
    std::unique_ptr<QQmlEngine> m_engine;
    QuickTestSetup m_setup;

    // The lines in the receipt panel's list, with the kitchen module on; the list also names the
    // theme's colours the dot may take.
    std::unique_ptr<QObject> placeLines()
    {
        QQmlComponent component(m_engine.get());
        component.setData("import QtQuick\nimport zt4App\n"
                          "ListView {\n"
                          "    id: _list\n"
                          "    property var rows\n"
                          "    readonly property var shades: ({\"green\": Theme.colorGreen, \"orange\": Theme.colorOrange,\n"
                          "                                    \"none\": Theme.colorBackgroundMain})\n"
                          "    width: 400; height: 4000\n"
                          "    model: rows\n"
                          "    delegate: ReceiptItemDelegateV2 {\n"
                          "        isCurrent: false; enabledEditOrderButtons: true; isGroupedItems: true\n"
                          "        viewReadinessItem: true; width: _list.width\n"
                          "    }\n"
                          "}\n",
                          QUrl(QStringLiteral("qrc:/kitchendot.qml")));
        if (component.isError()) {
            qWarning() << component.errors();
            return nullptr;
        }
        return std::unique_ptr<QObject>(
            component.createWithInitialProperties({{QStringLiteral("rows"), QVariant::fromValue<QObject *>(m_model.get())}}));
    }

    // "left/right" in the names of `shades`, or "?" for a colour that is none of them.
    static QString dotOf(QObject *view, int row)
    {
        QQuickItem *line = nullptr;
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, line), Q_ARG(int, row));
        if (!line)
            return QStringLiteral("no line");
        const QVariantMap shades = view->property("shades").toMap();
        const QVariantList halves = line->property("readinessColors").toList();
        QStringList names;
        for (const QVariant &half : halves) {
            QString name = QStringLiteral("?");
            for (auto shade = shades.cbegin(); shade != shades.cend(); ++shade) {
                if (shade.value().value<QColor>() == half.value<QColor>())
                    name = shade.key();
            }
            names << name;
        }
        return names.join(QLatin1Char('/'));
    }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<TestSupport::MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        QVERIFY(QueryFixtures::addOrder(*m_db, {.uuid = kOrder, .shift = kShift}));
        QVERIFY(QueryFixtures::addReceipt(*m_db, {.uuid = kSale, .order = kOrder, .shift = kShift}));
        QVERIFY(QueryFixtures::addNomenclature(*m_db, 1, QStringLiteral("simple")));
        QVERIFY(addPaymentObject(*m_db, 1, 1));
        QVERIFY(addDish(*m_db, {.id = Borscht, .name = "Борщ", .nomenclature = 1, .paymentObject = 1}));
        QVERIFY(addDish(*m_db, {.id = Beer, .name = "Пиво", .nomenclature = 1, .paymentObject = 1, .bulk = true,
                                .measurement = "кг"}));
        m_env = std::make_unique<AppEnv>();
        m_model = std::make_unique<ReceiptItemViewModel>(m_env.get());
        m_engine = std::make_unique<QQmlEngine>();
        m_setup.qmlEngineAvailable(m_engine.get());
    }

    void cleanup()
    {
        QVERIFY(TestSupport::settlePoolWork());
        m_engine.reset();
        m_model.reset();
        m_env.reset();
        m_db.reset();
    }

    void dot_data()
    {
        QTest::addColumn<QList<Line>>("items");
        QTest::addColumn<QString>("counts");
        QTest::addColumn<QString>("dot");

        auto weighed = [](double quantity, const char *status) {
            return Line{.uuid = "w", .receipt = kSale, .menu = Beer, .quantity = quantity, .total = 100,
                        .status = QString::fromLatin1(status), .createdAt = 1};
        };
        auto soup = [](const char *uuid, const char *status, qint64 at) {
            return Line{.uuid = QString::fromLatin1(uuid), .receipt = kSale, .menu = Borscht, .total = 100,
                        .status = QString::fromLatin1(status), .createdAt = at};
        };
        QTest::newRow("weighed 0.25 ready") << QList<Line>{weighed(0.25, "ready")} << "1/0/0" << "green/green";
        QTest::newRow("weighed 1.5 ready") << QList<Line>{weighed(1.5, "ready")} << "1/0/0" << "green/green";
        QTest::newRow("weighed 0.75 preparing") << QList<Line>{weighed(0.75, "preparing")} << "0/1/0"
                                                << "orange/orange";
        QTest::newRow("weighed 0.3 pending") << QList<Line>{weighed(0.3, "pending")} << "0/0/1" << "none/none";
        QTest::newRow("weighed, not sent") << QList<Line>{weighed(0.5, "")} << "0/0/0" << "none/none";
        QTest::newRow("three soups, all ready")
            << QList<Line>{soup("s1", "ready", 1), soup("s2", "ready", 2), soup("s3", "ready", 3)} << "3/0/0"
            << "green/green";
        QTest::newRow("three soups, two ready, one preparing")
            << QList<Line>{soup("s1", "ready", 1), soup("s2", "ready", 2), soup("s3", "preparing", 3)} << "2/1/0"
            << "orange/green";
        QTest::newRow("three soups, one ready, two pending")
            << QList<Line>{soup("s1", "ready", 1), soup("s2", "pending", 2), soup("s3", "pending", 3)} << "1/0/2"
            << "none/green";
    }

    void dot()
    {
        QFETCH(QList<Line>, items);
        QFETCH(QString, counts);
        QFETCH(QString, dot);
        for (const Line &item : items)
            QVERIFY(addLine(*m_db, item));
        QSignalSpy updates(m_model.get(), &ReceiptItemViewModel::updateInfo);
        m_model->setEnabled(true);
        m_env->order.set(orderOf(kOrder));
        QVERIFY(QTest::qWaitFor([&] { return !updates.isEmpty(); }, 30000));
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(m_model->rowCount(), 1);

        const QModelIndex line = m_model->index(0);
        QCOMPARE(QStringLiteral("%1/%2/%3")
                     .arg(line.data(Roles::CountReadyItemsRole).toInt())
                     .arg(line.data(Roles::CountPreparingItemsRole).toInt())
                     .arg(line.data(Roles::CountPendingItemsRole).toInt()),
                 counts);

        const std::unique_ptr<QObject> view = placeLines();
        QVERIFY(view);
        QMetaObject::invokeMethod(view.get(), "forceLayout");
        QCOMPARE(dotOf(view.get(), 0), dot);
    }
};

QTEST_MAIN(TestKitchenDot)

#include "tst_kitchendot.moc"
#include "zt4App/moc_QuickTestSetup.cpp"
