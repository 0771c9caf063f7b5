#pragma once

#include "DocsInBox.h"

#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>

class DocsInBoxModel;
class IDocsInBoxEgaisApi;
class LogicService;
class ReceiptItemModel;
class SyncModel;

// Executes one outbox operation with the integrator and records its outcome in
// the row (and, for item operations, in the receipt item's EGAIS status).
// Shared by the direct sends of the reporting service and the repeater's runs:
// a row is sent by one of them only. A sender claims the row's uuid first and
// re-reads it; a row another sender holds, or one already settled, is left
// alone. Called on pool threads; each call blocks until the row is saved.
class DocsInBoxEgaisManager : public QObject
{
    Q_OBJECT
public:
    DocsInBoxEgaisManager(DocsInBoxModel *outbox, ReceiptItemModel *items, SyncModel *queue, LogicService *logic,
                          QObject *parent = nullptr);

    // Integrator refusals 406 (blocked) and 400, 401, 500 (error) settle the row
    // and the item; another code leaves it unsent; other failures are raised
    // again as TextException.
    void addReceiptItem(IDocsInBoxEgaisApi *api, DocsInBox &row);
    void changeReceiptItem(IDocsInBoxEgaisApi *api, DocsInBox &row);
    void deleteReceiptItem(IDocsInBoxEgaisApi *api, DocsInBox &row);
    // Answers the "url" of the accepted close. A final refusal is recorded and
    // raised as DocsInBoxException; another code or failure answers empty text.
    QString closeOrder(IDocsInBoxEgaisApi *api, DocsInBox &row);
    // Raise nothing: failures are recorded or logged.
    void deleteOrder(IDocsInBoxEgaisApi *api, DocsInBox &row);
    void returnOrder(IDocsInBoxEgaisApi *api, DocsInBox &row);

private:
    enum class ItemCall { Add, Change, Delete };
    class Claim;

    void itemOperation(IDocsInBoxEgaisApi *api, DocsInBox &row, ItemCall call);
    // Takes the latest state of the row; false when it is gone or settled.
    bool refresh(DocsInBox &row) const;
    void save(const DocsInBox &row) const;
    // Stores the settled row with its item's status, together.
    void settle(const DocsInBox &row, const QString &description) const;

    DocsInBoxModel *m_outbox;
    ReceiptItemModel *m_items;
    SyncModel *m_queue;
    LogicService *m_logic;
    QMutex m_claimsMutex;
    QSet<QString> m_claims;
};
