// A simulated register behind the vendor driver's C entry points. Each handle
// is one register (open state, shift, document numbers, marking-code checks);
// tasks come in and answers go out as JSON through parameter 65645.
//
// The zt4atol_* entry points are for tests only and act on every handle:
// a delay before each library call, refusing to open, failing the next task,
// when a marking-code check becomes ready, the clock and the serial number.
//
// Error codes of this stand-in (the library's own numbering is not ours to copy):
//   1 the connection could not be opened     2 no connection
//   3 the task is not valid JSON or unknown  4 the shift is already open
//   5 the shift is not open                  6 no marking-code check runs
//   7 a marking-code check already runs      8 the payments do not cover the total
//   9 the fiscal storage holds no document of that number

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <cmath>
#include <cwchar>

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int jsonDataParam = 65645;

struct Controls
{
    int delayMs = 0;
    bool refuseOpen = false;
    bool failNext = false;
    // Only a task of this type takes the failure; empty, the next task of any type.
    QString failType;
    int failCode = 0;
    QString failText;
    int readyAfter = 1;
    qint64 clockSecs = 0;
    QString serial = QStringLiteral("00106107123456");
    int createResult = 0;
    QStringList processed;
    QString lastSettings;
};

QMutex controlsMutex;
Controls controls;

Controls snapshot()
{
    QMutexLocker lock(&controlsMutex);
    return controls;
}

void waitDelay()
{
    const int ms = snapshot().delayMs;
    if (ms > 0)
        QThread::msleep(ulong(ms));
}

struct Register
{
    QMutex mutex;
    bool opened = false;
    QString param;
    int errorCode = 0;
    QString errorText;
    QString shift = QStringLiteral("closed");
    int shiftNumber = 0;
    int documentNumber = 0;
    int receiptNumber = 0;
    bool validating = false;
    int statusRequests = 0;
    // The fiscal data of the last receipt, as its answer gave it.
    QJsonObject lastReceipt;
    // The fiscal storage's documents by number, as "getFnDocument" reads them back.
    QMap<int, QJsonObject> documents;
};



// A text handed back in the caller's buffer; the answer is the size it needs, zero included.
int copyOut(const QString &text, wchar_t *buffer, int size)
{
    const std::wstring wide = text.toStdWString();
    const int needed = int(wide.size()) + 1;
    if (buffer && size > 0) {
        const int n = std::min(size - 1, int(wide.size()));
        std::wmemcpy(buffer, wide.data(), size_t(n));
        buffer[n] = L'\0';
    }
    return needed;
}

QDateTime registerClock()
{
    const qint64 fixed = snapshot().clockSecs;
    const QDateTime now = fixed > 0 ? QDateTime::fromSecsSinceEpoch(fixed) : QDateTime::currentDateTime();
    return now.toOffsetFromUtc(now.offsetFromUtc());
}

void keepDocument(Register &r, const QString &type, const QJsonObject &fiscal)
{
    QJsonObject kept = fiscal;
    kept.insert(QStringLiteral("fiscalDocumentType"), type);
    if (!kept.contains(QStringLiteral("fiscalDocumentDateTime")))
        kept.insert(QStringLiteral("fiscalDocumentDateTime"), registerClock().toString(Qt::ISODate));
    r.documents.insert(r.documentNumber, kept);
}

qint64 kopecks(const QJsonValue &money)
{
    return std::llround(money.toDouble() * 100.0);
}

struct Outcome
{
    int code = 0;
    QString text;
    QJsonObject answer;
    bool hasAnswer = true;
};

Outcome fail(int code, const QString &text)
{
    return Outcome{code, text, {}, false};
}

QJsonObject checkResult()
{
    return QJsonObject{
        {QStringLiteral("imcCheckFlag"), true},
        {QStringLiteral("imcCheckResult"), true},
        {QStringLiteral("imcStatusInfo"), true},
        {QStringLiteral("imcEstimatedStatusCorrect"), true},
        {QStringLiteral("ecrStandAloneFlag"), false},
    };
}

Outcome fiscalDocument(Register &r, qint64 totalKopecks)
{
    r.documentNumber += 1;
    r.receiptNumber += 1;
    const QString sign = QString::number(1000000000LL + r.documentNumber * 7919LL);
    r.lastReceipt = QJsonObject{
                                    {QStringLiteral("fiscalDocumentDateTime"), registerClock().toString(Qt::ISODate)},
                                    {QStringLiteral("fiscalDocumentNumber"), r.documentNumber},
                                    {QStringLiteral("fiscalDocumentSign"), sign},
                                    {QStringLiteral("fiscalReceiptNumber"), r.receiptNumber},
                                    {QStringLiteral("fnNumber"), QStringLiteral("9999078900012345")},
                                    {QStringLiteral("registrationNumber"), QStringLiteral("0000000001012345")},
                                    {QStringLiteral("shiftNumber"), r.shiftNumber},
                                    {QStringLiteral("total"), double(totalKopecks) / 100.0},
                                };
    keepDocument(r, QStringLiteral("receipt"), r.lastReceipt);
    return Outcome{0, QString(), QJsonObject{{QStringLiteral("fiscalParams"), r.lastReceipt}}, true};
}

Outcome openShift(Register &r)
{
    r.shift = QStringLiteral("opened");
    r.shiftNumber += 1;
    r.receiptNumber = 0;
    r.documentNumber += 1;
    keepDocument(r, QStringLiteral("openShift"), QJsonObject{{QStringLiteral("fiscalDocumentNumber"), r.documentNumber},
                                                             {QStringLiteral("shiftNumber"), r.shiftNumber}});
    return Outcome{0, QString(),
                   QJsonObject{{QStringLiteral("fiscalParams"),
                                QJsonObject{{QStringLiteral("fiscalDocumentNumber"), r.documentNumber},
                                            {QStringLiteral("shiftNumber"), r.shiftNumber}}}},
                   true};
}

Outcome sale(Register &r, const QJsonObject &task)
{
    // A register opens the shift itself on the first receipt.
    if (r.shift != QLatin1String("opened"))
        openShift(r);
    qint64 total = 0;
    for (const QJsonValue &item : task.value(QStringLiteral("items")).toArray()) {
        if (item.toObject().value(QStringLiteral("type")).toString() == QLatin1String("position"))
            total += kopecks(item.toObject().value(QStringLiteral("amount")));
    }
    if (task.contains(QStringLiteral("total")))
        total = kopecks(task.value(QStringLiteral("total")));
    qint64 paid = 0;
    for (const QJsonValue &payment : task.value(QStringLiteral("payments")).toArray())
        paid += kopecks(payment.toObject().value(QStringLiteral("sum")));
    if (paid < total)
        return fail(8, QStringLiteral("Сумма оплаты меньше суммы чека"));
    return fiscalDocument(r, total);
}

Outcome statusAnswer(const QString &type, const Register &r)
{
    const Controls c = snapshot();
    if (type == QLatin1String("getDeviceInfo")) {
        return Outcome{0, QString(),
                       QJsonObject{
                           {QStringLiteral("modelCode"), QJsonObject{{QStringLiteral("model"), 57}}},
                           {QStringLiteral("deviceInfo"),
                            QJsonObject{
                                {QStringLiteral("modelName"), QStringLiteral("АТОЛ 30Ф (имитация)")},
                                {QStringLiteral("serial"), c.serial},
                                {QStringLiteral("configurationVersion"), QStringLiteral("10.9.0.0")},
                                {QStringLiteral("ffdVersion"), QStringLiteral("1.2")},
                                {QStringLiteral("fnFfdVersion"), QStringLiteral("1.2")},
                                {QStringLiteral("firmwareVersion"), QStringLiteral("5.9.0.0")},
                                {QStringLiteral("receiptLineLength"), 42},
                                {QStringLiteral("receiptLineLengthPix"), 512},
                                {QStringLiteral("bootVersion"), QStringLiteral("5.9.0.0")},
                                {QStringLiteral("logicalNumber"), 1},
                                {QStringLiteral("macAddress"), QStringLiteral("00:00:00:00:00:00")},
                            }},
                       },
                       true};
    }
    if (type == QLatin1String("getDeviceStatus")) {
        return Outcome{0, QString(),
                       QJsonObject{{QStringLiteral("deviceStatus"),
                                    QJsonObject{
                                        {QStringLiteral("shift"), r.shift},
                                        {QStringLiteral("currentDateTime"), registerClock().toString(Qt::ISODate)},
                                        {QStringLiteral("blocked"), false},
                                        {QStringLiteral("coverOpened"), false},
                                        {QStringLiteral("paperPresent"), true},
                                    }}},
                       true};
    }
    if (type == QLatin1String("getFnInfo")) {
        return Outcome{0, QString(),
                       QJsonObject{{QStringLiteral("fnInfo"),
                                    QJsonObject{
                                        {QStringLiteral("serial"), QStringLiteral("9999078900012345")},
                                        {QStringLiteral("execution"), QStringLiteral("ФН-1.2 (имитация)")},
                                        {QStringLiteral("livePhase"), QStringLiteral("fiscalMode")},
                                        {QStringLiteral("numberOfRegistrations"), 1},
                                        {QStringLiteral("registrationsRemaining"), 29},
                                        {QStringLiteral("validityDate"), QStringLiteral("2027-06-30T00:00:00+03:00")},
                                        {QStringLiteral("version"), QStringLiteral("fn v 2.21")},
                                        {QStringLiteral("criticalError"), false},
                                        {QStringLiteral("memoryOverflow"), false},
                                        {QStringLiteral("needReplacement"), false},
                                        {QStringLiteral("ofdTimeout"), false},
                                        {QStringLiteral("resourceExhausted"), false},
                                        {QStringLiteral("containsKeysUpdaterServerUri"), true},
                                    }}},
                       true};
    }
    if (type == QLatin1String("ofdExchangeStatus")) {
        const QString lastConnection = registerClock().addSecs(-60).toString(Qt::ISODate);
        return Outcome{0, QString(),
                       QJsonObject{
                           {QStringLiteral("errors"),
                            QJsonObject{
                                {QStringLiteral("documentNumber"), r.documentNumber},
                                {QStringLiteral("fnCommandCode"), 0},
                                {QStringLiteral("lastSuccessConnectionDateTime"), lastConnection},
                                {QStringLiteral("fn"), QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("description"), QStringLiteral("Ошибок нет")}}},
                                {QStringLiteral("network"), QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("description"), QStringLiteral("Ошибок нет")}}},
                                {QStringLiteral("ofd"), QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("description"), QStringLiteral("Ошибок нет")}}},
                            }},
                           {QStringLiteral("status"),
                            QJsonObject{
                                {QStringLiteral("lastSuccessKeysUpdate"), lastConnection},
                                {QStringLiteral("notSentCount"), 0},
                                {QStringLiteral("notSentFirstDocDateTime"), lastConnection},
                                {QStringLiteral("notSentFirstDocNumber"), 0},
                            }},
                           {QStringLiteral("warnings"), QJsonObject{{QStringLiteral("dataForSendIsEmpty"), true}}},
                       },
                       true};
    }
    // getRegistrationInfo
    return Outcome{0, QString(),
                   QJsonObject{
                       {QStringLiteral("device"), QJsonObject{{QStringLiteral("registrationNumber"), QStringLiteral("0000000001012345")}}},
                       {QStringLiteral("ofd"), QJsonObject{{QStringLiteral("name"), QStringLiteral("ОФД (имитация)")}}},
                       {QStringLiteral("organization"),
                        QJsonObject{
                            {QStringLiteral("name"), QStringLiteral("ООО \"Имитация\"")},
                            {QStringLiteral("vatin"), QStringLiteral("7700000000")},
                            {QStringLiteral("address"), QStringLiteral("г. Москва")},
                            {QStringLiteral("taxationTypes"), QJsonArray{QStringLiteral("osn"), QStringLiteral("usnIncome")}},
                        }},
                   },
                   true};
}

Outcome process(Register &r, const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    const QJsonObject task = doc.object();
    const QString type = task.value(QStringLiteral("type")).toString();
    {
        QMutexLocker lock(&controlsMutex);
        controls.processed.append(type);
        if (controls.failNext && (controls.failType.isEmpty() || controls.failType == type)) {
            controls.failNext = false;
            return fail(controls.failCode, controls.failText);
        }
    }
    if (!r.opened)
        return fail(2, QStringLiteral("Нет связи"));
    if (!doc.isObject() || type.isEmpty())
        return fail(3, QStringLiteral("Неверный формат задания"));

    static const QStringList statusTypes{QStringLiteral("getDeviceInfo"), QStringLiteral("getDeviceStatus"),
                                         QStringLiteral("getFnInfo"), QStringLiteral("ofdExchangeStatus"),
                                         QStringLiteral("getRegistrationInfo")};
    if (statusTypes.contains(type))
        return statusAnswer(type, r);
    if (type == QLatin1String("openShift")) {
        if (r.shift == QLatin1String("opened"))
            return fail(4, QStringLiteral("Смена уже открыта"));
        return openShift(r);
    }
    if (type == QLatin1String("closeShift")) {
        if (r.shift != QLatin1String("opened"))
            return fail(5, QStringLiteral("Смена не открыта"));
        r.shift = QStringLiteral("closed");
        r.documentNumber += 1;
        keepDocument(r, QStringLiteral("closeShift"), QJsonObject{{QStringLiteral("fiscalDocumentNumber"), r.documentNumber},
                                                                  {QStringLiteral("shiftNumber"), r.shiftNumber}});
        return Outcome{0, QString(),
                       QJsonObject{{QStringLiteral("fiscalParams"),
                                    QJsonObject{{QStringLiteral("fiscalDocumentNumber"), r.documentNumber},
                                                {QStringLiteral("shiftNumber"), r.shiftNumber}}}},
                       true};
    }
    static const QStringList receiptTypes{
        QStringLiteral("sell"), QStringLiteral("buy"), QStringLiteral("sellReturn"), QStringLiteral("buyReturn"),
        QStringLiteral("sellCorrection"), QStringLiteral("buyCorrection"), QStringLiteral("sellReturnCorrection"),
        QStringLiteral("buyReturnCorrection")};
    if (receiptTypes.contains(type))
        return sale(r, task);
    if (type == QLatin1String("getLastFiscalParams")) {
        // The fiscal storage's last receipt; a number of 0 while it holds none.
        const QJsonObject last = r.lastReceipt.isEmpty()
            ? QJsonObject{{QStringLiteral("fiscalDocumentNumber"), 0}}
            : r.lastReceipt;
        return Outcome{0, QString(), QJsonObject{{QStringLiteral("fiscalParams"), last}}, true};
    }
    if (type == QLatin1String("getFnDocument")) {
        const auto found = r.documents.constFind(task.value(QStringLiteral("fiscalDocumentNumber")).toInt());
        if (found == r.documents.constEnd())
            return fail(9, QStringLiteral("Документ не найден в ФН"));
        return Outcome{0, QString(), QJsonObject{{QStringLiteral("documentTLV"), *found}}, true};
    }
    if (type == QLatin1String("cashIn") || type == QLatin1String("cashOut") || type == QLatin1String("reportX")) {
        r.documentNumber += 1;
        return Outcome{0, QString(), QJsonObject(), true};
    }
    if (type == QLatin1String("beginMarkingCodeValidation")) {
        if (r.validating)
            return fail(7, QStringLiteral("Проверка кода маркировки уже выполняется"));
        const QString imc = task.value(QStringLiteral("params")).toObject().value(QStringLiteral("imc")).toString();
        if (imc.isEmpty())
            return fail(3, QStringLiteral("Неверный формат задания"));
        r.validating = true;
        r.statusRequests = 0;
        return Outcome{0, QString(), QJsonObject{{QStringLiteral("onlineValidation"), QJsonObject()}}, true};
    }
    if (type == QLatin1String("getMarkingCodeValidationStatus")) {
        if (!r.validating)
            return fail(6, QStringLiteral("Нет проверяемого кода маркировки"));
        r.statusRequests += 1;
        const int readyAfter = snapshot().readyAfter;
        const bool ready = readyAfter > 0 && r.statusRequests >= readyAfter;
        QJsonObject answer{{QStringLiteral("ready"), ready}};
        if (ready) {
            answer.insert(QStringLiteral("sentImcRequest"), true);
            answer.insert(QStringLiteral("driverError"),
                          QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("description"), QString()}});
            answer.insert(QStringLiteral("onlineValidation"),
                          QJsonObject{{QStringLiteral("itemInfoCheckResult"), checkResult()}});
        }
        return Outcome{0, QString(), answer, true};
    }
    if (type == QLatin1String("acceptMarkingCode") || type == QLatin1String("declineMarkingCode")) {
        if (!r.validating)
            return fail(6, QStringLiteral("Нет проверяемого кода маркировки"));
        r.validating = false;
        if (type == QLatin1String("acceptMarkingCode"))
            return Outcome{0, QString(), QJsonObject{{QStringLiteral("itemInfoCheckResult"), checkResult()}}, true};
        return Outcome{0, QString(), QJsonObject(), true};
    }
    if (type == QLatin1String("cancelMarkingCodeValidation") || type == QLatin1String("clearMarkingCodeValidationResult")) {
        r.validating = false;
        return Outcome{0, QString(), QJsonObject(), true};
    }
    if (type == QLatin1String("setDateTime") || type == QLatin1String("openCashDrawer")
        || type == QLatin1String("nonFiscal"))
        return Outcome{0, QString(), QJsonObject(), true};
    return fail(3, QStringLiteral("Неверный формат задания"));
}

Register *reg(void *handle)
{
    return static_cast<Register *>(handle);
}

} // namespace

// --- The driver's entry points ---------------------------------------------------

STANDIN_EXPORT int libfptr_create(void **handle)
{
    const int result = snapshot().createResult;
    if (result != 0)
        return result;
    *handle = new Register;
    return 0;
}

STANDIN_EXPORT void libfptr_destroy(void **handle)
{
    delete reg(*handle);
    *handle = nullptr;
}

STANDIN_EXPORT int libfptr_set_settings(void *handle, const wchar_t *settings)
{
    Q_UNUSED(handle)
    QMutexLocker lock(&controlsMutex);
    controls.lastSettings = QString::fromWCharArray(settings);
    return 0;
}

STANDIN_EXPORT int libfptr_open(void *handle)
{
    waitDelay();
    Register *r = reg(handle);
    QMutexLocker lock(&r->mutex);
    r->opened = !snapshot().refuseOpen;
    r->errorCode = r->opened ? 0 : 1;
    r->errorText = r->opened ? QStringLiteral("Ошибок нет") : QStringLiteral("Соединение не установлено");
    return r->opened ? 0 : -1;
}

STANDIN_EXPORT int libfptr_close(void *handle)
{
    waitDelay();
    Register *r = reg(handle);
    QMutexLocker lock(&r->mutex);
    r->opened = false;
    return 0;
}

STANDIN_EXPORT int libfptr_is_opened(void *handle)
{
    Register *r = reg(handle);
    QMutexLocker lock(&r->mutex);
    return r->opened ? 1 : 0;
}

STANDIN_EXPORT void libfptr_set_param_str(void *handle, int paramId, const wchar_t *value)
{
    Register *r = reg(handle);
    QMutexLocker lock(&r->mutex);
    if (paramId == jsonDataParam)
        r->param = QString::fromWCharArray(value);
}

STANDIN_EXPORT int libfptr_process_json(void *handle)
{
    waitDelay();
    Register *r = reg(handle);
    QMutexLocker lock(&r->mutex);
    const Outcome outcome = process(*r, r->param);
    r->errorCode = outcome.code;
    r->errorText = outcome.code == 0 ? QStringLiteral("Ошибок нет") : outcome.text;
    if (outcome.code != 0 || !outcome.hasAnswer) {
        r->param.clear();
        return -1;
    }
    r->param = outcome.answer.isEmpty() ? QString()
                                        : QString::fromUtf8(QJsonDocument(outcome.answer).toJson(QJsonDocument::Compact));
    return 0;
}

STANDIN_EXPORT int libfptr_get_param_str(void *handle, int paramId, wchar_t *value, int size)
{
    Register *r = reg(handle);
    QMutexLocker lock(&r->mutex);
    return copyOut(paramId == jsonDataParam ? r->param : QString(), value, size);
}

STANDIN_EXPORT int libfptr_error_code(void *handle)
{
    Register *r = reg(handle);
    QMutexLocker lock(&r->mutex);
    return r->errorCode;
}

STANDIN_EXPORT int libfptr_error_description(void *handle, wchar_t *value, int size)
{
    Register *r = reg(handle);
    QMutexLocker lock(&r->mutex);
    return copyOut(r->errorText, value, size);
}

// --- Test controls, never called by the product ------------------------------------

STANDIN_EXPORT void zt4atol_reset()
{
    QMutexLocker lock(&controlsMutex);
    controls = Controls();
}

STANDIN_EXPORT void zt4atol_set_delay(int ms)
{
    QMutexLocker lock(&controlsMutex);
    controls.delayMs = ms;
}

STANDIN_EXPORT void zt4atol_refuse_open(int refuse)
{
    QMutexLocker lock(&controlsMutex);
    controls.refuseOpen = refuse != 0;
}

STANDIN_EXPORT void zt4atol_fail_next(int code, const wchar_t *description)
{
    QMutexLocker lock(&controlsMutex);
    controls.failNext = true;
    controls.failType.clear();
    controls.failCode = code;
    controls.failText = QString::fromWCharArray(description);
}

// The next task of the given type fails; tasks of other types run meanwhile.
STANDIN_EXPORT void zt4atol_fail_next_of(const wchar_t *type, int code, const wchar_t *description)
{
    QMutexLocker lock(&controlsMutex);
    controls.failNext = true;
    controls.failType = QString::fromWCharArray(type);
    controls.failCode = code;
    controls.failText = QString::fromWCharArray(description);
}

// The status request at which a marking-code check becomes ready; 0 never.
STANDIN_EXPORT void zt4atol_set_ready_after(int request)
{
    QMutexLocker lock(&controlsMutex);
    controls.readyAfter = request;
}

// The register's clock, seconds since the epoch; 0 follows the machine's.
STANDIN_EXPORT void zt4atol_set_clock(long long secs)
{
    QMutexLocker lock(&controlsMutex);
    controls.clockSecs = secs;
}

STANDIN_EXPORT void zt4atol_set_serial(const wchar_t *serial)
{
    QMutexLocker lock(&controlsMutex);
    controls.serial = QString::fromWCharArray(serial);
}

STANDIN_EXPORT void zt4atol_set_create_result(int result)
{
    QMutexLocker lock(&controlsMutex);
    controls.createResult = result;
}

// The task types processed since the last reset, as a JSON array.
STANDIN_EXPORT int zt4atol_processed(wchar_t *value, int size)
{
    QMutexLocker lock(&controlsMutex);
    return copyOut(QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(controls.processed)).toJson(QJsonDocument::Compact)),
                   value, size);
}

STANDIN_EXPORT int zt4atol_last_settings(wchar_t *value, int size)
{
    QMutexLocker lock(&controlsMutex);
    return copyOut(controls.lastSettings, value, size);
}
