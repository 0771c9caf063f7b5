#pragma once

#include "IEditOrderAction.h"

// Stores a line's comment for the kitchen; an empty one removes it. The menu
// page takes no input while the comment is stored.
class CommentReceiptItemAction : public IEditOrderAction
{
    Q_OBJECT
public:
    CommentReceiptItemAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                             const PageServices &services, QObject *root);

    VoidFuture run() override;

private:
    Completion m_done;
    QString m_itemUuid;
    QString m_comment;
    QObject *m_menuPage = nullptr;
};
