#pragma once

#include "TapRow.h"

#include "viewmodel/AbstractViewModel.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

class AppEnv;

// The taps free for a keg, for the keg dialog's "Кран" box, which starts on
// its first entry: the edited keg's own tap first, then the free taps by id.
// A tap is free while none of its kegs is live (a deleted keg that still names
// it does not hold it), as the keg flows judge it.
class TapViewModel : public AbstractViewModel<TapRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the warehouse page")
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        NameRole,
    };

    explicit TapViewModel(const AppEnv *env);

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
