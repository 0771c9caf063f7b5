#pragma once

#include "IDocsInBoxMarkingApi.h"

#include <QNetworkRequest>

// The marking client over HTTP: GET of two fixed paths under the configured
// base URL with the six headers; 200 with a JSON array is the only answer
// read, any other status or a network error is a refusal.
class DocsInBoxMarkingApi : public IDocsInBoxMarkingApi
{
    Q_OBJECT
public:
    static inline const QString dishesPath = QStringLiteral("/api/integration/marking/v1/dishes");
    static inline const QString draftPath = QStringLiteral("/api/integration/marking/v1/dishes/beer/draft");

    explicit DocsInBoxMarkingApi(QObject *parent = nullptr);

    QFuture<QJsonArray> selectDishes() override;
    QFuture<QJsonArray> selectDraft() override;
    void init(const DxbxMarkHeader &header, const QString &baseUrl) override;

private:
    QFuture<QJsonArray> read(const QString &path) const;

    DxbxMarkHeader m_header;
    QString m_baseUrl;
};
