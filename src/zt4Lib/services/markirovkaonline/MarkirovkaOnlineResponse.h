#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The marking operator's verdict on one code, read from the code check answer.
class MarkirovkaOnlineResponse
{
public:
    MarkirovkaOnlineResponse() = default;
    explicit MarkirovkaOnlineResponse(const QJsonObject &answer);

    // The code may be sold. False also when the answer holds no verdict.
    bool isValid() const;
    // True when the answer's first code entry states both "found" and
    // "utilised"; an answer without them says nothing about the code.
    bool hasVerdict() const { return m_hasVerdict; }
    QStringList getListProblem() const { return m_problems; }
    int getCode() const { return m_code; }
    QString getReqId() const { return m_reqId; }
    qint64 getReqTimestamp() const { return m_reqTimestamp; }
    QString getPackageType() const { return m_packageType; }
    int getMinPrice() const { return m_minPrice; }
    int getMaxPrice() const { return m_maxPrice; }
    bool isBelongsGroup(int groupId) const { return m_groupIds.contains(groupId); }

private:
    bool m_utilised = true;
    bool m_found = true;
    bool m_sold = true;
    bool m_realizable = true;
    int m_minPrice = 0;
    int m_maxPrice = 0;
    QString m_reqId;
    QString m_packageType;
    qint64 m_reqTimestamp = 0;
    QList<int> m_groupIds;
    QStringList m_problems;
    int m_code = 0;
    bool m_hasVerdict = false;
};
