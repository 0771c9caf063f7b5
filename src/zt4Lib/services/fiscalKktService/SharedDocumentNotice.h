#pragma once

#include "core/LastingNotice.h"

#include <QList>
#include <QPair>
#include <QString>

class AppEnv;

// A register document held by two receipts: a receipt of this terminal bound
// to it on the cashier's "yes" while another terminal's record of it could
// still be on its way, and another receipt's record of it, arrived after.
// Found from what is stored (the task the cashier confirmed, the fiscal
// records), so it stays across a restart and a kill; on screen until the
// cashier acknowledges it, the next one after. Looked for at start and
// whenever fiscal records arrive.
class SharedDocumentNotice : public LastingNotice
{
    Q_OBJECT
public:
    struct Notice
    {
        QString taskUuid;
        // The other receipt's record.
        QString recordUuid;
        int documentNumber = 0;
        QString kktName;
        // Both receipts as the cashier reads them.
        QString ours;
        QString theirs;
    };

    explicit SharedDocumentNotice(AppEnv *env, QObject *parent = nullptr);

    static QString textOf(const Notice &notice);
    QString text() const override;
    void acknowledge() override;

protected:
    QFuture<void> look() override;

private:
    void show(const QList<Notice> &pending);

    AppEnv *m_env;
    QList<Notice> m_pending;
    // Acknowledged on screen, to be written by the next look: the notice, user.
    QList<QPair<Notice, int>> m_read;
};
