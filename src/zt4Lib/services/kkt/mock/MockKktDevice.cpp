#include "MockKktDevice.h"

#include "MockKktAtolCommon.h"

#include "services/kkt/base/CustomTask.h"

#include "core/Logger.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

namespace Mock {

namespace {

QSharedPointer<Kkt::ITask> statusTask(const QString &type)
{
    return QSharedPointer<Kkt::ITask>(new Kkt::CustomTask(QString(), QJsonObject{{QStringLiteral("type"), type}}));
}

// The type of a custom task's command; empty for any other task.
QString customType(const QSharedPointer<Kkt::ITask> &task)
{
    if (task->type != Kkt::ITask::Custom)
        return QString();
    return static_cast<const Kkt::CustomTask *>(task.data())->body.toObject().value(QStringLiteral("type")).toString();
}

QJsonObject customBody(const QSharedPointer<Kkt::ITask> &task)
{
    return static_cast<const Kkt::CustomTask *>(task.data())->body.toObject();
}

// The documents the journal keeps, newest last: enough for any restored terminal to read back.
constexpr int kDocumentsKept = 200;

} // namespace

KktDevice::KktDevice(const QJsonObject &settings, QObject *parent)
    : Kkt::IDevice(settings, AtolDevice, parent)
    , m_deviceInfoTask(statusTask(QStringLiteral("getDeviceInfo")))
    , m_deviceStatusTask(statusTask(QStringLiteral("getDeviceStatus")))
    , m_fnInfoTask(statusTask(QStringLiteral("getFnInfo")))
    , m_ofdExchangeStatusTask(statusTask(QStringLiteral("ofdExchangeStatus")))
    , m_registrationInfoTask(statusTask(QStringLiteral("getRegistrationInfo")))
{
    // No status handlers: the answers are made up and must not overwrite
    // what the register's row holds.
    setConstConnection(true);
    m_shiftStateName = settings.value(shiftStateKey).toString(QStringLiteral("closed"));
    // A registered fiscal storage, as the card of a real register reads it.
    m_fnNumberOfRegistrations = 1;
    m_fnRegistrationsRemaining = 29;
}

QString KktDevice::serialNumberOf(const QString &uuid)
{
    const QByteArray digest = QCryptographicHash::hash(uuid.toUtf8(), QCryptographicHash::Sha256);
    quint64 number = 0;
    for (int i = 0; i < 8; ++i)
        number = (number << 8) | quint8(digest.at(i));
    return QStringLiteral("%1").arg(number % 10000000000000000ULL, 16, 10, QLatin1Char('0'));
}

QString KktDevice::journalPath(const QString &uuid)
{
    // The uuid is the register's key: only its safe characters name the file.
    QString name = uuid;
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    // Beside the settings, outside the data folder: a register keeps its memory when the terminal's
    // data folder is put back from a copy.
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/demo-registers/") +
           name + QStringLiteral(".json");
}

void KktDevice::loadJournal()
{
    if (uuid.isEmpty() || m_journalOf == uuid)
        return;
    m_journalOf = uuid;
    m_lastDocument = {};
    m_documentNumber = m_shiftNumber = m_receiptNumber = 0;
    m_documents = {};
    QFile file(journalPath(uuid));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject journal = QJsonDocument::fromJson(file.readAll()).object();
    m_lastDocument = journal.value(QStringLiteral("lastDocument")).toObject();
    m_documentNumber = journal.value(QStringLiteral("documentNumber")).toInt();
    m_shiftNumber = journal.value(QStringLiteral("shiftNumber")).toInt();
    m_receiptNumber = journal.value(QStringLiteral("receiptNumber")).toInt();
    m_documents = journal.value(QStringLiteral("documents")).toArray();
}

void KktDevice::keepDocument(const QJsonObject &document)
{
    m_documents.append(document);
    while (m_documents.size() > kDocumentsKept)
        m_documents.removeFirst();
}

void KktDevice::saveJournal() const
{
    if (m_journalOf.isEmpty())
        return;
    const QString path = journalPath(m_journalOf);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    const QJsonObject journal{{QStringLiteral("lastDocument"), m_lastDocument},
                              {QStringLiteral("documentNumber"), m_documentNumber},
                              {QStringLiteral("shiftNumber"), m_shiftNumber},
                              {QStringLiteral("receiptNumber"), m_receiptNumber},
                              {QStringLiteral("documents"), m_documents}};
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(journal).toJson(QJsonDocument::Compact)) < 0 ||
        !file.commit()) {
        Logger::debugInfo(QStringLiteral("demo register %1: journal not written: %2").arg(name, file.errorString()),
                          ZT_FILE, "saveJournal", __LINE__, Logger::Warning);
    }
}

bool KktDevice::isShared() const
{
    return false;
}

QFuture<QJsonObject> KktDevice::ofdDiagnostics()
{
    // The flat form of a real register's check, made from its all-clear exchange state.
    const QJsonObject state = MockKktAtolCommon::custom();
    const QJsonObject errors = state.value(QStringLiteral("errors")).toObject();
    QJsonObject flat = state.value(QStringLiteral("status")).toObject();
    for (const char *name : {"documentNumber", "fnCommandCode", "lastSuccessConnectionDateTime"})
        flat.insert(QLatin1String(name), errors.value(QLatin1String(name)));
    for (const char *part : {"fn", "network", "ofd"}) {
        const QJsonObject error = errors.value(QLatin1String(part)).toObject();
        flat.insert(QLatin1String(part) + QStringLiteral("Code"), error.value(QStringLiteral("code")));
        flat.insert(QLatin1String(part) + QStringLiteral("Description"), error.value(QStringLiteral("description")));
    }
    flat.insert(QStringLiteral("dataForSendIsEmpty"),
                state.value(QStringLiteral("warnings")).toObject().value(QStringLiteral("dataForSendIsEmpty")));
    return QtFuture::makeReadyFuture(flat);
}

QFuture<bool> KktDevice::kktConnect()
{
    setConnected(true);
    return QtFuture::makeReadyFuture(true);
}

QFuture<bool> KktDevice::kktDisconnect()
{
    // Always connected: a per-batch disconnect changes nothing.
    return QtFuture::makeReadyFuture(true);
}

void KktDevice::taskExecute(const QSharedPointer<Kkt::ITask> &task)
{
    setBusy(true);
    loadJournal();
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Like the register device, only journaled tasks reach the journal, so the
    // status polls leave no rows.
    const bool journal = task->isJournal;
    QJsonDocument answer;
    int code = 0;
    QString text;

    if (task->type == Kkt::ITask::Sell) {
        const QJsonDocument doc(m_taskBuilder.fromITask(task, receiptLineLengthPix()));
        if (journal)
            Q_EMIT taskStartExecute(uuid, task->getNameTask(), doc);
        const MockKktAtolCommon::CheckResult shape = MockKktAtolCommon::checkAtolJson(doc);
        if (!shape.ok) {
            text = shape.message;
            code = -1;
        }
        // Always judged, so a document wrong in both ways reports its sums.
        const MockKktAtolCommon::CheckResult sums = MockKktAtolCommon::checkAtolSum(doc);
        if (!sums.ok) {
            text = sums.message;
            code = -1;
        }
        if (code == 0) {
            // Numbered on from the journal, within the shift the register keeps.
            QJsonObject made = MockKktAtolCommon::answer(doc);
            QJsonObject fiscal = made.value(QStringLiteral("fiscalParams")).toObject();
            m_shiftNumber = std::max(m_shiftNumber, 1);
            fiscal.insert(QStringLiteral("fiscalDocumentNumber"), ++m_documentNumber);
            fiscal.insert(QStringLiteral("fiscalReceiptNumber"), ++m_receiptNumber);
            fiscal.insert(QStringLiteral("shiftNumber"), m_shiftNumber);
            made.insert(QStringLiteral("fiscalParams"), fiscal);
            m_lastDocument = fiscal;
            QJsonObject kept = fiscal;
            kept.insert(QStringLiteral("fiscalDocumentType"), QStringLiteral("receipt"));
            keepDocument(kept);
            // Written before the answer, as a register's memory holds a document it answered.
            saveJournal();
            answer = QJsonDocument(made);
        }
    } else if (customType(task) == QLatin1String("getLastFiscalParams")) {
        if (journal)
            Q_EMIT taskStartExecute(uuid, task->getNameTask(), QJsonDocument(customBody(task)));
        // The fiscal storage's last receipt; a number of 0 while it holds none.
        QJsonObject last = m_lastDocument;
        if (last.isEmpty())
            last.insert(QStringLiteral("fiscalDocumentNumber"), 0);
        answer = QJsonDocument(QJsonObject{{QStringLiteral("fiscalParams"), last}});
    } else if (customType(task) == QLatin1String("getFnDocument")) {
        if (journal)
            Q_EMIT taskStartExecute(uuid, task->getNameTask(), QJsonDocument(customBody(task)));
        // A document of the fiscal storage by its number, receipt or shift report.
        const int number = customBody(task).value(QStringLiteral("fiscalDocumentNumber")).toInt();
        const auto found = std::find_if(m_documents.cbegin(), m_documents.cend(), [number](const QJsonValue &kept) {
            return kept.toObject().value(QStringLiteral("fiscalDocumentNumber")).toInt() == number;
        });
        if (found == m_documents.cend()) {
            code = -1;
            text = QStringLiteral("Документ не найден");
        } else {
            answer = QJsonDocument(QJsonObject{{QStringLiteral("documentTLV"), found->toObject()}});
        }
    } else {
        if (journal)
            Q_EMIT taskStartExecute(uuid, task->getNameTask(), QJsonDocument(QJsonObject{{QStringLiteral("type"), task->getNameTask()}}));
        answer = QJsonDocument(MockKktAtolCommon::custom());
        if (task->type == Kkt::ITask::OpenShift || task->type == Kkt::ITask::CloseShift) {
            // Each shift report is a document; a shift opened gets the next number and counts its receipts anew.
            ++m_documentNumber;
            if (task->type == Kkt::ITask::OpenShift) {
                ++m_shiftNumber;
                m_receiptNumber = 0;
            }
            keepDocument(QJsonObject{
                {QStringLiteral("fiscalDocumentType"),
                 task->type == Kkt::ITask::OpenShift ? QStringLiteral("openShift") : QStringLiteral("closeShift")},
                {QStringLiteral("fiscalDocumentNumber"), m_documentNumber},
                {QStringLiteral("fiscalDocumentDateTime"), MockKktAtolCommon::registerDateTime(QDateTime::currentDateTime())},
                {QStringLiteral("shiftNumber"), m_shiftNumber},
                {QStringLiteral("total"), 0.0}});
            saveJournal();
            m_shiftStateName = task->type == Kkt::ITask::OpenShift ? QStringLiteral("opened") : QStringLiteral("closed");
            data.insert(shiftStateKey, m_shiftStateName);
            Q_EMIT changed(true);
        } else if (task == m_deviceInfoTask && serial_number.isEmpty() && !this->uuid.isEmpty()) {
            serial_number = serialNumberOf(this->uuid);
        }
    }

    if (journal)
        Q_EMIT taskEndExecute(uuid, answer, code, text);
    Q_EMIT _taskExecuted(task, answer, code, text);
    setBusy(false);
}

QList<QSharedPointer<Kkt::ITask>> KktDevice::statusInfoCommands() const
{
    return {m_deviceInfoTask, m_deviceStatusTask, m_fnInfoTask, m_ofdExchangeStatusTask, m_registrationInfoTask};
}

QSharedPointer<Kkt::ITask> KktDevice::statusCommand() const
{
    return m_deviceStatusTask;
}

} // namespace Mock
