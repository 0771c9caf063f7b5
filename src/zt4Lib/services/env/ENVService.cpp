#include "ENVService.h"

#include "db/AsyncSQLQuery.h"

#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "env/AppEnv.h"
#include "env/EnvEqual.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <QThread>
#include <QUuid>

#include <tuple>
#include <type_traits>

namespace {

const QString kSelectConfig = QStringLiteral("SELECT * FROM config");
const QString kKeyColumn = QStringLiteral("key");
const QString kValueColumn = QStringLiteral("value");

const QString kDomainKey = QStringLiteral("domain");
const QString kCurrencyKey = QStringLiteral("currency");
const QString kLastUpdateKey = QStringLiteral("last_update");
const QString kCdnsKey = QStringLiteral("markirovka-cdns");

const QString kShiftTable = QStringLiteral("shift");
const QString kOrderTable = QStringLiteral("order");

const QString kVirtualKeyboard = QStringLiteral("--use-virtual-keyboard");
const QString kFullscreen = QStringLiteral("--use-fullscreen");
const QString kUseHttp = QStringLiteral("--use-http");
const QString kIgnoreSslError = QStringLiteral("--ignore-ssl-error");
const QString kHost = QStringLiteral("--host");
const QString kHostShort = QStringLiteral("-h");
const QString kMqtt = QStringLiteral("--mqtt");
const QString kUuid = QStringLiteral("--uuid");

// Builds the record of its key from the row's JSON and sets its variable. A
// value that is not JSON of the record's form gives the record's defaults and
// a log line that names the key, never the text (it may hold secrets).
template <typename Record>
bool setRecord(EnvVariable<Record> &variable, const QString &key, const QByteArray &text)
{
    if (key != variable.value().name())
        return false;

    constexpr bool fromArray = std::is_constructible_v<Record, QJsonArray>;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        ZT_LOG(QStringLiteral("config row \"%1\": broken JSON (%2 at %3); the record's defaults apply")
                   .arg(key, error.errorString())
                   .arg(error.offset),
               "ENVService::setRecord", Logger::Warning);
    } else if (fromArray ? !document.isArray() : !document.isObject()) {
        ZT_LOG(QStringLiteral("config row \"%1\": a JSON %2 was expected; the record's defaults apply")
                   .arg(key, fromArray ? QStringLiteral("array") : QStringLiteral("object")),
               "ENVService::setRecord", Logger::Warning);
    }

    Record record = [&document] {
        if constexpr (fromArray)
            return Record(document.array());
        else
            return Record(document.object());
    }();
    const bool changes = !envEqual(variable.value(), record);
    variable.set(record);
    if (changes) {
        ZT_LOG(QStringLiteral("config \"%1\": %2")
                   .arg(key, QString::fromUtf8(QJsonDocument(record.toMaskedJSON()).toJson(QJsonDocument::Compact))),
               "ENVService::setRecord", Logger::Debug);
    }
    return true;
}

} // namespace

ENVService::ENVService(AppEnv *env, QObject *parent)
    : IService(parent), m_env(env)
{
}

void ENVService::setArguments(const QStringList &arguments)
{
    m_arguments = arguments;
}

QStringList ENVService::arguments() const
{
    if (m_arguments)
        return *m_arguments;
    return QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
}

void ENVService::run()
{
    load();
}

void ENVService::stop()
{
}

void ENVService::updateEnvEntities(const QString &table)
{
    refreshEntity(table);
}

VoidFuture ENVService::load()
{
    ZT_SCOPE("ENVService::load");
    const quint64 serial = ++m_startedLoads;

    // The unsent changes are recounted first, without waiting; the model logs
    // its own failure, and the load goes on.
    m_env->syncModel.update(QString()).onFailed([](const AppException &) {});

    // The first load completes here, on the environment's thread and its own
    // connection: nothing else waits on the pool for it.
    if (m_firstLoad && QThread::currentThread() == m_env->thread()) {
        try {
            QSqlQuery query = AsyncSQLQuery::execHere(kSelectConfig);
            apply(serial, readRows(query));
        } catch (const AppException &exception) {
            AsyncSQLQuery::logFailure(exception, ZT_FILE, "ENVService::load", __LINE__);
        }
        return QtFuture::makeReadyFuture();
    }

    // Rows become plain values on the pool; the environment changes on its own thread.
    // The hand-over is guarded: a service gone by then drops the rows.
    return AsyncSQLQuery::applyOnGuiThread(this, AsyncSQLQuery::read(kSelectConfig, {}, &ENVService::readRows),
                                           [serial](ENVService *service, const QList<Row> &rows) {
                                               service->apply(serial, rows);
                                           })
        .onFailed([](const AppException &exception) {
            AsyncSQLQuery::logFailure(exception, ZT_FILE, "ENVService::load", __LINE__);
        });
}

QList<ENVService::Row> ENVService::readRows(QSqlQuery &query)
{
    QList<Row> rows;
    const int key = query.record().indexOf(kKeyColumn);
    const int value = query.record().indexOf(kValueColumn);
    if (key < 0 || value < 0)
        return rows;
    while (query.next())
        rows.append({query.value(key).toString(), query.value(value).toString()});
    return rows;
}

void ENVService::apply(quint64 serial, const QList<Row> &rows)
{
    if (serial < m_appliedLoad)
        return;
    m_appliedLoad = serial;

    for (const Row &row : rows)
        applyRow(row.first, row.second);

    if (!m_firstLoad)
        return;
    applyCommandLine();
    if (m_env->terminalUuid.value().isEmpty() && !m_env->terminalUuid.isLocked())
        m_env->terminalUuid.set(defaultTerminalUuid());
    m_firstLoad = false;
}

void ENVService::applyRow(const QString &key, const QString &value)
{
    if (key == kDomainKey)
        m_env->domain.set(value);
    else if (key == kCurrencyKey)
        m_env->currency.set(value);
    else if (key == kLastUpdateKey)
        m_env->lastUpdate.set(value.toLongLong()); // 0 when the text is no number
    else if (key == kCdnsKey)
        m_env->markirovkaCdns.set(value);
    else {
        const QString broker = m_env->mqttConfig.value().host;
        const QString relay = m_env->remoteControlConfig.value().host;
        applyRecord(key, value.toUtf8()); // other keys (such as "ui_config") are not the environment's
        // The config table is the back office's answer alone: a host it moves is told.
        for (const auto &[what, before, now] : {std::tuple{"MQTT broker", broker, m_env->mqttConfig.value().host},
                                                std::tuple{"remote-support relay", relay, m_env->remoteControlConfig.value().host}}) {
            if (before != now)
                ZT_LOG(QStringLiteral("%1 host from the back office: %2 (was %3)")
                           .arg(QLatin1String(what), hostForLog(now), hostForLog(before)),
                       "ENVService::applyRow", Logger::Info);
        }
    }
}

bool ENVService::applyRecord(const QString &key, const QByteArray &text)
{
    AppEnv &env = *m_env;
    // No row sets printConfig: it keeps its defaults.
    return setRecord(env.pointConfig, key, text) || setRecord(env.terminalConfig, key, text)
        || setRecord(env.commonConfig, key, text) || setRecord(env.logConfig, key, text)
        || setRecord(env.syncConfig, key, text) || setRecord(env.mqttConfig, key, text)
        || setRecord(env.markirovkaOnlineConfig, key, text) || setRecord(env.markirovkaOfflineConfig, key, text)
        || setRecord(env.remoteControlConfig, key, text) || setRecord(env.tipsConfig, key, text)
        || setRecord(env.docsInBoxConfig, key, text) || setRecord(env.deliveryConfig, key, text)
        || setRecord(env.yandexPayConfig, key, text);
}

void ENVService::applyCommandLine()
{
    const QStringList args = arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &option = args.at(i);
        const qsizetype following = args.size() - i - 1;
        if (option == kVirtualKeyboard) {
            m_env->useVirtualKeyboard.set(true);
        } else if (option == kFullscreen) {
            m_env->isFullscreen.set(true);
        } else if (option == kUseHttp) {
            m_env->useHttps.set(false);
        } else if (option == kIgnoreSslError) {
            m_env->ignoreSslError.set(true);
            ZT_LOG(QStringLiteral("TLS certificate errors of the back office will be ignored (%1)").arg(option),
                   "ENVService::applyCommandLine", Logger::Warning);
        } else if (option == kHost || option == kHostShort) {
            if (following < 1)
                continue;
            const QString host = args.at(++i);
            if (!m_env->host.isLocked()) {
                m_env->host.set(host);
                ZT_LOG(QStringLiteral("back-office host from the command line: %1").arg(hostForLog(host)),
                       "ENVService::applyCommandLine", Logger::Info);
            }
        } else if (option == kMqtt) {
            // Too few values: the option is ignored and what follows is read as options.
            if (following < 4)
                continue;
            MqttConfig config = m_env->mqttConfig.value();
            config.enabled = true;
            config.host = args.at(i + 1);
            config.port = args.at(i + 2).toInt(nullptr, 10); // 0 unless a 32-bit decimal
            config.login = args.at(i + 3);
            config.password = args.at(i + 4);
            i += 4;
            m_env->mqttConfig.set(config);
            ZT_LOG(QStringLiteral("MQTT broker from the command line: %1 port %2")
                       .arg(hostForLog(config.host))
                       .arg(config.port),
                   "ENVService::applyCommandLine", Logger::Info);
        } else if (option == kUuid) {
            if (following < 1)
                break;
            m_env->terminalUuid.set(args.at(++i));
        }
    }
}

QString ENVService::defaultTerminalUuid()
{
    return terminalUuidFor(QSysInfo::machineUniqueId());
}

QString ENVService::terminalUuidFor(const QByteArray &machineId)
{
    if (!machineId.isEmpty())
        return QString::fromUtf8(machineId);
    // Kept, so the terminal keeps its id across starts.
    QSettings settings;
    QString id = settings.value(terminalUuidSettingsKey).toString();
    if (id.isEmpty()) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        settings.setValue(terminalUuidSettingsKey, id);
        settings.sync();
    }
    return id;
}

QString ENVService::hostForLog(const QString &host)
{
    const qsizetype schemeEnd = host.indexOf(QLatin1String("://"));
    const qsizetype authorityStart = schemeEnd < 0 ? 0 : schemeEnd + 3;
    qsizetype authorityEnd = host.indexOf(QLatin1Char('/'), authorityStart);
    if (authorityEnd < 0)
        authorityEnd = host.size();
    const qsizetype at = host.lastIndexOf(QLatin1Char('@'), authorityEnd - 1);
    if (at < authorityStart)
        return host;
    return host.left(authorityStart) + IConfig::maskText + host.mid(at);
}

VoidFuture ENVService::refreshEntity(const QString &table)
{
    if (table == kShiftTable)
        return refresh<Shift>(m_env->generalShift.value().uuid);
    if (table == kOrderTable)
        return refresh<Order>(m_env->order.value().uuid);
    return QtFuture::makeReadyFuture();
}

template <typename Record>
VoidFuture ENVService::refresh(const QString &uuid)
{
    if (uuid.isEmpty())
        return QtFuture::makeReadyFuture();

    // "order" is an SQL keyword: the table name is quoted.
    const QString sql = QStringLiteral("SELECT * FROM \"%1\" WHERE uuid = ?").arg(Record::staticTableName);
    auto variable = [this]() -> EnvVariable<Record> & {
        if constexpr (std::is_same_v<Record, Shift>)
            return m_env->generalShift;
        else
            return m_env->order;
    };
    const auto read = AsyncSQLQuery::read(sql, {uuid}, [](QSqlQuery &query) -> std::optional<Record> {
        if (!query.next())
            return std::nullopt;
        Record record;
        record.fromRow(query);
        return record;
    });
    // The hand-over is guarded: a service gone by then drops the row.
    return AsyncSQLQuery::applyOnGuiThread(this, read,
                                           [variable, uuid](ENVService *, const std::optional<Record> &record) {
                                               // The member may have moved on to another record (a
                                               // closed shift, another order) while the row was read.
                                               if (record && variable().value().uuid == uuid)
                                                   variable().set(*record);
                                           })
        .onFailed([](const AppException &exception) {
            AsyncSQLQuery::logFailure(exception, ZT_FILE, "ENVService::refreshEntity", __LINE__);
        });
}
