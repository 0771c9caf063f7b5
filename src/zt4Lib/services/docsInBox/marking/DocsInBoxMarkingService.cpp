#include "DocsInBoxMarkingService.h"

#include "DraughtRefresh.h"
#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/AppException.h"
#include "core/exceptions/TextException.h"
#include "db/SqlTransaction.h"
#include "env/AppEnv.h"
#include "records/Keg.h"
#include "records/Nomenclature.h"
#include "records/ReceiptItem.h"
#include "records/Tap.h"
#include "services/logic/LogicService.h"
#include "shared/DocsInBoxMarkingApi.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonObject>
#include <QMutexLocker>
#include <QThreadPool>

namespace {

void logMarkingWarning(const QString &text, const char *function, int line)
{
    Logger::debugInfo(text, ZT_FILE, function, line, Logger::Warning);
}

void logMarkingFailure(const AppException &e, const char *function, int line)
{
    logMarkingWarning(QStringLiteral("\"%1\" \"%2\"").arg(e.message(), e.description()), function, line);
}

// The dish's "code" is the back office's nomenclature id as decimal text; anything else is 0.
int nomenclatureIdOf(const QJsonObject &dish)
{
    bool ok = false;
    const int id = dish.value(QStringLiteral("code")).toString().toInt(&ok, 10);
    return ok ? id : 0;
}

} // namespace

DocsInBoxMarkingService::DocsInBoxMarkingService(AppEnv *env, LogicService *logic, QObject *parent)
    : IService(parent)
    , m_env(env)
    , m_logic(logic)
{
    connect(&m_timer, &QTimer::timeout, this, &DocsInBoxMarkingService::startTimer);
    // Marking made or switched after the run (the back office's entry, the demo's once the legal
    // entities are listed) lists its dishes at once, not at the next refresh.
    connect(&env->docsInBoxConfig, &PrivateEnvVariable::changed, this, [this] {
        if (m_running)
            startTimer();
    });
}

DocsInBoxMarkingService::~DocsInBoxMarkingService()
{
    m_timer.stop();
    // A refresh still on the pool writes through the store and reads the environment going next.
    for (VoidFuture &refresh : m_refreshes)
        refresh.waitForFinished();
}

void DocsInBoxMarkingService::run()
{
    ZT_SCOPE("run");
    m_running = true;
    initApis();
    // Once in the service's life: a later run keeps the timer's phase.
    if (m_timerNotStarted) {
        m_timer.start(m_env->docsInBoxConfig.value().markingRefreshPeriodMs);
        m_timerNotStarted = false;
    }
    selectDishes();
    selectDrafts();
}

void DocsInBoxMarkingService::stop()
{
    m_running = false;
    m_timer.stop();
}

void DocsInBoxMarkingService::startTimer()
{
    // Marking switched on or off since is followed from this refresh on.
    initApis();
    if (m_timerNotStarted) {
        m_timer.start(m_env->docsInBoxConfig.value().markingRefreshPeriodMs);
        m_timerNotStarted = false;
    }
    selectDishes();
    selectDrafts();
}

DocsInBoxMarkingService::Clients DocsInBoxMarkingService::clients() const
{
    QMutexLocker lock(&m_clientsLock);
    return m_clients;
}

void DocsInBoxMarkingService::initApis()
{
    const DocsInBoxConfig config = m_env->docsInBoxConfig.value();
    // Only the legal entities with marking on now: one switched off is no longer read.
    Clients clients;
    for (auto it = config.instances.cbegin(); it != config.instances.cend(); ++it) {
        if (!it.value().is_marking_enabled)
            continue;
        DxbxMarkHeader header;
        header.apiKey = it.value().token;
        header.systemCode = QStringLiteral("ZTOS");
        header.systemVersion = QStringLiteral("1.1");
        header.appName = QCoreApplication::applicationName();
        header.appVersion = m_env->appVersion.value();
        header.deviceName = m_env->terminalUuid.value();
        // The last refresh holding a client may end on a pool thread: it is deleted on this one.
        Client client(new DocsInBoxMarkingApi, &QObject::deleteLater);
        client->init(header, it.value().url);
        clients.insert(it.key(), client);
    }
    QMutexLocker lock(&m_clientsLock);
    m_clients.swap(clients);
}

VoidFuture DocsInBoxMarkingService::selectDishes()
{
    return kept(PoolWork::run(QThreadPool::globalInstance(), [this, clients = clients()] { refreshDishes(clients); }));
}

VoidFuture DocsInBoxMarkingService::selectDrafts()
{
    return kept(PoolWork::run(QThreadPool::globalInstance(), [this, clients = clients()] { refreshDrafts(clients); }));
}

VoidFuture DocsInBoxMarkingService::kept(const VoidFuture &refresh)
{
    m_refreshes.removeIf([](const VoidFuture &done) { return done.isFinished(); });
    m_refreshes << refresh;
    return refresh;
}

void DocsInBoxMarkingService::refreshDishes(const Clients &clients)
{
    ZT_SCOPE("selectDishes");
    try {
        QList<DxbxMarking> dishes;
        for (const Client &client : clients) {
            const QJsonArray answer = client->selectDishes().result();
            for (const QJsonValue &value : answer) {
                const QJsonObject dish = value.toObject();
                // A row without its id would stand for every such dish at once.
                if (dish.value(QStringLiteral("id")).toString().isEmpty()) {
                    logMarkingWarning(tr("Ошибка: блюдо без id"), "selectDishes", __LINE__);
                    continue;
                }
                dishes.append({dish.value(QStringLiteral("id")).toString(), dish.value(QStringLiteral("name")).toString(),
                               dish.value(QStringLiteral("gtin")).toString()});
            }
        }
        if (dishes.isEmpty())
            return;
        // Replaced in one go: a sale never meets an empty table, a failed insert keeps the old rows.
        SqlTransaction together;
        m_model.removeAll().waitForFinished();
        m_model.insert(dishes).waitForFinished();
        together.commit();
    } catch (const AppException &e) {
        logMarkingFailure(e, "selectDishes", __LINE__);
    }
}

void DocsInBoxMarkingService::refreshDrafts(const Clients &clients)
{
    ZT_SCOPE("selectDrafts");
    try {
        QList<Keg> kegs;
        QList<Tap> taps;
        for (const Client &client : clients) {
            const QJsonArray answer = client->selectDraft().result();
            for (const QJsonValue &value : answer) {
                const QJsonObject draft = value.toObject();
                if (!draft.value(QStringLiteral("dish")).isObject()) {
                    logMarkingWarning(tr("Ошибка: неверный dish"), "selectDrafts", __LINE__);
                    continue;
                }
                // The taps stand beside the dish, not inside it.
                if (!draft.value(QStringLiteral("taps")).isArray()) {
                    logMarkingWarning(tr("Ошибка: неверный taps"), "selectDrafts", __LINE__);
                    continue;
                }
                const QJsonObject dish = draft.value(QStringLiteral("dish")).toObject();
                const int userId = m_env->user.value().id;
                for (const QJsonValue &tapValue : draft.value(QStringLiteral("taps")).toArray()) {
                    const QJsonObject tapObject = tapValue.toObject();
                    const qint64 now = QDateTime::currentSecsSinceEpoch();
                    Tap tap;
                    tap.id = tapObject.value(QStringLiteral("publicId")).toString();
                    tap.name = tapObject.value(QStringLiteral("name")).toString();
                    tap.created_by = userId;
                    tap.created_at = now;
                    tap.updated_at = now;
                    taps.append(tap);
                    if (!tapObject.value(QStringLiteral("keg")).isObject()) {
                        logMarkingWarning(tr("Ошибка: неверный keg"), "selectDrafts", __LINE__);
                        continue;
                    }
                    const QJsonObject kegObject = tapObject.value(QStringLiteral("keg")).toObject();
                    Keg keg;
                    keg.tap_id = tap.id;
                    keg.uuid = kegObject.value(QStringLiteral("publicId")).toString();
                    // Kegs keep the integrator's GTIN Base64-encoded, unlike the dish table.
                    keg.markcode = QString::fromLatin1(
                        kegObject.value(QStringLiteral("gtin")).toString().toLocal8Bit().toBase64());
                    keg.nomenclature_id = nomenclatureIdOf(dish);
                    keg.menu_id = m_logic->menu(0).byNomenclature(keg.nomenclature_id).result().id;
                    keg.quantity = 999.0;
                    keg.used_quantity = 0;
                    keg.created_by = userId;
                    keg.created_at = now;
                    keg.updated_at = now;
                    kegs.append(keg);
                }
            }
        }
        DraughtRefresh::merge(m_env, taps, kegs);
    } catch (const AppException &e) {
        logMarkingFailure(e, "selectDrafts", __LINE__);
    }
}

void DocsInBoxMarkingService::insertGtin(const Nomenclature &nomenclature, ReceiptItem &item)
{
    if (!m_enabled)
        return;
    ZT_SCOPE("DocsInBoxMarkingService::insertGtin");
    // The integrator's dish id is the uuid of what the line sells: its recipe when sold by recipe.
    QString key = nomenclature.uuid;
    if (nomenclature.type == QLatin1String("recipe"))
        key = m_logic->recipe(item.recipe_id).recipe().result().uuid;
    const DxbxMarking dish = m_model.selectById(key).result();
    if (dish.id.isEmpty())
        throw TextException(tr("Товар не найден"), tr("Необходимо добавить товар"));
    if (dish.gtin.isEmpty())
        throw TextException(tr("Идентификатор товара не найден"), tr("Необходимо отсканировать товар"));

    // The GTIN as stored, not encoded.
    item.set_markcode(dish.gtin);
    item.set_updated_at(QDateTime::currentSecsSinceEpoch());
    // The code and its queue row are stored together or not at all.
    SqlTransaction::together([this, &item] {
        m_env->receiptItemModel.insert(item).waitForFinished();
        m_env->syncModel.insert(&item).waitForFinished();
    }).waitForFinished();
}
