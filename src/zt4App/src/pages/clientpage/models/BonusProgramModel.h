#pragma once

#include "core/Futures.h"

#include <QAbstractListModel>
#include <QList>
#include <QPromise>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QSqlQuery;

// The active client discount programmes the client form offers, each once,
// by id; after filterByClient the edited client's own programme comes first,
// so the form's choice, which starts at the first row, shows it. The client
// orders one reload only: the next one lists by id alone.
//
// The latest request decides: a request during a load runs once after it,
// with the client then asked for, and the answer it overtook is dropped.
class BonusProgramModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the client page")
public:
    struct BonusProgram
    {
        int id = 0;
        QString name;

        void fromRow(const QSqlQuery &query);
    };

    enum Roles {
        IdRole = Qt::UserRole + 1,
        NameRole,
    };

    explicit BonusProgramModel(QObject *parent = nullptr);
    ~BonusProgramModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Reloads; the answer finishes once the rows of the latest request are in
    // place, or its load failed and the rows stayed.
    VoidFuture update();
    bool isUpdating() const { return m_loading; }
    QString clientUuid() const { return m_clientUuid; }

public Q_SLOTS:
    void filterByClient(const QString &clientUuid);

private:
    void load();
    void loaded(const QString &clientUuid, bool failed, QList<BonusProgram> fresh);

    QList<BonusProgram> m_rows;
    QString m_clientUuid;
    bool m_loading = false;
    bool m_again = false;
    // Answers waiting for the latest request's rows.
    QList<std::shared_ptr<QPromise<void>>> m_waiting;
};
