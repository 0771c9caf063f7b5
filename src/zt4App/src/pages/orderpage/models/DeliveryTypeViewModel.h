#pragma once

#include "viewmodel/AbstractViewModel.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppEnv;

struct DeliveryTypeRow
{
    int id = 0;
    QString source;
    QString title;
    QString image;
    bool isActive = false;
};

// The delivery sources of the source filter: row 0 stands for every source,
// then one row per configured source; a row's id is its row number.
class DeliveryTypeViewModel : public AbstractViewModel<DeliveryTypeRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the order page")
public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, SourceRole, ImageRole, IsActiveRole };

    explicit DeliveryTypeViewModel(const AppEnv *env);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Built from the delivery configuration on the GUI thread: no statement.
    void templateUpdate() override;

private:
    const AppEnv *env;
};
