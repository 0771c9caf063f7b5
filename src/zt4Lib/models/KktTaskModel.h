#pragma once

#include "ReferenceListModel.h"

#include "records/KktTask.h"

// The register task journal (`kkt_task`), most recently changed first: the
// register task manager lists it and the repeat finds its record here.
class KktTaskModel : public ReferenceListModel<KktTask, QString>
{
    Q_OBJECT
public:
    enum Roles {
        UuidRole = Qt::UserRole + 1,
        KktUuidRole,
        KktNameRole,
        TaskNameRole,
        JsonTaskRole,
        JsonAnswerRole,
        IsCompletedRole,
        ErrorCodeRole,
        ErrorMessageRole,
        CompletedAtRole,
        CreatedByRole,
        CreatedAtRole,
        UpdatedAtRole,
    };

    explicit KktTaskModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    // The loaded row of that uuid, or an invalid record: a row written after
    // the last update is not found.
    KktTask byUuid(const QString &uuid) const;

public Q_SLOTS:
    // Deletes the journal rows last changed more than day days ago; the loaded rows stay.
    VoidFuture removeOldEntity(int day = 0) override;

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const KktTask &record, int role) const override;
};
