#pragma once

#include "StatusResponse.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

class AppEnv;
class LegalEntityModel;

// One legal entity's local marking module as the settings screen shows it.
struct LmchzEntity
{
    int legalEntityId = 0;
    bool isActive = false;
    bool isConnected = false;
    bool requiresDownload = true;
    QString legalEntityName;
    QString version;
    QString status;
    QString operationMode;
    QString inst;
    qint64 lastSync = 0;
    qint64 lastUpdate = 0;
};

// The local marking modules, one row per legal entity of the point. Rows are
// rebuilt from the legal entities and the module configuration; the module
// state comes only from status answers. Lives on the GUI thread.
class LmchzViewModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles {
        IsConnectedRole = Qt::UserRole + 1,
        LegalEntityNameRole,
        VersionRole,
        StatusRole,
        RequiresDownloadRole,
        OperationModeRole,
        InstRole,
        LastSyncRole,
        LastUpdateRole,
        LegalEntityIdRole,
    };

    explicit LmchzViewModel(const AppEnv *env, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Applies one status answer; callable from any thread, the row changes on
    // the model's own thread.
    void setLmChzStatus(int legalEntityId, StatusResponse status);
    int indexOf(int legalEntityId) const;

public Q_SLOTS:
    void invalidate();

private:
    void applyStatus(int legalEntityId, const StatusResponse &status);

    const AppEnv *m_env;
    const LegalEntityModel *m_legalEntities;
    QList<LmchzEntity> m_rows;
};
