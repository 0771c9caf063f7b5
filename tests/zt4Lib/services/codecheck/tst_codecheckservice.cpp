#include "LocalModuleStandin.h"
#include "MarkingOperatorStandin.h"
#include "core/exceptions/TextException.h"
#include "services/codecheck/CodeCheckService.h"
#include "services/codecheck/MarkirovkaParser.h"
#include "services/markirovkaoffline/MarkirovkaOfflineService.h"
#include "services/markirovkaonline/MarkirovkaOnlineService.h"
#include "services/scanner/ScanService.h"
#include "support/ItemFlowTestCase.h"
#include "support/KktServiceFixtures.h"
#include "support/ReferenceFixtures.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using TestSupport::RecordingKktDevice;

namespace {

const QString kKey = QStringLiteral("operator-key-7f3a");
const QString kModulePassword = QStringLiteral("lm-pass-31x");
const QByteArray GS("\x1d");
// Real product codes as the scanner gives them: GTIN, serial, separator, tail.
const QByteArray kMilk = "0104607009780207" "21" "5!&SrL" + GS + "93dGVz";
const QByteArray kMilk2 = "0104607009780207" "21" "7aB%Qx" + GS + "93Jk0p";
const QByteArray kMilk3 = "0104607009780207" "21" "c9-'Lm" + GS + "93Tz1q";
// Its GTIN holds "21": only the identifiers keep it whole.
const QByteArray kWater = "0104602112345670" "21" "ABC123" + GS + "93Zx9w";
const QByteArray kShoes = "0104650117240408" "21" "e3CXGa.1kIwnb" + GS + "91EE06" + GS + "92abcdef";
const QByteArray kShoes2 = "0104650117240408" "21" "Qm7tRw.2pZyxc" + GS + "91EE06" + GS + "92abcdef";

QString base64(const QByteArray &code)
{
    return QString::fromUtf8(code.toBase64());
}

// Tag 2106 as the register's answer carries it.
QJsonObject registerVerdict(int tag)
{
    const char *bits[] = {"imcCheckFlag", "imcCheckResult", "imcStatusInfo", "imcEstimatedStatusCorrect", "ecrStandAloneFlag"};
    QJsonObject info;
    for (int bit = 0; bit < 5; ++bit)
        info.insert(QLatin1String(bits[bit]), bool(tag & (1 << bit)));
    return {{"onlineValidation", QJsonObject{{"itemInfoCheckResult", info}}}};
}

QJsonObject verdictWith(const QJsonObject &changes)
{
    QJsonObject answer = MarkingOperatorStandin::goodVerdict(QString::fromUtf8(kMilk));
    QJsonObject entry = answer["codes"].toArray().first().toObject();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        entry[it.key()] = it.value();
    answer["codes"] = QJsonArray{entry};
    return answer;
}

// The answers the cases share: the operator's verdict on kMilk, its refusal
// (a code without a verdict) and the module's pass.
HttpCoreAnswer operatorAllows()
{
    return HttpCoreAnswer::json(200, MarkingOperatorStandin::goodVerdict(QString::fromUtf8(kMilk)));
}

HttpCoreAnswer operatorRefuses()
{
    QJsonObject refusedCode = MarkingOperatorStandin::goodVerdict(QString::fromUtf8(kMilk));
    refusedCode["code"] = 10;
    return HttpCoreAnswer::json(200, refusedCode);
}

HttpCoreAnswer moduleLetsPass()
{
    return HttpCoreAnswer::json(200, LocalModuleStandin::verdict(false));
}

struct Outcome
{
    QString rr_status, rr_description, lmchz_status, lmchz_description, oism_status, oism_description;
    QString joined() const
    {
        return QStringList{rr_status, rr_description, lmchz_status, lmchz_description, oism_status, oism_description}.join('|');
    }
};

} // namespace

Q_DECLARE_METATYPE(Outcome)

// The marking check queue over a whole core: real flows on a migrated point
// database, the operator and local module stand-ins on 127.0.0.1, and a
// scripted register for legal entity 1 (legal entity 2 has none).
class TestCodeCheckService : public QObject, public ItemFlowTestCase
{
    Q_OBJECT

    enum : int { Marked = 1, Plain = 2, UnknownMenu = 99 };

    std::unique_ptr<MarkingOperatorStandin> m_operator;
    std::unique_ptr<LocalModuleStandin> m_module;
    RecordingKktDevice *m_register = nullptr;

    CodeCheckService *queue() { return core().services().codeCheckService; }
    auto *online() { return static_cast<MarkirovkaOnlineService *>(core().services().markOnlineService); }
    auto *offline() { return static_cast<MarkirovkaOfflineService *>(core().services().markOfflineService); }

    bool addMarking()
    {
        if (!insert("kkt_payment_object", {{"id", Marked}, {"system_code", "31"}, {"system_name", "Маркированный товар"}})
            || !insert("kkt_payment_object", {{"id", Plain}, {"system_code", "1"}, {"system_name", "Товар"}})
            || !exec("UPDATE menu SET kkt_payment_object_id = ? WHERE id IN (?, ?)", {Marked, Dish, OtherEntityDish})
            || !exec("UPDATE menu SET kkt_payment_object_id = ? WHERE id = ?", {Plain, SideDish}))
            return false;
        const QList<std::pair<int, QString>> barcodes{
            {Dish, "04607009780207"}, {SideDish, "04650117240408"}, {OtherEntityDish, "04602112345670"}, {UnknownMenu, "04600000000017"}};
        int id = 1;
        for (const auto &[menu, barcode] : barcodes) {
            if (!insert("barcode", {{"id", id++}, {"menu_id", menu}, {"barcode", barcode}}))
                return false;
        }
        return ReferenceFixtures::finishedCleanly(env().barcodeModel.update())
            && ReferenceFixtures::finishedCleanly(env().kktPaymentObjectModel.update())
            && ReferenceFixtures::finishedCleanly(env().menuModel.update());
    }

    // Online checking for legal entities 1 and 2 at the stand-in (one host, fresh cache).
    void startOnline(bool active = true)
    {
        m_operator = std::make_unique<MarkingOperatorStandin>(kKey);
        QVERIFY(m_operator->listen(1));
        qputenv("ZT4_MARKING_PRODUCTION_URL", m_operator->baseUrl().toUtf8());
        const QJsonObject entry{{"is_active", active}, {"x-api-key", kKey}};
        env().markirovkaOnlineConfig.set(MarkirovkaOnlineConfig(QJsonObject{{"1", entry}, {"2", entry}}));
        const QJsonObject cache{{"time", QDateTime::currentSecsSinceEpoch()},
                                {"hosts", QJsonArray{QJsonObject{{"host", m_operator->hostUrl(0)}, {"ping", 20}}}}};
        env().markirovkaCdns.set(QString::fromUtf8(QJsonDocument(cache).toJson(QJsonDocument::Compact)));
        online()->run();
    }

    void startModule()
    {
        m_module = std::make_unique<LocalModuleStandin>(QStringLiteral("admin"), kModulePassword);
        QVERIFY(m_module->listen());
        env().markirovkaOfflineConfig.set(MarkirovkaOfflineConfig(QJsonObject{
            {"1", QJsonObject{{"is_active", true}, {"ip", "127.0.0.1"}, {"port", QString::number(m_module->port())},
                              {"login", "admin"}, {"password", kModulePassword}}}}));
        offline()->run();
    }

    void addRegister(int tag = 15)
    {
        m_register = new RecordingKktDevice(QStringLiteral("kkt-1"), QStringLiteral("ККТ-1"), 1);
        m_register->fn_number = QStringLiteral("7380440801234567");
        m_register->answers.insert(QStringLiteral("CheckKm"), {registerVerdict(tag), 0, QString()});
        core().kktService()->factory()->adopt(m_register);
    }

    // Scans as the menu page does and answers the refusal text, or "" once the item is added.
    QString scan(const QByteArray &code, int menuId = 0)
    {
        VoidFuture answer;
        if (menuId)
            answer = queue()->triggeredByMenuId(menuId, code);
        else
            QMetaObject::invokeMethod(queue(), "triggered", Qt::DirectConnection, Q_RETURN_ARG(VoidFuture, answer),
                                      Q_ARG(QByteArray, code), Q_ARG(bool, false));
        if (!TestSupport::waitFor(answer))
            return QStringLiteral("unanswered");
        try {
            answer.waitForFinished();
        } catch (const AppException &e) {
            return e.message();
        }
        return QString();
    }

    QString itemOf(const QByteArray &code)
    {
        return scalar("SELECT uuid FROM receipt_item WHERE markcode = ? AND deleted_at IS NULL", {base64(code)}).toString();
    }

    Outcome statuses(const QString &uuid)
    {
        QSqlQuery query(db());
        query.prepare("SELECT rr_status, rr_description, lmchz_status, lmchz_description, oism_status, oism_description "
                      "FROM receipt_item WHERE uuid = ?");
        query.addBindValue(uuid);
        Outcome outcome;
        if (query.exec() && query.next()) {
            outcome = {query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                       query.value(3).toString(), query.value(4).toString(), query.value(5).toString()};
        }
        return outcome;
    }

    // A plain dish's code added as the menu page scans it, after a scan the queue should have left
    // alone: a scan it took would have been added by then, down the same road.
    bool scannedAfter(const QByteArray &plainCode)
    {
        return scan(plainCode).isEmpty() && !itemOf(plainCode).isEmpty() && settled();
    }

    bool settled()
    {
        return QTest::qWaitFor([&] { return queue()->queuedCount() == 0; }, 30000) && TestSupport::settlePoolWork();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(setUpCore());
        QVERIFY(addMarking());
    }
    void cleanup()
    {
        settled();
        drop();
        m_operator.reset();
        m_module.reset();
        m_register = nullptr;
    }

    void refusals_data();
    void refusals();
    void scannedCodesOnlyWhileEnabled();
    void doubleScan();
    void unmarkedDish();
    void chosenDishAndGtinHolding21();
    void threeCodesInScanOrder();
    void outcomes_data();
    void outcomes();
    void checkWithoutAnAnswerGoesOn_data();
    void checkWithoutAnAnswerGoesOn();
    void existingItemIsChecked();
    void buffersClearedOncePerOrderChange();
    void acceptKmList();
    void noSecretInTheLog();
};

void TestCodeCheckService::refusals_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<bool>("withOrder");
    QTest::addColumn<int>("menuId");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("pushType");
    QTest::addColumn<bool>("force");
    QTest::newRow("no order") << kMilk << false << 0 << "Сначала выберите заказ" << int(PushType::Attention) << false;
    QTest::newRow("no GTIN") << QByteArray("21ABC01XYZ") << true << 0 << "Код маркировки не найден"
                             << int(PushType::Attention) << true;
    QTest::newRow("unknown product") << QByteArray("0104600000000024" "21" "QwErTy" + GS + "93aaaa") << true << 0
                                     << "Код маркировки не найден" << int(PushType::Attention) << true;
    QTest::newRow("barcode of no dish") << QByteArray("0104600000000017" "21" "QwErTy" + GS + "93aaaa") << true << 0
                                        << "Позиция меню с таким кодом маркировки не найдена" << -1 << false;
    QTest::newRow("chosen dish unknown") << kMilk << true << int(UnknownMenu)
                                         << "Позиция меню с таким кодом маркировки не найдена" << -1 << false;
}

void TestCodeCheckService::refusals()
{
    QFETCH(QByteArray, code);
    QFETCH(bool, withOrder);
    QFETCH(int, menuId);
    QFETCH(int, pushType);
    if (!withOrder)
        env().order.set(Order());
    QSignalSpy pushes(queue(), &IService::push);
    QTEST(scan(code, menuId), "refusal");
    QCOMPARE(scalar("SELECT COUNT(*) FROM receipt_item").toInt(), 0);
    if (pushType < 0) {
        QCOMPARE(pushes.count(), 0);
    } else {
        QCOMPARE(pushes.count(), 1);
        QCOMPARE(int(pushes.first().at(0).value<PushType>()), pushType);
        QTEST(pushes.first().at(1).toString(), "refusal");
        QTEST(pushes.first().at(2).toBool(), "force");
    }
}

void TestCodeCheckService::scannedCodesOnlyWhileEnabled()
{
    startOnline();
    addRegister();
    ScanService *scanner = core().services().scanService;
    Q_EMIT scanner->textScanned(kMilk + "\r\n");
    QVERIFY(scannedAfter(kShoes));
    QVERIFY(itemOf(kMilk).isEmpty());
    queue()->scanEnabled();
    queue()->scanEnabled();
    Q_EMIT scanner->textScanned(kMilk + "\r\n");
    QTRY_VERIFY(!itemOf(kMilk).isEmpty());
    queue()->scanDisabled();
    Q_EMIT scanner->textScanned(kMilk2);
    QVERIFY(scannedAfter(kShoes2));
    QVERIFY(itemOf(kMilk2).isEmpty());
    QVERIFY(settled());
    QCOMPARE(m_operator->checkCount(), 1);
}

void TestCodeCheckService::doubleScan()
{
    startOnline();
    addRegister();
    QSignalSpy pushes(queue(), &IService::push);
    // The second scan comes while the first item is still being added.
    VoidFuture first;
    VoidFuture second;
    QMetaObject::invokeMethod(queue(), "triggered", Qt::DirectConnection, Q_RETURN_ARG(VoidFuture, first),
                              Q_ARG(QByteArray, kMilk), Q_ARG(bool, false));
    QMetaObject::invokeMethod(queue(), "triggered", Qt::DirectConnection, Q_RETURN_ARG(VoidFuture, second),
                              Q_ARG(QByteArray, kMilk), Q_ARG(bool, false));
    QVERIFY(TestSupport::waitFor(first) && TestSupport::waitFor(second));
    QVERIFY_THROWS_EXCEPTION(TextException, second.waitForFinished());
    // Once stored, a scan of the same code in another order is refused too.
    QVERIFY(settled());
    QVERIFY(addOrder(TestSupport::fixtureUuid('o', 2), 42));
    Order other;
    other.uuid = TestSupport::fixtureUuid('o', 2);
    env().order.set(other);
    QCOMPARE(scan(kMilk), QStringLiteral("Позиция уже есть"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM receipt_item WHERE markcode = ?", {base64(kMilk)}).toInt(), 1);
    QCOMPARE(pushes.count(), 2);
    QCOMPARE(pushes.last().at(1).toString(), QStringLiteral("Позиция уже есть"));
    QVERIFY(pushes.last().at(2).toBool());
    // A code on a deleted item is free again.
    QVERIFY(exec("UPDATE receipt_item SET deleted_at = 1700000000 WHERE markcode = ?", {base64(kMilk)}));
    QCOMPARE(scan(kMilk), QString());
}

void TestCodeCheckService::unmarkedDish()
{
    startOnline();
    addRegister();
    QCOMPARE(scan(kShoes), QString());
    const QString uuid = itemOf(kShoes);
    QVERIFY(!uuid.isEmpty());
    QCOMPARE(queue()->queuedCount(), 0);
    QVERIFY(settled());
    QCOMPARE(m_operator->checkCount(), 0);
    QCOMPARE(scalar("SELECT menu_id FROM receipt_item WHERE uuid = ?", {uuid}).toInt(), int(SideDish));
    // The statuses the flow gave the coded item stay: nothing checks it.
    QCOMPARE(statuses(uuid).joined(), QStringLiteral("pending||pending||pending|"));
}

void TestCodeCheckService::chosenDishAndGtinHolding21()
{
    startOnline();
    addRegister();
    // The dish chosen by the caller wins over the code's GTIN, for that one scan.
    QCOMPARE(scan(kShoes, Dish), QString());
    QCOMPARE(scalar("SELECT menu_id FROM receipt_item WHERE markcode = ?", {base64(kShoes)}).toInt(), int(Dish));
    QCOMPARE(scan(kWater), QString());
    QCOMPARE(scalar("SELECT menu_id FROM receipt_item WHERE markcode = ?", {base64(kWater)}).toInt(), int(OtherEntityDish));
    QVERIFY(settled());
}

void TestCodeCheckService::threeCodesInScanOrder()
{
    startOnline();
    addRegister();
    // Slow answers, each with a request id of its own.
    m_operator->host(0)->setResponder("POST", MarkingOperatorStandin::checkPath, [](const HttpCoreRequest &) {
        return HttpCoreAnswer::json(200, MarkingOperatorStandin::goodVerdict("a"), 150);
    });
    QSignalSpy finished(queue(), &CodeCheckService::checkFinished);
    for (const QByteArray &code : {kMilk, kMilk2, kMilk3})
        QCOMPARE(scan(code), QString());
    QVERIFY(settled());
    QCOMPARE(finished.count(), 3);
    QStringList order;
    for (const HttpCoreRequest &request : m_operator->host(0)->requests("POST", MarkingOperatorStandin::checkPath))
        order << QJsonDocument::fromJson(request.body).object().value("codes").toArray().first().toString();
    QCOMPARE(order, (QStringList{QString::fromUtf8(kMilk), QString::fromUtf8(kMilk2), QString::fromUtf8(kMilk3)}));
    QCOMPARE(finished.at(0).at(0).toString(), itemOf(kMilk));
    QCOMPARE(finished.at(2).at(0).toString(), itemOf(kMilk3));
    QCOMPARE(m_register->taskNames().count("CheckKm"), 3);
}

void TestCodeCheckService::outcomes_data()
{
    QTest::addColumn<int>("dish");
    QTest::addColumn<HttpCoreAnswer>("onlineAnswer");
    QTest::addColumn<bool>("module");
    QTest::addColumn<HttpCoreAnswer>("moduleAnswer");
    QTest::addColumn<int>("tag");
    QTest::addColumn<Outcome>("expected");
    QTest::addColumn<int>("logRows");
    QTest::addColumn<bool>("registerAsked");

    const QString noRegister = "Не найдена ККТ, привязанная к юр.лицу данной позиции";
    const HttpCoreAnswer good = operatorAllows();
    const HttpCoreAnswer refused = operatorRefuses();
    const HttpCoreAnswer modulePasses = moduleLetsPass();
    const QString online = "Получен неверный запрос";

    QTest::newRow("no register") << int(OtherEntityDish) << good << false << HttpCoreAnswer() << 15
                                 << Outcome{"cancel", noRegister, "cancel", noRegister, "cancel", noRegister} << 0 << false;
    QTest::newRow("online valid, register allows")
        << int(Dish) << good << false << HttpCoreAnswer() << 15
        << Outcome{"success", "Маркировка прошла проверку в онлайн режиме", "cancel", "", "success", "Статус товара корректен"}
        << 1 << true;
    QTest::newRow("online not valid")
        << int(Dish) << HttpCoreAnswer::json(200, verdictWith({{"found", false}, {"utilised", false}})) << false
        << HttpCoreAnswer() << 15
        << Outcome{"blocked", "Маркировка не прошла проверку в онлайн режиме: Код не найден, КИ не нанесен", "cancel", "",
                   "cancel", ""}
        << 1 << false;
    QTest::newRow("operator refuses, no module")
        << int(Dish) << refused << false << HttpCoreAnswer() << 15
        << Outcome{"error", online, "error", "Интеграция с ЛМ ЧЗ отсутствует. Невозможно проверить маркировку.", "", ""} << 0
        << false;
    QTest::newRow("no verdict, module blocks")
        << int(Dish) << HttpCoreAnswer::json(200, {{"code", 0}, {"reqId", "r-empty"}}) << true
        << HttpCoreAnswer::json(200, LocalModuleStandin::verdict(true)) << 15
        << Outcome{"error", online, "blocked", "Маркировка заблокирована к продаже в офлайн режиме", "cancel", ""} << 1
        << false;
    QTest::newRow("operator refuses, module passes, register denies")
        << int(Dish) << refused << true << modulePasses << 1
        << Outcome{"error", online, "success", "", "blocked", "Проверка КП КМ выполнена в ФН с отрицательным результатом"}
        << 1 << true;
    QTest::newRow("operator refuses, module refuses, register cannot check")
        << int(Dish) << refused << true << HttpCoreAnswer::json(200, LocalModuleStandin::verdict(false, 5)) << 0
        << Outcome{"error", online, "error", "ЛМ ЧЗ не проверил маркировку", "decision", "Проверка КП КМ не выполнена"} << 1
        << true;
    QTest::newRow("garbled operator body, empty module answer, odd register tag")
        << int(Dish) << HttpCoreAnswer::text(200, "<html>") << true << HttpCoreAnswer::json(200, {}) << 2
        << Outcome{"error", online, "error", "ЛМ ЧЗ не проверил маркировку", "error", "Неизвестное значение тэга 2106"} << 0
        << true;
}

void TestCodeCheckService::outcomes()
{
    QFETCH(int, dish);
    QFETCH(HttpCoreAnswer, onlineAnswer);
    QFETCH(bool, module);
    QFETCH(HttpCoreAnswer, moduleAnswer);
    QFETCH(int, tag);
    QFETCH(Outcome, expected);
    QFETCH(int, logRows);
    QFETCH(bool, registerAsked);
    startOnline();
    m_operator->host(0)->script("POST", MarkingOperatorStandin::checkPath, {onlineAnswer});
    if (module) {
        startModule();
        m_module->server()->script("POST", LocalModuleStandin::checkPath, {moduleAnswer});
    }
    addRegister(tag);

    QCOMPARE(scan(kMilk, dish), QString());
    const QString uuid = itemOf(kMilk);
    QVERIFY(!uuid.isEmpty());
    QVERIFY(settled());
    QCOMPARE(statuses(uuid).joined(), expected.joined());
    QCOMPARE(m_operator->checkCount(), dish == Dish ? 1 : 0);
    QCOMPARE(m_register->taskNames().contains("CheckKm"), registerAsked);
    QCOMPARE(scalar("SELECT COUNT(*) FROM chz_logs WHERE code = ?", {base64(kMilk)}).toInt(), logRows);
    if (module && dish == Dish) {
        // The module gets the identification part only.
        const QJsonObject body = QJsonDocument::fromJson(m_module->server()->requests("POST", LocalModuleStandin::checkPath).first().body).object();
        QCOMPARE(body.value("cis_list").toArray().first().toString(), QString::fromUtf8("0104607009780207" "21" "5!&SrL"));
    }
    // The change is queued for the back office with the six statuses.
    const QJsonObject change = queued("receipt_item").last();
    QCOMPARE(change.value("uuid").toString(), uuid);
    QCOMPARE(change.value("rr_status").toString(), expected.rr_status);
    QCOMPARE(change.value("oism_description").toString(), expected.oism_description);
    QVERIFY(change.value("updated_at").toInteger() > 0);
}

// A check that cannot run where it asks leaves that step's "error" with the
// failure's text and goes on: the item never stays pending, and the point's
// mode judges what is written.
void TestCodeCheckService::checkWithoutAnAnswerGoesOn_data()
{
    QTest::addColumn<bool>("onlineActive");
    QTest::addColumn<HttpCoreAnswer>("onlineAnswer");
    QTest::addColumn<bool>("module");
    QTest::addColumn<HttpCoreAnswer>("moduleAnswer");
    QTest::addColumn<bool>("registerFails");
    QTest::addColumn<Outcome>("expected");
    QTest::addColumn<bool>("registerAsked");

    const HttpCoreAnswer good = operatorAllows();
    const HttpCoreAnswer refused = operatorRefuses();
    const HttpCoreAnswer modulePasses = moduleLetsPass();
    const QString off = "Интеграция с ЧЗ выключена";
    const QString allowed = "Статус товара корректен";

    QTest::newRow("online checking off, no module")
        << false << HttpCoreAnswer() << false << HttpCoreAnswer() << false
        << Outcome{"error", off, "error", "Интеграция с ЛМ ЧЗ отсутствует. Невозможно проверить маркировку.", "", ""}
        << false;
    QTest::newRow("online checking off, module passes, register allows")
        << false << HttpCoreAnswer() << true << modulePasses << false
        << Outcome{"error", off, "success", "", "success", allowed} << true;
    QTest::newRow("operator answers 403, module passes, register allows")
        << true << HttpCoreAnswer::json(403, {{"error", "forbidden"}}) << true << modulePasses << false
        << Outcome{"error", "Требуется авторизация", "success", "", "success", allowed} << true;
    QTest::newRow("operator refuses, module fails, register allows")
        << true << refused << true << HttpCoreAnswer::json(500, {{"description", "сбой"}}) << false
        << Outcome{"error", "Получен неверный запрос", "error", "Получен неверный запрос ЛМ ЧЗ", "success", allowed} << true;
    QTest::newRow("online valid, register fails")
        << true << good << false << HttpCoreAnswer() << true
        << Outcome{"success", "Маркировка прошла проверку в онлайн режиме", "cancel", "", "error",
                   "ККТ не смог выполнить задание \n Код ошибки: 5 \nНет связи с ФН"}
        << true;
}

void TestCodeCheckService::checkWithoutAnAnswerGoesOn()
{
    QFETCH(bool, onlineActive);
    QFETCH(HttpCoreAnswer, onlineAnswer);
    QFETCH(bool, module);
    QFETCH(HttpCoreAnswer, moduleAnswer);
    QFETCH(bool, registerFails);
    QFETCH(Outcome, expected);
    QFETCH(bool, registerAsked);
    startOnline(onlineActive);
    if (onlineActive)
        m_operator->host(0)->script("POST", MarkingOperatorStandin::checkPath, {onlineAnswer});
    if (module) {
        startModule();
        m_module->server()->script("POST", LocalModuleStandin::checkPath, {moduleAnswer});
    }
    addRegister();
    if (registerFails)
        m_register->answers.insert(QStringLiteral("CheckKm"), {QJsonObject(), 5, QStringLiteral("Нет связи с ФН")});
    QSignalSpy pushes(queue(), &IService::push);

    QCOMPARE(scan(kMilk), QString());
    const QString uuid = itemOf(kMilk);
    QVERIFY(settled());
    QCOMPARE(statuses(uuid).joined(), expected.joined());
    QCOMPARE(m_register->taskNames().contains("CheckKm"), registerAsked);
    QCOMPARE(pushes.count(), 0);
    const QJsonObject change = queued("receipt_item").last();
    QCOMPARE(change.value("rr_status").toString(), expected.rr_status);
    QCOMPARE(change.value("lmchz_status").toString(), expected.lmchz_status);
    QCOMPARE(change.value("oism_status").toString(), expected.oism_status);
}

void TestCodeCheckService::existingItemIsChecked()
{
    startOnline();
    addRegister();
    QVERIFY(addReceipt("r-keg"));
    QVERIFY(addLine("line-keg", "r-keg", Dish, 20000, 0));
    QVERIFY(exec("UPDATE receipt_item SET markcode = ?, rr_status = 'pending' WHERE uuid = 'line-keg'", {base64(kMilk2)}));
    QVERIFY(addLine("line-plain", "r-keg", Dish, 20000, 0));
    QVERIFY(TestSupport::waitFor(queue()->checkReceiptItem("line-plain")));
    QVERIFY(TestSupport::waitFor(queue()->checkReceiptItem("no-such-line")));
    QCOMPARE(queue()->queuedCount(), 0);
    QVERIFY(TestSupport::waitFor(queue()->checkReceiptItem("line-keg")));
    QVERIFY(settled());
    QCOMPARE(statuses("line-keg").rr_status, QStringLiteral("success"));
    QCOMPARE(m_operator->checkCount(), 1);
}

void TestCodeCheckService::buffersClearedOncePerOrderChange()
{
    startOnline();
    addRegister();
    const QString first = kOrder;
    const QString second = TestSupport::fixtureUuid('o', 2);
    QVERIFY(addOrder(second, 42));
    const auto select = [&](const QString &uuid) {
        Order order;
        order.uuid = uuid;
        env().order.set(order);
    };
    select(second);
    select(first);
    QCOMPARE(scan(kMilk), QString());
    QCOMPARE(scan(kMilk2), QString());
    QVERIFY(settled());
    // Two changes before the first check: one clear, then the checks.
    QCOMPARE(m_register->taskNames(), (QStringList{"ClearKmBuffer", "CancelCheckKm", "CheckKm", "CheckKm"}));
    // Selecting the same order again is no change.
    select(first);
    QVERIFY(TestSupport::waitFor(queue()->acceptKmList(1, {kMilk})));
    QTRY_COMPARE(m_register->taskNames().last(), QStringLiteral("AcceptKmList"));
    QCOMPARE(m_register->taskNames().count("ClearKmBuffer"), 1);
}

void TestCodeCheckService::acceptKmList()
{
    addRegister();
    QVERIFY(addOrder(TestSupport::fixtureUuid('o', 2), 42));
    Order order;
    order.uuid = TestSupport::fixtureUuid('o', 2);
    env().order.set(order);
    QVERIFY(TestSupport::waitFor(queue()->acceptKmList(1, {kMilk, kMilk2})));
    QTRY_COMPARE(m_register->taskNames(), (QStringList{"ClearKmBuffer", "CancelCheckKm", "AcceptKmList"}));
    QVERIFY(TestSupport::waitFor(queue()->acceptKmList(1, {kMilk3})));
    QTRY_COMPARE(m_register->taskNames().count("AcceptKmList"), 2);
    QCOMPARE(m_register->taskNames().count("ClearKmBuffer"), 1);
}

void TestCodeCheckService::noSecretInTheLog()
{
    ReferenceFixtures::LogCapture capture;
    startOnline();
    startModule();
    // The operator refuses, the module rejects its credentials: both failures are logged.
    m_operator->host(0)->script("POST", MarkingOperatorStandin::checkPath, {HttpCoreAnswer::json(200, {{"code", 3}})});
    m_module->server()->script("POST", LocalModuleStandin::checkPath, {HttpCoreAnswer::json(401, {{"description", "нет"}})});
    addRegister();
    QCOMPARE(scan(kMilk), QString());
    QVERIFY(settled());
    const QList<ReferenceFixtures::LogCapture::Line> lines = capture.lines();
    QVERIFY(!capture.atLevel(Logger::Warning).isEmpty());
    const QString basic = QString::fromLatin1(QByteArray("admin:" + kModulePassword.toUtf8()).toBase64());
    for (const auto &line : lines)
        QVERIFY2(!line.text.contains(kKey) && !line.text.contains(kModulePassword) && !line.text.contains(basic),
                 qPrintable(line.text));
}

QTEST_MAIN(TestCodeCheckService)
#include "tst_codecheckservice.moc"
