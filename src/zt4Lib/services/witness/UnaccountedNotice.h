#pragma once

#include "UnaccountedDocuments.h"
#include "core/LastingNotice.h"

#include <QList>
#include <QSet>

class AppEnv;

// The register documents and card operations that neither this terminal, its peers nor the
// office account for (UnaccountedDocuments): on screen at each start, before the cashier sells,
// until a record of each has arrived. Acknowledged, it leaves the screen until the next start.
class UnaccountedNotice : public LastingNotice
{
    Q_OBJECT
public:
    explicit UnaccountedNotice(AppEnv *env, QObject *parent = nullptr);

    static QString titleText();
    static QString textOf(const QList<UnaccountedDocuments::Document> &documents);
    QString text() const override;
    void acknowledge() override;

protected:
    QFuture<void> look() override;

private:
    void show(const QList<UnaccountedDocuments::Document> &found);

    AppEnv *m_env;
    QList<UnaccountedDocuments::Document> m_pending;
    // Read by the cashier in this run.
    QSet<QString> m_read;
};
