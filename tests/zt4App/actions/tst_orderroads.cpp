#include "CorePageServices.h"
#include "PageServices.h"
#include "Pages.h"
#include "QmlAppEnv.h"
#include "StandinRoad.h"
#include "pages/menupage/MenuPage.h"
#include "services/codecheck/CodeCheckService.h"
#include "services/codecheck/MarkirovkaParser.h"
#include "services/scanner/ScanService.h"
#include "support/ItemFlowTestCase.h"

#include <QSignalSpy>
#include <QTest>

namespace {
const QByteArray GS("\x1d");
const QByteArray kCode = "0104607009780207" "21" "5!&SrL" + GS + "93dGVz";
const QByteArray kOtherCode = "0104607009780207" "21" "7aB%Qx" + GS + "93Jk0p";
} // namespace

// Marked goods, draught beer and clearing, through the real flows into point.db:
// the actions on the stand-in pages, with the core's own marking check and scanner.
class TestOrderRoads : public QObject, public ItemFlowTestCase
{
    Q_OBJECT

    StandinRoad m_road;
    std::unique_ptr<QmlAppEnv> m_qmlEnv;
    std::unique_ptr<MenuPage> m_menuPage;

    QObject *item(const char *name) const { return m_road.item(name); }

    PageServices services() { return corePageServices(core().services()); }

    void start(const QJsonObject &args, const QString &name = QStringLiteral("create_receipt_item_clicked"))
    {
        Pages pages{};
        pages.menuPage = m_menuPage.get();
        m_road.start(name, &core(), &env(), pages, services(), args);
    }

    bool endedNormally() { return m_road.endedNormally(); }

    bool stillWaiting() { return TestSupport::settleEventLoop() && !m_road.actionFinished(); }

    qlonglong lines(int menuId) const
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM receipt_item WHERE deleted_at IS NULL AND menu_id = ?"), {menuId});
    }

    void scan(const QByteArray &code) { Q_EMIT core().services().scanService->textScanned(code); }

    static QJsonObject tile(int menuId, const QString &saleSpecification, int paymentObject)
    {
        return {{"menu_id", menuId},         {"measurement", "шт"},
                {"is_bulk", false},          {"is_mod", false},
                {"sale_specification", saleSpecification}, {"payment_object", paymentObject}};
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(setUpCore());
        User user;
        user.id = kUserId;
        user.firstname = QStringLiteral("Анна");
        user.access = QString(20, QLatin1Char('a'));
        user.updated_at = 2;
        env().user.set(user);
        // The dish's product code, for scans the menu page takes by itself.
        QVERIFY(insert(QStringLiteral("barcode"), {{"id", 1}, {"menu_id", int(Dish)}, {"barcode", "04607009780207"}}));
        QVERIFY(TestSupport::waitFor(env().barcodeModel.update(), 30000));
        const QString failed = m_road.load();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        m_qmlEnv = std::make_unique<QmlAppEnv>(&env(), services().logicService);
        m_menuPage = std::make_unique<MenuPage>(m_qmlEnv.get(), &env(), services(), m_qmlEnv->receiptItemViewModel());
        // The menu page is shown: it takes scans itself.
        m_menuPage->scanEnable();
    }

    void cleanup()
    {
        m_road.dropAction();
        m_menuPage.reset();
        m_qmlEnv.reset();
        m_road.unload();
        drop();
    }

    // Every ending of the scan dialog: a scanned code, the skip, a code
    // already in the order (the dialog waits, then is closed), the close.
    // Afterwards the menu page takes one scan as one line again.
    void markedDish_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<int>("added");
        QTest::addColumn<bool>("withCode");
        QTest::newRow("code scanned") << "scan" << 1 << true;
        QTest::newRow("scan skipped") << "skip" << 1 << false;
        QTest::newRow("code already there") << "present" << 0 << false;
        QTest::newRow("dialog closed") << "close" << 0 << false;
    }

    void markedDish()
    {
        QFETCH(QString, ending);
        QFETCH(int, added);
        QFETCH(bool, withCode);
        const QString code = QString::fromUtf8(MarkirovkaParser(kCode).toBase64());
        if (ending == QLatin1String("present")) {
            QVERIFY(addReceipt(TestSupport::fixtureUuid('r', 1)));
            QVERIFY(addLine(TestSupport::fixtureUuid('i', 1), TestSupport::fixtureUuid('r', 1), SideDish, 10000, 1,
                            {{"markcode", code}}));
        }
        QObject *dialog = item("menupage.required_scan_dialog");
        start(tile(Dish, QStringLiteral("simple"), 31));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), 30000);
        QVERIFY(stillWaiting());

        if (ending == QLatin1String("skip")) {
            QVERIFY(QMetaObject::invokeMethod(dialog, "skipScanClicked"));
        } else if (ending == QLatin1String("close")) {
            dialog->setProperty("opened", false);
            QVERIFY(QMetaObject::invokeMethod(dialog, "rejected"));
        } else {
            scan(kCode);
            // A second scan while the first is handled is not taken.
            scan(kCode);
        }
        if (ending == QLatin1String("present")) {
            QTRY_COMPARE_WITH_TIMEOUT(dialog->property("errorText").toString(), QStringLiteral("Позиция уже есть"), 30000);
            QVERIFY(stillWaiting());
            QVERIFY(dialog->property("opened").toBool());
            dialog->setProperty("opened", false);
            QVERIFY(QMetaObject::invokeMethod(dialog, "rejected"));
        }
        QVERIFY(endedNormally());
        QCOMPARE(lines(Dish), qlonglong(added));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM receipt_item WHERE menu_id = ? AND markcode = ?"),
                       {int(Dish), code}),
                 qlonglong(withCode ? 1 : 0));
        QTRY_COMPARE(dialog->property("opened").toBool(), false);

        // The page's own scanning is back, once.
        scan(kOtherCode);
        QTRY_COMPARE_WITH_TIMEOUT(lines(Dish), qlonglong(added + 1), 30000);
        TestSupport::settlePoolWork();
        QCOMPARE(lines(Dish), qlonglong(added + 1));
    }

    // A pour of half a litre lowers the keg; the new line's code check starts
    // once, unless the integrator marks draught beer for the legal entity.
    void pour_data()
    {
        QTest::addColumn<bool>("integratorMarking");
        QTest::newRow("checked here") << false;
        QTest::newRow("integrator marking") << true;
    }

    void pour()
    {
        QFETCH(bool, integratorMarking);
        QVERIFY(addKeg(QStringLiteral("k-1"), 30, 10, {{"tap_id", 1}}));
        QVERIFY(addSpilledBefore(QStringLiteral("k-1"), 10));
        if (integratorMarking)
            enableIntegratorMarking(1);
        auto *checks = core().services().codeCheckService;
        QSignalSpy checked(checks, &CodeCheckService::checkFinished);
        QObject *dialog = item("menupage.select_keg_dialog");
        start(tile(Beer, QStringLiteral("keg_alcohol"), 1));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), 30000);
        QVERIFY(m_menuPage->tapKegViewModel()->isEnabled());
        QVERIFY(QMetaObject::invokeMethod(dialog, "addClicked", Q_ARG(QString, QStringLiteral("k-1")), Q_ARG(double, 0.5)));
        QVERIFY(endedNormally());
        QCOMPARE(lines(Beer), 1);
        QCOMPARE(column(QStringLiteral("keg"), QStringLiteral("used_quantity"), QStringLiteral("k-1")).toDouble(), 10.5);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM receipt_item WHERE menu_id = ? AND quantity = 0.5"), {int(Beer)}), 1);
        QTRY_VERIFY(!m_menuPage->tapKegViewModel()->isEnabled());
        if (integratorMarking) {
            QCoreApplication::processEvents();
            QCOMPARE(checks->queuedCount(), 0);
            QCOMPARE(checked.size(), 0);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(checked.size(), 1, 30000);
        }
    }

    // Clearing an order with a line in the kitchen asks the cause and stores it with every line.
    void clearingStoresTheCause()
    {
        const QString receipt = TestSupport::fixtureUuid('r', 1);
        QVERIFY(addReceipt(receipt));
        QVERIFY(addLine(TestSupport::fixtureUuid('i', 1), receipt, Dish, 20000, 1, {{"in_work", 1}}));
        QVERIFY(addLine(TestSupport::fixtureUuid('i', 2), receipt, SideDish, 10000, 2));
        QObject *dialog = item("menupage.cause_dialog");
        start({{"uuid", kOrder}, {"cause", false}}, QStringLiteral("clear_order_clicked"));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), 30000);
        QVERIFY(QMetaObject::invokeMethod(dialog, "causeClicked", Q_ARG(QString, QStringLiteral("client_cancel"))));
        QVERIFY(endedNormally());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM receipt_item WHERE deleted_at IS NULL")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM receipt_item WHERE deleted_reason = 'client_cancel'")), 2);
    }
};

QTEST_MAIN(TestOrderRoads)
#include "tst_orderroads.moc"
