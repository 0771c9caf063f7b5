#pragma once

#include "services/docsInBox/egais/DxbxHeader.h"

#include <QFuture>
#include <QJsonArray>
#include <QObject>
#include <QString>

// The marking reads carry the same six headers as the EGAIS calls.
using DxbxMarkHeader = DxbxHeader;

// The integrator's marking lists of one legal entity: the dishes with their
// GTINs and the draught dishes with their taps and kegs. Read only; a refusal
// ends the future with DocsInBoxException, a time-out with the network
// exception. Callable from any thread once initialised.
class IDocsInBoxMarkingApi : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~IDocsInBoxMarkingApi() override = default;

    virtual QFuture<QJsonArray> selectDishes() = 0;
    virtual QFuture<QJsonArray> selectDraft() = 0;
    virtual void init(const DxbxMarkHeader &header, const QString &baseUrl) = 0;
};
