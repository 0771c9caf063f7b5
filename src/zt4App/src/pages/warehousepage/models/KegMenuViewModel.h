#pragma once

#include "KegMenuRow.h"

#include "viewmodel/AbstractViewModel.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

class AppEnv;

// The dishes sold from kegs, for the keg dialog's "Позиция меню" box, which
// starts on its first entry: the dishes of the edited keg's stock item come first.
class KegMenuViewModel : public AbstractViewModel<KegMenuRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the warehouse page")
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        UuIdRole,
        NameRole,
    };

    explicit KegMenuViewModel(const AppEnv *env);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString kegUuid() const { return m_kegUuid; }

    void templateUpdate() override;

public Q_SLOTS:
    // The keg the dialog edits, or empty for a new one; reloads on every call.
    void filterByKeg(const QString &kegUuid);

private:
    const AppEnv *m_env;
    QString m_kegUuid;
};
