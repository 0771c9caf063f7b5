#pragma once

#include "IPage.h"

#include <QJsonArray>
#include <QMap>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class HttpSyncDBService;
class MqttSyncDBService;

// What the screens around login show: the loading text of the first exchange,
// addresses, versions, point and partner details, unsent changes, the MQTT
// state and two rights. Getters read their sources afresh; it is never switched.
class AuthPage : public IPage
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AuthPageController)
    QML_UNCREATABLE("Published by the application core")
    Q_PROPERTY(bool userAccessRemoveDb READ userAccessRemoveDb NOTIFY userAccessRemoveDbChanged FINAL)
    Q_PROPERTY(bool userAccessExitFromApp READ userAccessExitFromApp NOTIFY userAccessExitFromAppChanged FINAL)
    Q_PROPERTY(QString loadingStatus READ loadingStatus NOTIFY loadingStatusChanged FINAL)
    Q_PROPERTY(QString pointName READ pointName NOTIFY infoChanged FINAL)
    Q_PROPERTY(QString terminalName READ terminalName NOTIFY infoChanged FINAL)
    Q_PROPERTY(QString domain READ domain NOTIFY infoChanged FINAL)
    Q_PROPERTY(QString partner READ partner NOTIFY infoChanged FINAL)
    Q_PROPERTY(QString email READ email NOTIFY infoChanged FINAL)
    Q_PROPERTY(QString supportPhone READ supportPhone NOTIFY infoChanged FINAL)
    Q_PROPERTY(QJsonArray networkInfo READ networkInfo NOTIFY networkInfoChanged FINAL)
    Q_PROPERTY(QString shortVersionString READ shortVersionString NOTIFY shortVersionStringChanged FINAL)
    Q_PROPERTY(QString longVersionString READ longVersionString NOTIFY longVersionStringChanged FINAL)
    Q_PROPERTY(QString logo READ logo NOTIFY infoChanged FINAL)
    Q_PROPERTY(int countUnsyncEntity READ countUnsyncEntity NOTIFY countUnsyncEntityChanged FINAL)
    Q_PROPERTY(bool mqttIsConnected READ mqttIsConnected NOTIFY mqttIsConnectedChanged FINAL)
    Q_PROPERTY(bool mqttIsEnabled READ mqttIsEnabled NOTIFY mqttIsEnabledChanged FINAL)
public:
    AuthPage(AppEnv *env, const PageServices &services, HttpSyncDBService *syncDBService,
             MqttSyncDBService *mqttSyncDBService, QObject *parent = nullptr);

    bool userAccessRemoveDb() const;
    bool userAccessExitFromApp() const;
    QString loadingStatus() const { return m_loadingStatus; }
    QString pointName() const;
    QString terminalName() const;
    QString domain() const;
    QString partner() const;
    QString email() const;
    QString supportPhone() const;
    QJsonArray networkInfo() const;
    QString shortVersionString() const { return m_shortVersionString; }
    QString longVersionString() const { return m_longVersionString; }
    QString logo() const;
    int countUnsyncEntity() const;
    bool mqttIsConnected() const;
    bool mqttIsEnabled() const;

    // The loading text shown while a synchronised table is applied; empty for a table without one.
    QString tableText(const QString &table) const { return m_tableTexts.value(table); }

Q_SIGNALS:
    void userAccessRemoveDbChanged();
    void userAccessExitFromAppChanged();
    void loadingStatusChanged();
    void infoChanged();
    void networkInfoChanged();
    void shortVersionStringChanged();
    void longVersionStringChanged();
    void countUnsyncEntityChanged();
    void mqttIsConnectedChanged();
    void mqttIsEnabledChanged();

public Q_SLOTS:
    void enabled() override {}
    void disabled() override {}

private:
    void tableSyncing(const QString &table);

    QString m_loadingStatus;
    // Read from the machine's interfaces the first time it is asked for, not while the window starts.
    mutable std::optional<QJsonArray> m_networkInfo;
    QString m_shortVersionString;
    QString m_longVersionString;
    HttpSyncDBService *m_syncDBService;
    MqttSyncDBService *m_mqttSyncDBService;
    QMap<QString, QString> m_tableTexts;
};
