#include "../CorePageServices.h"
#include "MarkingOperatorStandin.h"
#include "SerialScannerPeer.h"
#include "PageServices.h"
#include "Pages.h"
#include "actions/ActionFactory.h"
#include "actions/IAction.h"
#include "pages/warehousepage/WarehousePage.h"
#include "services/markirovkaonline/MarkirovkaOnlineService.h"
#include "services/scanner/ScanFactory.h"
#include "services/scanner/ScanService.h"
#include "services/useraccess/UserAccessService.h"
#include "core/MoneyFormatter.h"
#include "pages/menupage/models/MenuViewModel.h"
#include "pages/warehousepage/models/StopListMenuViewModel.h"
#include "support/ItemFlowTestCase.h"
#include "zt4App/FingerTap.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

// The warehouse actions on the real kegs panel (its keg dialog and scan
// dialog as the page holds them) over a whole core: real flows on a migrated
// point database, codes read by a serial scanner on a pseudo-terminal through
// the scanner service, the marking operator's stand-in on 127.0.0.1 for the
// keg code's online check, and the real comment dialog of the stop list.
namespace {

const QString kKey = QStringLiteral("operator-key-keg1");
const QByteArray GS("\x1d");
const QByteArray kKegCode = "0104650075199982" "21" "kEg7Qa" + GS + "93Ab1c";

QByteArray rootQml()
{
    return QByteArrayLiteral(R"QML(
import QtQuick
import zt4App

Window {
    objectName: "main"
    width: 1280
    height: 800
    visible: true

    Item {
        objectName: "main.status_dialog"
        property string text
        property string body
        property bool isError
        property int shown: 0
        function show(title, description, error) {
            text = title; body = description; isError = error; shown += 1
        }
    }

    Item {
        objectName: "menupage"
        anchors.fill: parent

        ZTTextAreaDialog {
            objectName: "menupage.text_area_dialog"
            title: "Комментарий к стоп-листу"
            onAccepted: close()
            onRejected: close()
        }
    }

    Item {
        objectName: "warehousepage"
        anchors.fill: parent

        KegsWidget {
            kegModel: warehouse.filterKegViewModel
            kegMenuModel: warehouse.kegMenuViewModel
            tapModel: warehouse.tapViewModel
            allowEditKeg: true
            isMarkingEnabled: false
        }
    }

    Item {
        objectName: "warehousepage.stoplisthost"
        anchors.fill: parent
        visible: false

        Rectangle {
            anchors.fill: parent
            color: Theme.colorBackgroundMain
        }

        StopListWidget {
            categoriesModel: warehouse.menuCategoriesModel
            menuModel: warehouse.filterStopListMenuModel
            isFullChecked: warehouse.isFullChecked
            onCategoryClicked: categoryId => warehouse.filterStopListMenuModel.filterByCategoryId(categoryId)
            onAllChecked: checked => warehouse.stopListModel.fullChecked(checked)
        }
    }
}
)QML");
}

} // namespace

class TestWarehouseActions : public QObject, public ItemFlowTestCase
{
    Q_OBJECT

    std::unique_ptr<WarehousePage> m_page;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_root;
    std::unique_ptr<IAction> m_action;
    std::unique_ptr<MarkingOperatorStandin> m_operator;
    std::unique_ptr<SerialScannerPeer> m_scanner;
    QFuture<void> m_future;
    qint64 m_userVersion = 100;

    enum : int { EditOpenedKeg = 17, ChangeStopList = 18 };

    auto *online() { return static_cast<MarkirovkaOnlineService *>(core().services().markOnlineService); }

    PageServices services() { return corePageServices(core().services(), online()); }

    QObject *item(const char *name) const { return IAction::findItem(m_root.get(), QString::fromLatin1(name)); }
    QObject *status() const { return item("main.status_dialog"); }
    QObject *kegDialog() const { return item("warehousepage.createkegdialog"); }
    QObject *scanDialog() const { return item("warehousepage.scandialog"); }
    QObject *commentDialog() const { return item("menupage.text_area_dialog"); }

    void logInWith(QChar at17, QChar at18)
    {
        User user;
        user.id = kUserId;
        user.firstname = QStringLiteral("Анна");
        user.access = QString(20, QLatin1Char('a'));
        user.access[EditOpenedKeg] = at17;
        user.access[ChangeStopList] = at18;
        user.updated_at = ++m_userVersion;
        env().user.set(user);
    }

    QFuture<void> start(const QString &name, const QJsonObject &args = {})
    {
        Pages pages;
        pages.warehousePage = m_page.get();
        m_action.reset(ActionFactory::create(name, &core(), &env(), pages, services(), m_root.get(), args));
        m_future = m_action->run();
        return m_future;
    }

    bool ended()
    {
        if (!TestSupport::waitFor(m_future, 30000) || m_future.isCanceled())
            return false;
        TestSupport::settlePoolWork();
        return true;
    }

    bool stillWaiting() { return TestSupport::settleEventLoop() && !m_future.isFinished(); }

    static bool opened(QObject *dialog) { return dialog && dialog->property("opened").toBool(); }

    QObject *dialogField(const char *name) const
    {
        return kegDialog() ? IAction::findItem(kegDialog(), QString::fromLatin1(name)) : nullptr;
    }

    // Dish and SideDish on the stop list, read by the page's list; every reload clears the ticks, so
    // ticks are set once the list has settled.
    StopListMenuViewModel *stoppedList()
    {
        if (!exec(QStringLiteral("UPDATE menu SET is_stopped = 1, stopped_comment = 'давно' WHERE id IN (?, ?)"),
                  {int(Dish), int(SideDish)})
            || !TestSupport::waitFor(env().menuModel.update(), 30000))
            return nullptr;
        StopListMenuViewModel *list = m_page->stopListModel();
        list->setEnabled(true);
        list->update();
        if (!QTest::qWaitFor([list] { return list->rowCount() >= 2 && !list->isUpdating(); }, 30000))
            return nullptr;
        // A reload the menu's own reset asks for comes after the first one.
        return TestSupport::settleEventLoop() && !list->isUpdating() ? list : nullptr;
    }

    // A list's rows hang in the item tree only, not among the QObject children; a row the list
    // has put aside is hidden.
    static QQuickItem *shownItem(QQuickItem *root, const QString &name)
    {
        if (!root || !root->isVisible())
            return nullptr;
        if (root->objectName() == name)
            return root;
        const QList<QQuickItem *> children = root->childItems();
        for (QQuickItem *child : children) {
            if (QQuickItem *found = shownItem(child, name))
                return found;
        }
        return nullptr;
    }

    QQuickItem *stopRow(int menuId) const
    {
        return shownItem(qobject_cast<QQuickItem *>(item("warehousepage.stoplisthost")),
                         QStringLiteral("stoplistview.row.%1").arg(menuId));
    }

    // A press at the middle of a shown item, as a finger gives it. A refusal may have grown the
    // form, and the dialog grows with an animation: the finger goes down once the button stood
    // still over two frames, as a person waits for it.
    void press(QObject *object)
    {
        auto *item = qobject_cast<QQuickItem *>(object);
        QVERIFY(item && item->window());
        QVERIFY(FingerTap::tap(item->window(), item, 30000));
    }

    // The code goes on the scanner's line exactly as given; back once the service has passed it on.
    void scan(const QByteArray &code)
    {
        QSignalSpy read(core().services().scanService, &ScanService::textScanned);
        m_scanner->write(code);
        QTRY_COMPARE_WITH_TIMEOUT(read.size(), 1, 30000);
        QCOMPARE(read.first().first().toByteArray(), code);
    }

    // The terminal's serial scanner, each chunk on its line one code.
    void connectScanner()
    {
        m_scanner = std::make_unique<SerialScannerPeer>();
        QVERIFY(m_scanner->isValid());
        const QJsonObject settings{{"port", m_scanner->portPath()}, {"baud_rate", "9600"}, {"const_connect", true},
                                   {"connect_timeout", "1500"}, {"scan_timeout", "0"}};
        QVERIFY(insert(QStringLiteral("scanner"),
                       {{"uuid", "s-1"}, {"terminal_user_id", env().terminalConfig.value().user_id},
                        {"name", "Сканер бара"}, {"type", "com"},
                        {"data", QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact))},
                        {"created_at", 1}, {"updated_at", 1}}));
        ScanService *service = core().services().scanService;
        service->run();
        QTRY_VERIFY_WITH_TIMEOUT(service->factory()->rowCount() == 1 && service->factory()->at(0)->isConnected(), 30000);
    }

    void confirm(const QJsonObject &data)
    {
        QVERIFY(QMetaObject::invokeMethod(kegDialog(), "createClicked",
                                          Q_ARG(QString, QString::fromUtf8(QJsonDocument(data).toJson()))));
    }

    static QJsonObject newKeg(const QJsonValue &tap = 0)
    {
        return {{"menu_id", int(Beer)}, {"quantity", 30}, {"produced_at", 1767225600}, {"tap_id", tap},
                {"rotted_at", 0}, {"expired_at", 1798761600}, {"opened_at", 0}};
    }

    QString newKegColumns(const QString &columns) const
    {
        return rows(QStringLiteral("SELECT %1 FROM keg WHERE uuid NOT IN ('k-1', 'k-2')").arg(columns))
            .join(QLatin1Char('\n'));
    }

    // Online checking for legal entity 1 at the stand-in, answering each code check with `answer`.
    void startOnline(const HttpCoreAnswer &answer)
    {
        m_operator = std::make_unique<MarkingOperatorStandin>(kKey);
        QVERIFY(m_operator->listen(1));
        qputenv("ZT4_MARKING_PRODUCTION_URL", m_operator->baseUrl().toUtf8());
        const QJsonObject entry{{"is_active", true}, {"x-api-key", kKey}};
        env().markirovkaOnlineConfig.set(MarkirovkaOnlineConfig(QJsonObject{{"1", entry}}));
        const QJsonObject cache{{"time", QDateTime::currentSecsSinceEpoch()},
                                {"hosts", QJsonArray{QJsonObject{{"host", m_operator->hostUrl(0)}, {"ping", 20}}}}};
        env().markirovkaCdns.set(QString::fromUtf8(QJsonDocument(cache).toJson(QJsonDocument::Compact)));
        online()->run();
        m_operator->host(0)->setResponder("POST", MarkingOperatorStandin::checkPath,
                                          [answer](const HttpCoreRequest &) { return answer; });
    }

    static HttpCoreAnswer verdict(bool sellable, int delayMs = 0)
    {
        QJsonObject answer = MarkingOperatorStandin::goodVerdict(QString::fromUtf8(kKegCode));
        if (!sellable) {
            QJsonObject entry = answer["codes"].toArray().first().toObject();
            entry["found"] = false;
            entry["utilised"] = false;
            answer["codes"] = QJsonArray{entry};
        }
        return HttpCoreAnswer::json(200, answer, delayMs);
    }

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }

    void init()
    {
        QVERIFY(setUpCore());
        logInWith('a', 'a');
        QVERIFY(insert(QStringLiteral("tap"), {{"id", 1}, {"name", "Кран 1"}, {"created_at", 1}}));
        QVERIFY(insert(QStringLiteral("tap"), {{"id", 2}, {"name", "Кран 2"}, {"created_at", 1}}));
        QVERIFY(addKeg(QStringLiteral("k-1"), 30, 10.5,
                       {{"tap_id", 1}, {"opened_at", 1700000000}, {"rotted_at", 1800000000}}));
        QVERIFY(addKeg(QStringLiteral("k-2"), 20, 0, {{"produced_at", 1767225600}}));
        m_page = std::make_unique<WarehousePage>(&env(), services());
        m_page->enabled();
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        m_engine->rootContext()->setContextProperty(QStringLiteral("moneyFormatter"), new MoneyFormatter(m_engine.get()));
        m_engine->rootContext()->setContextProperty(QStringLiteral("warehouse"), m_page.get());
        QQmlComponent component(m_engine.get());
        component.setData(rootQml(), QUrl(QStringLiteral("qrc:/warehouseactions/Root.qml")));
        m_root.reset(component.create());
        if (!m_root)
            qWarning() << component.errors();
        QVERIFY(m_root);
        QVERIFY(kegDialog() && scanDialog() && commentDialog());
        connectScanner();
    }

    void cleanup()
    {
        if (m_action)
            TestSupport::settlePoolWork();
        m_action.reset();
        m_root.reset();
        m_engine.reset();
        m_page.reset();
        m_operator.reset();
        if (m_scanner)
            core().services().scanService->stop();
        m_scanner.reset();
        qunsetenv("ZT4_MARKING_PRODUCTION_URL");
        drop();
    }

    // The scan: a code with the separator (as a byte or escaped), read with
    // spaces around it, or skipped; the check's answer reaches the dialog and
    // the flow gets what was known when the button was pressed.
    void createKeg_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<HttpCoreAnswer>("answer");
        QTest::addColumn<bool>("confirmEarly");
        QTest::addColumn<QString>("shownStatus");
        QTest::addColumn<QString>("stored"); // markcode | rr_status | rr_description

        const QString ok = QStringLiteral("Маркировка прошла проверку в онлайн режиме");
        const QString blocked = QStringLiteral("Маркировка не прошла проверку в онлайн режиме: Код не найден, КИ не нанесен");
        const QByteArray escaped = "0104650075199982" "21" "kEg7Qa\\u001d93Ab1c";
        const QByteArray spaced = "  " + kKegCode + " \n";
        QTest::newRow("separator byte, valid") << kKegCode << verdict(true) << false << "success"
                                               << QStringLiteral("%1|success|%2").arg(QString::fromLatin1(kKegCode.toBase64()), ok);
        QTest::newRow("escaped separator") << escaped << verdict(true) << false << "success"
                                           << QStringLiteral("%1|success|%2").arg(QString::fromLatin1(escaped.toBase64()), ok);
        QTest::newRow("spaces tested trimmed, sent as read")
            << spaced << verdict(true) << false << "success"
            << QStringLiteral("%1|success|%2").arg(QString::fromLatin1(spaced.toBase64()), ok);
        QTest::newRow("blocked") << kKegCode << verdict(false) << false << "blocked"
                                 << QStringLiteral("%1|blocked|%2").arg(QString::fromLatin1(kKegCode.toBase64()), blocked);
        QTest::newRow("check failed") << kKegCode << HttpCoreAnswer::json(500, {}) << false << "pending"
                                      << QStringLiteral("%1||").arg(QString::fromLatin1(kKegCode.toBase64()));
        QTest::newRow("late answer") << kKegCode << verdict(true, 1500) << true << "success"
                                     << QStringLiteral("%1||").arg(QString::fromLatin1(kKegCode.toBase64()));
        QTest::newRow("skipped") << QByteArray() << verdict(true) << false << "pending" << QStringLiteral("||");
    }
    void createKeg()
    {
        QFETCH(QByteArray, code);
        QFETCH(HttpCoreAnswer, answer);
        QFETCH(bool, confirmEarly);
        QFETCH(QString, shownStatus);
        QFETCH(QString, stored);
        startOnline(answer);

        start(QStringLiteral("create_keg_action"));
        QTRY_VERIFY_WITH_TIMEOUT(opened(scanDialog()), 30000);
        if (code.isEmpty())
            QVERIFY(QMetaObject::invokeMethod(scanDialog(), "skipScanClicked"));
        else
            scan(code);
        QTRY_VERIFY_WITH_TIMEOUT(opened(kegDialog()), 30000);
        QVERIFY(!opened(scanDialog()));
        QCOMPARE(kegDialog()->property("markcode").toString(), QString::fromUtf8(code));
        QCOMPARE(kegDialog()->property("acceptText").toString(), QStringLiteral("Добавить"));
        QCOMPARE(kegDialog()->property("isConnect").toBool(), false);
        // A second scan while the dialog is open changes nothing.
        scan("0104650075199982" "21" "other" + GS + "93zzzz");
        QCOMPARE(kegDialog()->property("markcode").toString(), QString::fromUtf8(code));

        if (!confirmEarly) {
            if (shownStatus != QLatin1String("pending"))
                QTRY_COMPARE_WITH_TIMEOUT(kegDialog()->property("rrStatus").toString(), shownStatus, 30000);
            // A failed check leaves "pending" once it has been tried.
            if (!code.isEmpty())
                QTRY_VERIFY_WITH_TIMEOUT(m_operator->checkCount() > 0, 30000);
            // The check's answer, if any, has come once its request is no longer on the pool.
            QVERIFY(TestSupport::settleEventLoop());
            QCOMPARE(kegDialog()->property("rrStatus").toString(), shownStatus);
            QCOMPARE(m_operator->checkCount() > 0, !code.isEmpty());
        }
        confirm(newKeg());
        QVERIFY(ended());
        QCOMPARE(newKegColumns(QStringLiteral("IFNULL(markcode, ''), IFNULL(rr_status, ''), IFNULL(rr_description, '')")),
                 stored);
        QCOMPARE(status()->property("text").toString(), QStringLiteral("Кега успешно добавлена"));
        QCOMPARE(status()->property("isError").toBool(), false);
        QTRY_VERIFY_WITH_TIMEOUT(!opened(kegDialog()), 30000);
        if (confirmEarly) {
            // The screen deletes the ended action: its check's later answer is dropped.
            m_action.reset();
            QTRY_VERIFY_WITH_TIMEOUT(m_operator->checkCount() > 0, 30000);
            // Its request holds a thread of the pool until the answer comes.
            QVERIFY(TestSupport::settleEventLoop());
            QCOMPARE(kegDialog()->property("rrStatus").toString(), QStringLiteral("pending"));
        }
    }

    // A code without the separator is refused on the scan dialog, which stays
    // and takes the next scan; the keg dialog's refusal by the flow keeps it
    // open with the action, and a corrected confirmation goes through.
    void refusalsKeepTheDialogs()
    {
        startOnline(verdict(true));
        start(QStringLiteral("create_keg_action"));
        QTRY_VERIFY_WITH_TIMEOUT(opened(scanDialog()), 30000);
        scan("0104650075199982" "21" "noseparator93Ab1c");
        QCOMPARE(scanDialog()->property("errorText").toString(),
                 QStringLiteral("В коде маркировки нет GS1 символа. Отсканируйте DataMatrix"));
        QVERIFY(stillWaiting());
        QVERIFY(opened(scanDialog()));
        scan(kKegCode);
        QTRY_VERIFY_WITH_TIMEOUT(opened(kegDialog()), 30000);

        confirm(newKeg(QStringLiteral("1")));
        QTRY_COMPARE_WITH_TIMEOUT(status()->property("shown").toInt(), 1, 30000);
        QCOMPARE(status()->property("text").toString(), QStringLiteral("К крану уже подключена кега"));
        QCOMPARE(status()->property("isError").toBool(), true);
        QVERIFY(stillWaiting());
        QVERIFY(opened(kegDialog()));
        QCOMPARE(newKegColumns(QStringLiteral("uuid")), QString());

        confirm(newKeg(QStringLiteral("2")));
        QVERIFY(ended());
        QCOMPARE(newKegColumns(QStringLiteral("tap_id")), QStringLiteral("2"));
    }

    // Cancelling either dialog closes it and ends the action with nothing written.
    void cancelEnds_data()
    {
        QTest::addColumn<bool>("atScan");
        QTest::newRow("scan dialog") << true;
        QTest::newRow("keg dialog") << false;
    }
    void cancelEnds()
    {
        QFETCH(bool, atScan);
        start(QStringLiteral("create_keg_action"));
        QTRY_VERIFY_WITH_TIMEOUT(opened(scanDialog()), 30000);
        if (!atScan) {
            QVERIFY(QMetaObject::invokeMethod(scanDialog(), "skipScanClicked"));
            QTRY_VERIFY_WITH_TIMEOUT(opened(kegDialog()), 30000);
        }
        QVERIFY(QMetaObject::invokeMethod(atScan ? scanDialog() : kegDialog(), "reject"));
        QVERIFY(ended());
        QTRY_VERIFY_WITH_TIMEOUT(!opened(scanDialog()) && !opened(kegDialog()), 30000);
        QCOMPARE(newKegColumns(QStringLiteral("uuid")), QString());
    }

    // Attach and edit open the dialog filled from the keg: its own tap first,
    // the connect switch as the mode says; an edit keeps the stored marking.
    void kegDialogFromKeg_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("keg");
        QTest::addColumn<bool>("onlyConnect");
        QTest::addColumn<bool>("isConnect");
        QTest::addColumn<QString>("acceptText");
        QTest::addColumn<QString>("firstTap");
        QTest::addColumn<QString>("title");
        QTest::newRow("attach a keg in store") << "attach_keg_action" << "k-2" << true << true << "Подключить" << "Кран 2"
                                               << "Кега успешно подключена";
        QTest::newRow("edit a keg on its tap") << "edit_keg_action" << "k-1" << false << true << "Изменить" << "Кран 1"
                                               << "Кега успешно изменена";
        QTest::newRow("edit a keg in store") << "edit_keg_action" << "k-2" << false << false << "Изменить" << "Кран 2"
                                             << "Кега успешно изменена";
    }
    void kegDialogFromKeg()
    {
        QFETCH(QString, action);
        QFETCH(QString, keg);
        QFETCH(bool, onlyConnect);
        QFETCH(bool, isConnect);
        QFETCH(QString, acceptText);
        QFETCH(QString, firstTap);
        QFETCH(QString, title);
        const QString markBefore = scalar(QStringLiteral("SELECT markcode || '|' || rr_status || '|' || rr_description "
                                                         "FROM keg WHERE uuid = ?"),
                                          {keg})
                                       .toString();

        start(action, {{"keg_uuid", keg}});
        QTRY_VERIFY_WITH_TIMEOUT(opened(kegDialog()), 30000);
        QCOMPARE(kegDialog()->property("onlyConnect").toBool(), onlyConnect);
        QCOMPARE(kegDialog()->property("isConnect").toBool(), isConnect);
        QCOMPARE(kegDialog()->property("editKeg").toBool(), !onlyConnect);
        QCOMPARE(kegDialog()->property("acceptText").toString(), acceptText);
        QCOMPARE(kegDialog()->property("markcode").toString(), QStringLiteral("0104600000000000215kegcode"));
        QObject *volume = IAction::findItem(kegDialog(), QStringLiteral("createkegdialog.volume"));
        QVERIFY(volume);
        QCOMPARE(volume->property("text").toString(), keg == QLatin1String("k-1") ? QStringLiteral("30") : QStringLiteral("20"));
        // The tap selector starts on its first row: the keg's own tap, else the first free one.
        QTRY_COMPARE_WITH_TIMEOUT(m_page->tapViewModel()->index(0, 0).data(Qt::UserRole + 2).toString(), firstTap, 30000);

        const qint64 later = QDateTime::currentSecsSinceEpoch() + 86400;
        confirm({{"menu_id", int(Beer)}, {"quantity", 25}, {"produced_at", 1767225600},
                 {"tap_id", keg == QLatin1String("k-1") ? QStringLiteral("1") : QStringLiteral("2")},
                 {"rotted_at", later}, {"expired_at", 1798761600}, {"opened_at", 1700000000}});
        QVERIFY(ended());
        QCOMPARE(status()->property("text").toString(), title);
        QCOMPARE(status()->property("isError").toBool(), false);
        QTRY_VERIFY_WITH_TIMEOUT(!opened(kegDialog()), 30000);
        QCOMPARE(scalar(QStringLiteral("SELECT tap_id FROM keg WHERE uuid = ?"), {keg}).toString(),
                 keg == QLatin1String("k-1") ? QStringLiteral("1") : QStringLiteral("2"));
        QCOMPARE(scalar(QStringLiteral("SELECT markcode || '|' || rr_status || '|' || rr_description "
                                       "FROM keg WHERE uuid = ?"),
                        {keg})
                     .toString(),
                 markBefore);
    }

    // By hand through the form: a skipped scan, a volume typed, the accept button. A flow that
    // refuses keeps the dialog and what was typed; the corrected retry stores the keg.
    void kegFormByHand()
    {
        start(QStringLiteral("create_keg_action"));
        QTRY_VERIFY_WITH_TIMEOUT(opened(scanDialog()), 30000);
        QVERIFY(QMetaObject::invokeMethod(scanDialog(), "skipScanClicked"));
        QTRY_VERIFY_WITH_TIMEOUT(opened(kegDialog()), 30000);
        QVERIFY(!dialogField("createkegdialog.marking")->property("visible").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(dialogField("createkegdialog.menu")->property("count").toInt() > 0, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(dialogField("createkegdialog.tap")->property("count").toInt() > 0, 30000);
        // The point's lists finish loading first (the keg actions' last): their end reloads the tap list under the form.
        QVERIFY(TestSupport::settlePoolWork());
        dialogField("createkegdialog.volume")->setProperty("text", QStringLiteral("12.5"));
        kegDialog()->setProperty("isConnect", true);
        dialogField("createkegdialog.rottedDays")->setProperty("text", QStringLiteral("3"));
        const QString tap = dialogField("createkegdialog.tap")->property("currentValue").toString();
        QCOMPARE(tap, QStringLiteral("2"));

        // The tap goes from the point between the list's reading and the press.
        QVERIFY(exec(QStringLiteral("DELETE FROM tap WHERE id = 2")));
        press(dialogField("createkegdialog.accept"));
        QTRY_COMPARE_WITH_TIMEOUT(status()->property("shown").toInt(), 1, 30000);
        QCOMPARE(status()->property("text").toString(), QStringLiteral("Кран не найден"));
        QVERIFY(stillWaiting());
        QVERIFY(opened(kegDialog()));
        QCOMPARE(dialogField("createkegdialog.volume")->property("text").toString(), QStringLiteral("12.5"));
        QCOMPARE(dialogField("createkegdialog.rottedDays")->property("text").toString(), QStringLiteral("3"));
        QCOMPARE(newKegColumns(QStringLiteral("uuid")), QString());

        QVERIFY(insert(QStringLiteral("tap"), {{"id", 2}, {"name", "Кран 2"}, {"created_at", 1}}));
        press(dialogField("createkegdialog.accept"));
        QVERIFY(ended());
        QTRY_VERIFY_WITH_TIMEOUT(!opened(kegDialog()), 30000);
        QCOMPARE(newKegColumns(QStringLiteral("quantity || '|' || tap_id || '|' || IFNULL(markcode, '')")),
                 QStringLiteral("12.5|2|"));
        QCOMPARE(status()->property("text").toString(), QStringLiteral("Кега успешно добавлена"));
    }

    // Attach by hand: the form comes locked but for the tap row; the keg lands on the first free tap.
    void attachByHand()
    {
        // An expiry a week ahead of the run, so the form keeps it whatever the day.
        QVERIFY(exec(QStringLiteral("UPDATE keg SET expired_at = ? WHERE uuid = 'k-2'"),
                     {QDateTime::currentSecsSinceEpoch() + 7 * 86400}));
        start(QStringLiteral("attach_keg_action"), {{"keg_uuid", "k-2"}});
        QTRY_VERIFY_WITH_TIMEOUT(opened(kegDialog()), 30000);
        QVERIFY(!dialogField("createkegdialog.dates")->property("enabled").toBool());
        QVERIFY(!dialogField("createkegdialog.menuRow")->property("enabled").toBool());
        QVERIFY(dialogField("createkegdialog.tapRow")->property("enabled").toBool());
        // The stored expiry still lies ahead: only the days are wanted.
        press(dialogField("createkegdialog.accept"));
        QCOMPARE(dialogField("createkegdialog.rottedDays")->property("isError").toBool(), true);
        dialogField("createkegdialog.rottedDays")->setProperty("text", QStringLiteral("2"));
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        press(dialogField("createkegdialog.accept"));
        QVERIFY(ended());
        QCOMPARE(scalar(QStringLiteral("SELECT tap_id FROM keg WHERE uuid = 'k-2'")).toString(), QStringLiteral("2"));
        QVERIFY(scalar(QStringLiteral("SELECT rotted_at FROM keg WHERE uuid = 'k-2'")).toLongLong() >= before + 2 * 86400 - 86400);
    }

    // The stop list on the page's real models: a row's tick reaches the model, the select-all
    // ticks positions the category hides too, and the box follows the model.
    void stopListTicks()
    {
        StopListMenuViewModel *list = stoppedList();
        QVERIFY(list);
        QObject *host = item("warehousepage.stoplisthost");
        host->setProperty("visible", true);
        QObject *dishRow = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((dishRow = stopRow(Dish)) && dishRow->property("height").toDouble() > 0, 30000);
        QObject *selectAll = item("stoplistview.selectAll");
        // The ticked positions, by id: the list holds the whole menu, the stopped ones among it.
        const auto ticked = [list]() {
            QStringList ids;
            for (int row = 0; row < list->rowCount(); ++row) {
                if (list->index(row, 0).data(StopListMenuViewModel::IsCheckRole).toBool())
                    ids << QString::number(list->index(row, 0).data(StopListMenuViewModel::MenuIdRole).toInt());
            }
            return ids.join(QLatin1Char(','));
        };
        const QString both = QStringLiteral("%1,%2").arg(int(Dish)).arg(int(SideDish));
        QCOMPARE(ticked(), QString());

        QVERIFY(TestSupport::settleEventLoop());
        press(shownItem(qobject_cast<QQuickItem *>(dishRow), QStringLiteral("stop.check")));
        QTRY_COMPARE_WITH_TIMEOUT(ticked(), QString::number(int(Dish)), 30000);
        QCOMPARE(m_page->isFullChecked(), false);
        QCOMPARE(selectAll->property("checked").toBool(), false);

        // A category that holds neither: the select-all still ticks both.
        m_page->filterStopListMenuModel()->filterByCategoryId(999);
        QTRY_COMPARE_WITH_TIMEOUT(m_page->filterStopListMenuModel()->rowCount(), 0, 30000);
        press(selectAll);
        QTRY_COMPARE_WITH_TIMEOUT(ticked(), both, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(selectAll->property("checked").toBool(), true, 30000);
        QCOMPARE(list->toJson().value(QStringLiteral("menu_ids")).toArray().size(), 2);

        // Shown again, the rows follow the model; unticking one turns the box off, ticking it back on.
        m_page->filterStopListMenuModel()->filterByCategoryId(-1);
        // The rows come anew with each change of the filter: the box is looked up each time.
        const auto dishCheck = [this]() -> QQuickItem * {
            QQuickItem *row = stopRow(Dish);
            QQuickItem *box = shownItem(row, QStringLiteral("stop.check"));
            return box && box->window() && row->height() > 0 ? box : nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(dishCheck() && dishCheck()->property("checked").toBool(), 30000);
        QVERIFY(TestSupport::settleEventLoop());
        press(dishCheck());
        QTRY_COMPARE_WITH_TIMEOUT(selectAll->property("checked").toBool(), false, 30000);
        QCOMPARE(ticked(), QString::number(int(SideDish)));
        QTRY_VERIFY_WITH_TIMEOUT(dishCheck() && !dishCheck()->property("checked").toBool(), 30000);
        QVERIFY(TestSupport::settleEventLoop());
        press(dishCheck());
        QTRY_COMPARE_WITH_TIMEOUT(selectAll->property("checked").toBool(), true, 30000);
        QCOMPARE(ticked(), both);
        press(selectAll);
        QTRY_COMPARE_WITH_TIMEOUT(ticked(), QString(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(dishCheck() && !dishCheck()->property("checked").toBool(), 30000);
    }

    // Editing an opened keg is a right of its own: denied, nothing opens.
    void editRightDenied()
    {
        logInWith('d', 'a');
        start(QStringLiteral("edit_keg_action"), {{"keg_uuid", "k-1"}});
        QVERIFY(ended());
        QCOMPARE(status()->property("text").toString(), QStringLiteral("Недостаточно прав"));
        QVERIFY(!opened(kegDialog()));
    }

    // From the warehouse page: the ticked stopped dishes are taken off
    // without a comment. From the menu: stopping asks for a comment, which a
    // cancel answers with nothing changed.
    void stopList_data()
    {
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<int>("commentAnswer"); // 0 none asked, 1 accepted, 2 cancelled
        QTest::addColumn<QString>("stopped"); // is_stopped|comment of Dish, then SideDish
        QTest::newRow("warehouse, ticked") << QJsonObject() << 0 << "0|\n0|";
        QTest::newRow("menu, stopped dish off at once") << QJsonObject{{"menu_ids", QJsonArray{int(Dish)}}, {"is_stopped", true}}
                                                        << 0 << "1|давно\n0|";
        QTest::newRow("menu, stop with a comment") << QJsonObject{{"menu_ids", QJsonArray{int(Cider)}}, {"is_stopped", false}}
                                                   << 1 << "1|давно\n1|кончилось\n1|давно";
        QTest::newRow("menu, comment cancelled") << QJsonObject{{"menu_ids", QJsonArray{int(Cider)}}, {"is_stopped", false}}
                                                 << 2 << "1|давно\n1|давно";
    }
    void stopList()
    {
        QFETCH(QJsonObject, args);
        QFETCH(int, commentAnswer);
        QFETCH(QString, stopped);
        StopListMenuViewModel *list = stoppedList();
        QVERIFY(list);
        // The menu's tiles, shown meanwhile: they follow the stored marks with no reload asked.
        MenuViewModel tiles(&env());
        tiles.setEnabled(true);
        tiles.update();
        QTRY_VERIFY_WITH_TIMEOUT(tiles.rowCount() > 0 && !tiles.isUpdating(), 30000);
        const auto shownStops = [&tiles] {
            QStringList marks;
            for (int row = 0; row < tiles.rowCount(); ++row) {
                const QModelIndex at = tiles.index(row, 0);
                if (at.data(MenuViewModel::IsStoppedRole).toBool())
                    marks << QString::number(at.data(MenuViewModel::MenuIdRole).toInt());
            }
            std::sort(marks.begin(), marks.end());
            return marks.join(QLatin1Char(','));
        };
        const auto storedStops = [this] {
            return rows(QStringLiteral("SELECT id FROM menu WHERE is_stopped = 1 AND is_active = 1 AND deleted_at IS NULL "
                                       "ORDER BY CAST(id AS TEXT)"))
                .join(QLatin1Char(','));
        };
        QCOMPARE(shownStops(), storedStops());
        if (args.isEmpty()) {
            for (int row = 0; row < list->rowCount(); ++row)
                list->setData(list->index(row, 0), true, StopListMenuViewModel::IsCheckRole);
            QCOMPARE(list->toJson().value(QStringLiteral("menu_ids")).toArray().size(), 2);
        }

        start(QStringLiteral("change_stop_list_action"), args);
        if (commentAnswer == 0) {
            QVERIFY(ended());
            QVERIFY(!opened(commentDialog()));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(opened(commentDialog()), 30000);
            if (commentAnswer == 1) {
                commentDialog()->setProperty("text", QStringLiteral("кончилось"));
                QVERIFY(QMetaObject::invokeMethod(commentDialog(), "accepted"));
            } else {
                QVERIFY(QMetaObject::invokeMethod(commentDialog(), "reject"));
            }
            QVERIFY(ended());
            QCOMPARE(commentDialog()->property("text").toString(), QString());
        }
        QCOMPARE(rows(QStringLiteral("SELECT is_stopped, IFNULL(stopped_comment, '') FROM menu WHERE is_stopped = 1 "
                                     "OR id IN (%1, %2) ORDER BY is_stopped = 0, id")
                          .arg(int(Dish))
                          .arg(int(SideDish)))
                     .join(QLatin1Char('\n'))
                     .replace(QStringLiteral("0|давно"), QStringLiteral("0|")),
                 stopped);
        QCOMPARE(status()->property("shown").toInt(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(shownStops(), storedStops(), 30000);
    }

    // A PIN that is not given ends the action; the shared comment dialog then
    // serves the next stop-list action alone.
    void refusedPinLeavesTheDialogAlone()
    {
        logInWith('a', 'i');
        QSignalSpy pin(core().services().userAccessService, &UserAccessService::requestAccess);
        start(QStringLiteral("change_stop_list_action"), {{"menu_ids", QJsonArray{int(Vodka)}}, {"is_stopped", false}});
        QTRY_COMPARE_WITH_TIMEOUT(pin.size(), 1, 30000);
        core().services().userAccessService->reject();
        QVERIFY(ended());
        QVERIFY(!opened(commentDialog()));
        m_action.reset();

        logInWith('a', 'a');
        start(QStringLiteral("change_stop_list_action"), {{"menu_ids", QJsonArray{int(Cider)}}, {"is_stopped", false}});
        QTRY_VERIFY_WITH_TIMEOUT(opened(commentDialog()), 30000);
        commentDialog()->setProperty("text", QStringLiteral("нет поставки"));
        QVERIFY(QMetaObject::invokeMethod(commentDialog(), "accepted"));
        QVERIFY(ended());
        QCOMPARE(rows(QStringLiteral("SELECT id || '|' || stopped_comment FROM menu WHERE is_stopped = 1")),
                 QStringList{QStringLiteral("%1|нет поставки").arg(int(Cider))});
    }
};

QTEST_MAIN(TestWarehouseActions)
#include "tst_warehouseactions.moc"
