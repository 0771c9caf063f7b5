#include "KassatkaKktDevice.h"

#include "core/GuiSteps.h"
#include "core/Logger.h"
#include "core/exceptions/NetworkException.h"
#include "services/kkt/base/CustomTask.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QUuid>

#include <cstdlib>

namespace Kassatka {

namespace {

const QString kResponse = QStringLiteral("Response");
const QString kStatus = QStringLiteral("Status");

QString settingText(const QJsonObject &settings, const QString &key)
{
    const QJsonValue value = settings.value(key);
    return value.isString() ? value.toString() : QString();
}

int settingNumber(const QJsonObject &settings, const QString &key, int fallback)
{
    const QJsonValue value = settings.value(key);
    if (value.isDouble())
        return value.toInt(fallback);
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : fallback;
}

QString translated(const char *text)
{
    return QCoreApplication::translate("Kassatka::KktDevice", text);
}

QJsonObject status(const QJsonDocument &answer)
{
    return answer.object().value(kResponse).toObject().value(kStatus).toObject();
}

// The shift state of the register's mode.
QString shiftOfMode(int mode)
{
    if (mode == 0 || mode == 4 || mode == 255)
        return QStringLiteral("closed");
    return mode == 3 ? QStringLiteral("expired") : QStringLiteral("opened");
}

// The register counts years from 2000.
QDateTime registerDateTime(const QJsonObject &date, const QJsonObject &time, Qt::TimeSpec spec)
{
    const int year = date.value(QStringLiteral("Year")).toInt(-1);
    return QDateTime(QDate(year >= 0 && year < 1000 ? 2000 + year : 0, date.value(QStringLiteral("Month")).toInt(),
                           date.value(QStringLiteral("Day")).toInt()),
                     QTime(time.value(QStringLiteral("Hour")).toInt(), time.value(QStringLiteral("Minute")).toInt(),
                           time.value(QStringLiteral("Second")).toInt()),
                     spec);
}

} // namespace

KktDevice::KktDevice(const QJsonObject &settings, QObject *parent)
    : Kkt::IDevice(settings, KassatkaDevice, parent)
    , m_builder(settingNumber(settings, operatorPasswordKey, TaskBuilder::defaultOperatorPassword),
                settingNumber(settings, adminPasswordKey, TaskBuilder::defaultAdminPassword))
    , m_longStatusTask(new Kkt::CustomTask(QStringLiteral("LongDeviceStatus"), QJsonObject{}))
    , m_exchangeStatusTask(new Kkt::CustomTask(QStringLiteral("GetFDOExchangeStatus"), QJsonObject{}))
    , m_tableDataTask(new Kkt::CustomTask(QStringLiteral("GetTableData"),
                                          QJsonObject{{QStringLiteral("Table"), 100}, {QStringLiteral("Row"), 1}}))
{
    m_errorTexts = {
        {1, translated("Неизвестная команда ФН")},
        {2, translated("Состояние ФН не соответствует присланной команде")},
        {3, translated("Ошибка ФН")},
        {4, translated("Ошибка контрольной суммы команды ФН")},
        {5, translated("Закончен срок эксплуатации ФН")},
        {6, translated("Архив ФН переполнен")},
        {7, translated("Дата и время не соответствуют логике работы ФН")},
        {8, translated("Запрошенные данные отсутствуют в архиве ФН")},
        {9, translated("Некорректные параметры команды ФН")},
        {16, translated("Размер передаваемых данных превысил допустимый")},
        {17, translated("Нет транспортного соединения с ОФД")},
        {18, translated("Исчерпан ресурс криптографического сопроцессора ФН. Требуется закрыть фискальный режим")},
        {20, translated("Ресурс для хранения документов для ОФД исчерпан")},
        {21, translated("Исчерпан ресурс ожидания хранения данных в ФН")},
        {22, translated("Продолжительность смены более 24 часов")},
        {23, translated("Неверная разница во времени между двумя операциями (более 5 минут)")},
        {32, translated("Сообщение от ОФД не может быть принято")},
        {40, translated("Ничего важного не изменилось, перерегистрация не нужна")},
        {41, translated("ИНН и регистрационный номер не должны меняться")},
        {42, translated("Ошибка при формировании тегов для печатной формы")},
        {45, translated("Нефатальная ошибка при взаимодействии с ФН")},
        {51, translated("Параметр команды содержит неверные данные")},
        {52, translated("Отсутствуют данные для команды")},
        {55, translated("Команда не реализована")},
        {57, translated("Внутренняя ошибка устройства")},
        {60, translated("Смена открыта")},
        {61, translated("Смена не открыта")},
        {69, translated("Сумма всех оплат меньше итога чека")},
        {70, translated("Не хватает наличности в кассе")},
        {73, translated("Неверный тип документа для данной команды")},
        {74, translated("Чек открыт")},
        {77, translated("Сумма безналичных оплат больше итога чека")},
        {79, translated("Неверный пароль для данной команды")},
        {80, translated("Данные печатаются")},
        {85, translated("Чек закрыт")},
        {90, translated("Скидка больше итога по строке")},
        {94, translated("Неверная команда")},
        {95, translated("Сторно больше итога чека")},
        {109, translated("Не хватает оборота по налогу")},
        {114, translated("Команда не допустима в этом подрежиме")},
        {115, translated("Команда не допустима в этом состоянии устройства")},
        {124, translated("Ошибочная дата")},
        {125, translated("Неверно сформированная дата")},
        {142, translated("Нулевой итог чека")},
        {143, translated("Итог чека больше 1 099 511 627 775 копеек")},
        {192, translated("Ожидание подтверждения даты")},
        {196, translated("Номер смены в ФН не соответствует номеру смены в устройстве")},
        {200, translated("Тайм-аут принтера")},
        {207, translated("Неправильная дата/время")},
        {208, translated("Документ не содержит товарных позиций")},
        {238, translated("Номер группы от сервера FCE не соответствует группе устройства")},
        {239, translated("Истёк срок аренды устройства")},
        {240, translated("Ошибка при выполнении комплексной команды")},
        {241, translated("Неизвестная команда в пакете")},
        {242, translated("Пустой запрос")},
        {243, translated("Отсутствует идентификатор запроса RequestId")},
        {244, translated("Ошибка при конвертации в JSON")},
        {245, translated("Отсутствует идентификатор пакетного запроса RequestId")},
        {246, translated("Ошибка при конвертации из JSON")},
        {247, translated("Несуществующая смена")},
        {248, translated("Изменены регистрационные параметры")},
        {249, translated("Ошибка транспортного уровня при получении данных из архива ФН")},
        {250, translated("Основная плата устройства не отвечает")},
        {252, translated("Неверная контрольная сумма файла")},
        {253, translated("Прочие ошибки принтера")},
        {254, translated("Принтер в оффлайне")},
        {255, translated("Фатальная ошибка устройства")},
    };
    m_fnWarningTexts = {
        {1, translated("Срочная замена КС (до окончания срока действия 3 дня)")},
        {2, translated("Исчерпание ресурса КС (до окончания срока действия 30 дней)")},
        {4, translated("Переполнение памяти ФН (Архив ФН заполнен на 90 %)")},
        {8, translated("Превышено время ожидания ответа ОФД")},
        {128, translated("Критическая ошибка ФН")},
    };
    m_taxationNames = {QStringLiteral("osn"),     QStringLiteral("usnIncome"),      QStringLiteral("usnIncomeOutcome"),
                       QString(),                 QStringLiteral("esnAgriculture"), QStringLiteral("patent")};

    m_driver.setConnectionParams(settingText(settings, QStringLiteral("address")),
                                 settingText(settings, QStringLiteral("certificate")),
                                 settingText(settings, QStringLiteral("private_key")),
                                 settingText(settings, QStringLiteral("user_id")),
                                 settingText(settings, QStringLiteral("name_device")));
    m_driver.setOperatorPassword(m_builder.operatorPassword());

    addAnswerHandler(m_longStatusTask, [this](const QJsonDocument &answer) { onLongDeviceStatus(answer); });
    addAnswerHandler(m_exchangeStatusTask, [this](const QJsonDocument &answer) { onExchangeStatus(answer); });
    addAnswerHandler(m_tableDataTask, [this](const QJsonDocument &answer) { onTableData(answer); });
}

KktDevice::~KktDevice() = default;

bool KktDevice::fnCodeError(int code)
{
    switch (code) {
    case 2: case 3: case 4: case 5: case 6: case 7: case 21: case 45: case 196:
        return true;
    default:
        return false;
    }
}

bool KktDevice::ofdCodeError(int code)
{
    return code == 17 || code == 20 || code == 32;
}

QJsonObject KktDevice::withoutPasswords(const QJsonObject &body)
{
    QJsonObject kept = body;
    kept.remove(QStringLiteral("Password"));
    const QJsonValue requests = kept.value(QStringLiteral("Requests"));
    if (requests.isArray()) {
        QJsonArray cleaned;
        for (const QJsonValue &entry : requests.toArray()) {
            QJsonObject request = entry.toObject();
            if (entry.isObject() && request.value(QStringLiteral("Request")).isObject()) {
                QJsonObject inner = request.value(QStringLiteral("Request")).toObject();
                inner.remove(QStringLiteral("Password"));
                request.insert(QStringLiteral("Request"), inner);
                cleaned.append(request);
            } else {
                cleaned.append(entry);
            }
        }
        kept.insert(QStringLiteral("Requests"), cleaned);
    }
    return kept;
}

QFuture<bool> KktDevice::kktConnect()
{
    ZT_SCOPE("kktConnect");
    if (m_driver.address().isEmpty()) {
        const QString text = translated("ККТ не готов, возможно не заданы настройки");
        Q_EMIT error(text);
        Logger::debugInfo(text, ZT_FILE, "kktConnect", __LINE__, Logger::Debug);
        return QtFuture::makeReadyFuture(false);
    }
    // The probe's time-out fails the connect and leaves the state alone.
    return GuiSteps::then<bool>(this, m_driver.checkConnection(), [this](QFuture<bool> probe) {
        const bool connected = probe.result();
        setConnected(connected);
        return connected;
    });
}

QFuture<bool> KktDevice::kktDisconnect()
{
    return QtFuture::makeReadyFuture(true);
}

void KktDevice::finishTask(const QSharedPointer<Kkt::ITask> &task, const QString &executionUuid,
                           const QJsonDocument &document, int errorCode, const QString &errorText)
{
    if (task->isJournal)
        Q_EMIT taskEndExecute(executionUuid, document, errorCode, errorText);
    Q_EMIT _taskExecuted(task, document, errorCode, errorText);
    // Last: the next task is dispatched, and a dropped register may go, only now.
    setBusy(false);
}

void KktDevice::taskExecute(const QSharedPointer<Kkt::ITask> &task)
{
    if (task->type == Kkt::ITask::AcceptKmList) {
        Q_EMIT _taskExecuted(task, QJsonDocument(), 0, QString());
        return;
    }
    const QString executionUuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const TaskBuilder::Command command = m_builder.fromITask(task, receiptLineLengthPix());
    if (command.first.isEmpty()) {
        Q_EMIT _taskExecuted(task, QJsonDocument(), KassatkaKkt_driver::notSupportedCode,
                             QObject::tr("Операция не поддерживается"));
        return;
    }
    if (task->isJournal)
        Q_EMIT taskStartExecute(executionUuid, task->getNameTask(), QJsonDocument(withoutPasswords(command.second)));
    setBusy(true);

    // The answer is handed on on this device's thread; the device stays while busy.
    GuiSteps::then<void>(this, m_driver.execTask(command.first, command.second),
                         [this, task, executionUuid](QFuture<KassatkaKkt_driver::KassatkaAnswer> done) {
                             try {
                                 const KassatkaKkt_driver::KassatkaAnswer answer = done.result();
                                 finishTask(task, executionUuid, QJsonDocument::fromJson(answer.body.toUtf8()),
                                            answer.errorCode, answer.errorText);
                             } catch (const NetworkException &e) {
                                 finishTask(task, executionUuid, QJsonDocument(), e.error(), e.message());
                             } catch (...) {
                                 finishTask(task, executionUuid, QJsonDocument(), QNetworkReply::UnknownNetworkError,
                                            QObject::tr("Неизвестная ошибка ККТ"));
                             }
                         });
}

QList<QSharedPointer<Kkt::ITask>> KktDevice::statusInfoCommands() const
{
    return {m_longStatusTask, m_exchangeStatusTask, m_tableDataTask};
}

QSharedPointer<Kkt::ITask> KktDevice::statusCommand() const
{
    return m_longStatusTask;
}

QSharedPointer<Kkt::ITask> KktDevice::shiftStateTask() const
{
    return QSharedPointer<Kkt::ITask>(new Kkt::CustomTask(QStringLiteral("LongDeviceStatus"), QJsonObject{}));
}

QString KktDevice::shiftStateOf(const QJsonDocument &answer) const
{
    const QJsonValue mode = status(answer).value(QStringLiteral("Mode"));
    return mode.isDouble() ? shiftOfMode(mode.toInt()) : QString();
}

void KktDevice::onLongDeviceStatus(const QJsonDocument &answer)
{
    const QJsonObject s = status(answer);
    m_shiftStateName = shiftOfMode(s.value(QStringLiteral("Mode")).toInt());

    const QJsonObject date = s.value(QStringLiteral("CurrentDate")).toObject();
    const QJsonObject time = s.value(QStringLiteral("CurrentTime")).toObject();
    m_deviceDateTime = registerDateTime(date, time, Qt::LocalTime);
    if (std::llabs(currentDateTime().toSecsSinceEpoch() - m_deviceDateTime.toSecsSinceEpoch()) > 300)
        Q_EMIT dateTimeIsError(m_deviceDateTime);

    configuration_version.clear();
    for (const QJsonValue &part : s.value(QStringLiteral("Version")).toArray()) {
        if (part.isString())
            configuration_version += part.toString();
    }
    ffd_version = QStringLiteral("1.2");
    m_fnFfdVersion = QStringLiteral("1.2");
    m_firmwareVersion = QStringLiteral("1.2");
    m_receiptLineLength = 80;

    fn_number.clear();
    for (const QJsonValue &character : answer.object().value(QStringLiteral("FNSerialNumber")).toArray())
        fn_number += QChar(char16_t(character.toInt()));

    const int warning = s.value(QStringLiteral("FNStatus")).toInt();
    m_fnLivePhase = m_fnWarningTexts.value(warning);
    const QDateTime validity = registerDateTime(date, time, Qt::UTC);
    fn_validity_date = validity.isValid() ? validity.toSecsSinceEpoch() : 0;
    m_fnNeedReplacement = warning == 1;
    m_fnResourceExhausted = warning == 2;
    m_fnMemoryOverflow = warning == 4;
    m_fnOfdTimeout = warning == 8;
    m_fnCriticalError = warning == 128;
    Q_EMIT changed(false);
}

void KktDevice::onExchangeStatus(const QJsonDocument &answer)
{
    const QJsonObject s = status(answer);
    not_sent_first_doc_number = s.value(QStringLiteral("DocumentNumber")).toInt();
    not_sent_count = s.value(QStringLiteral("SendQueueLen")).toInt();
    network_error = s.isEmpty() ? QStringLiteral("Отсутствует канал связи") : QString();

    const int code = answer.object()
                         .value(kResponse)
                         .toObject()
                         .value(kResponse)
                         .toObject()
                         .value(QStringLiteral("Error"))
                         .toInt();
    if (fnCodeError(code))
        fn_error = m_errorTexts.value(code);
    if (ofdCodeError(code))
        ofd_error = m_errorTexts.value(code);
    Q_EMIT changed(false);
}

void KktDevice::onTableData(const QJsonDocument &answer)
{
    const QJsonArray values = answer.object().value(kResponse).toObject().value(QStringLiteral("Values")).toArray();
    for (const QJsonValue &entry : values) {
        const QJsonObject field = entry.toObject();
        const QJsonValue value = field.value(QStringLiteral("Value"));
        const QString text = value.isString() ? value.toString() : QString();
        switch (field.value(QStringLiteral("Field")).toInt()) {
        case 1:
            organization_inn = text;
            break;
        case 2: {
            const QString old = serial_number;
            serial_number = text;
            if (!old.isEmpty() && old != text)
                Q_EMIT serialNumberActuallyChanged(old, text);
            break;
        }
        case 3:
            registration_number = text;
            break;
        case 4: {
            const int mask = value.toInt();
            QJsonArray names;
            for (int bit = 0; bit < m_taxationNames.size(); ++bit) {
                if ((mask & (1 << bit)) && !m_taxationNames.at(bit).isEmpty())
                    names.append(m_taxationNames.at(bit));
            }
            taxation_types = names;
            break;
        }
        case 6:
            organization_name = text;
            break;
        case 7:
            organization_address = text;
            break;
        case 13:
            ofd_name = text;
            break;
        case 16:
            fn_number = text;
            break;
        default:
            break;
        }
    }
    Q_EMIT changed(false);
}

QFuture<QJsonObject> KktDevice::ofdDiagnostics()
{
    // A fresh task: the queue tells answers apart by task object, and the
    // status reading may hold its own exchange-status task at the same time.
    const QSharedPointer<Kkt::ITask> request(new Kkt::CustomTask(QStringLiteral("GetFDOExchangeStatus"), QJsonObject{}));
    return addTask(request).then(QtFuture::Launch::Sync, [](const PromiseAnswer &answer) {
        const QJsonObject document = answer.answer.object();
        const QJsonObject response = document.value(kResponse).toObject();
        QJsonObject result;
        const QJsonValue code = response.value(QStringLiteral("Error"));
        if (code.isDouble() && code.toInt() != 0) {
            result.insert(QStringLiteral("ErrorCode"), code.toInt());
            result.insert(QStringLiteral("ErrorMessages"), response.value(QStringLiteral("ErrorMessages")).toArray());
        }
        if (document.contains(kStatus))
            result.insert(QStringLiteral("notSentCount"), document.value(kStatus).toObject().value(QStringLiteral("SendQueueLen")));
        return result;
    });
}

} // namespace Kassatka
