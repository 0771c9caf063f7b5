#include "DocsInBoxEgaisManager.h"

#include "DocsInBoxCommon.h"
#include "DocsInBoxException.h"
#include "IDocsInBoxEgaisApi.h"
#include "core/Logger.h"
#include "core/exceptions/TextException.h"
#include "db/SqlTransaction.h"
#include "models/DocsInBoxModel.h"
#include "records/ReceiptItem.h"
#include "services/logic/LogicService.h"

#include <QJsonDocument>
#include <QMutexLocker>

namespace {

bool isFinalRefusal(int code)
{
    return code == 400 || code == 401 || code == 406 || code == 500;
}

// 406 is the integrator's business refusal; the other final refusals are errors.
QString refusalStatus(int code)
{
    return code == 406 ? ReceiptItemEgaisStatus::BLOCKED_STATUS : ReceiptItemEgaisStatus::ERROR_STATUS;
}

void logError(const AppException &e, const char *function)
{
    Logger::debugInfo(QStringLiteral("\"Error: %1, %2\"").arg(e.message(), e.description()), ZT_FILE, function,
                      __LINE__, Logger::Warning);
}

} // namespace

// Holds a row's uuid for one sender; released when the operation ends, however it ends.
class DocsInBoxEgaisManager::Claim
{
public:
    Claim(DocsInBoxEgaisManager *manager, const QString &uuid)
        : m_manager(manager), m_uuid(uuid)
    {
        QMutexLocker lock(&m_manager->m_claimsMutex);
        m_held = !m_manager->m_claims.contains(uuid);
        if (m_held)
            m_manager->m_claims.insert(uuid);
    }
    ~Claim()
    {
        if (!m_held)
            return;
        QMutexLocker lock(&m_manager->m_claimsMutex);
        m_manager->m_claims.remove(m_uuid);
    }
    Claim(const Claim &) = delete;
    Claim &operator=(const Claim &) = delete;

    bool held() const { return m_held; }

private:
    DocsInBoxEgaisManager *m_manager;
    QString m_uuid;
    bool m_held = false;
};

DocsInBoxEgaisManager::DocsInBoxEgaisManager(DocsInBoxModel *outbox, ReceiptItemModel *items, SyncModel *queue,
                                             LogicService *logic, QObject *parent)
    : QObject(parent), m_outbox(outbox), m_items(items), m_queue(queue), m_logic(logic)
{
}

bool DocsInBoxEgaisManager::refresh(DocsInBox &row) const
{
    const DocsInBox stored = m_logic->docsInBox(row.uuid).docsInBox().result();
    if (!stored.isValid() || stored.is_send)
        return false;
    row = stored;
    return true;
}

void DocsInBoxEgaisManager::save(const DocsInBox &row) const
{
    m_outbox->insert(row).waitForFinished();
}

void DocsInBoxEgaisManager::settle(const DocsInBox &row, const QString &description) const
{
    // The row's outcome and its item's status are stored together: a lookup
    // or write that fails leaves the row unsent for the repeater.
    SqlTransaction together;
    save(row);
    const ReceiptItem item = m_logic->receiptItem(row.receipt_item_uuid).item().result();
    // A row whose item is gone has no status to carry.
    if (!item.uuid.isEmpty())
        DocsInBoxCommon::updateItem(item, m_items, m_queue, row.status, description);
    together.commit();
}

void DocsInBoxEgaisManager::addReceiptItem(IDocsInBoxEgaisApi *api, DocsInBox &row)
{
    itemOperation(api, row, ItemCall::Add);
}

void DocsInBoxEgaisManager::changeReceiptItem(IDocsInBoxEgaisApi *api, DocsInBox &row)
{
    itemOperation(api, row, ItemCall::Change);
}

void DocsInBoxEgaisManager::deleteReceiptItem(IDocsInBoxEgaisApi *api, DocsInBox &row)
{
    itemOperation(api, row, ItemCall::Delete);
}

void DocsInBoxEgaisManager::itemOperation(IDocsInBoxEgaisApi *api, DocsInBox &row, ItemCall call)
{
    try {
        const Claim claim(this, row.uuid);
        if (!claim.held() || !refresh(row))
            return;
        // Looked up before the call: an item that cannot be read stops the
        // operation before the integrator takes it.
        m_logic->receiptItem(row.receipt_item_uuid).item().waitForFinished();
        try {
            const DxbxItem item = DocsInBoxCommon::bodyFromStr(row.body);
            if (call == ItemCall::Add)
                api->requestAddReceiptItem(row.dxbx_item_uuid, row.receipt_uuid, item).waitForFinished();
            else if (call == ItemCall::Change)
                api->requestChangeReceiptItem(row.dxbx_item_uuid, row.receipt_uuid, item).waitForFinished();
            else
                api->requestDeleteReceiptItem(row.dxbx_item_uuid, row.receipt_uuid).waitForFinished();
        } catch (const DocsInBoxException &e) {
            if (!isFinalRefusal(e.code())) {
                // Left for the repeater.
                save(row);
                return;
            }
            row.is_send = true;
            row.status = refusalStatus(e.code());
            row.answer = e.message() + e.description();
            settle(row, row.answer);
            return;
        }
        row.is_send = true;
        row.status = ReceiptItemEgaisStatus::SUCCESS_STATUS;
        settle(row, QString());
    } catch (const AppException &e) {
        throw TextException(e.message(), e.description());
    }
}

QString DocsInBoxEgaisManager::closeOrder(IDocsInBoxEgaisApi *api, DocsInBox &row)
{
    try {
        const Claim claim(this, row.uuid);
        if (!claim.held() || !refresh(row))
            return QString();
        QJsonObject answer;
        try {
            answer = api->requestCloseOrder(QJsonDocument::fromJson(row.body.toUtf8()).object(), row.receipt_uuid)
                         .result();
        } catch (const DocsInBoxException &e) {
            row.answer = e.message() + e.description();
            if (isFinalRefusal(e.code())) {
                row.is_send = true;
                row.status = refusalStatus(e.code());
            }
            save(row);
            if (isFinalRefusal(e.code()))
                throw DocsInBoxException(e.code(), e.description());
            return QString();
        }
        row.is_send = true;
        row.status = ReceiptItemEgaisStatus::SUCCESS_STATUS;
        row.answer = QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact));
        save(row);
        return answer.value(QStringLiteral("url")).toString();
    } catch (const DocsInBoxException &) {
        throw;
    } catch (const AppException &e) {
        logError(e, "closeOrder");
        return QString();
    }
}

void DocsInBoxEgaisManager::deleteOrder(IDocsInBoxEgaisApi *api, DocsInBox &row)
{
    try {
        const Claim claim(this, row.uuid);
        if (!claim.held() || !refresh(row))
            return;
        try {
            api->requestDeleteOrder(row.receipt_uuid).waitForFinished();
        } catch (const DocsInBoxException &e) {
            row.answer = e.message() + e.description();
            if (isFinalRefusal(e.code())) {
                row.is_send = true;
                row.status = refusalStatus(e.code());
            }
            save(row);
            return;
        }
        row.is_send = true;
        row.status = ReceiptItemEgaisStatus::SUCCESS_STATUS;
        save(row);
    } catch (const AppException &e) {
        logError(e, "deleteOrder");
    }
}

void DocsInBoxEgaisManager::returnOrder(IDocsInBoxEgaisApi *api, DocsInBox &row)
{
    try {
        const Claim claim(this, row.uuid);
        if (!claim.held() || !refresh(row))
            return;
        const QString identity = m_logic->docsInBox(QString()).receiptIdentityUuid(row.receipt_uuid).result();
        try {
            api->requestReturnOrder(identity).waitForFinished();
        } catch (const DocsInBoxException &e) {
            // Every integrator answer to a return is final.
            row.is_send = true;
            row.status = refusalStatus(e.code());
            row.answer = e.message() + e.description();
            save(row);
            return;
        }
        row.is_send = true;
        row.status = ReceiptItemEgaisStatus::SUCCESS_STATUS;
        save(row);
    } catch (const AppException &e) {
        logError(e, "returnOrder");
    }
}
