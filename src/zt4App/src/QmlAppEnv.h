#pragma once

#include "pages/menupage/models/ReceiptItemViewModel.h"
#include "pages/orderpage/models/DeliveryOrderViewModel.h"
#include "pages/orderpage/models/OrderViewModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppEnv;
class LogicService;

// The environment as the screens show it: identity, switches, the current
// shifts, order, table, client and user as properties with notify signals,
// ids resolved to names through the reference models. Lives on the GUI thread;
// every change made elsewhere reaches it queued.
class QmlAppEnv : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Published by the application core as qmlEnv")
    Q_PROPERTY(QString domain MEMBER m_domain NOTIFY domainChanged FINAL)
    Q_PROPERTY(qlonglong lastUpdate MEMBER m_lastUpdate NOTIFY lastUpdateChanged FINAL)
    Q_PROPERTY(bool isOnline MEMBER m_isOnline NOTIFY isOnlineChanged FINAL)
    Q_PROPERTY(bool isFullscreen MEMBER m_isFullscreen NOTIFY isFullscreenChanged FINAL)
    Q_PROPERTY(bool useVirtualKeyboard MEMBER m_useVirtualKeyboard NOTIFY useVirtualKeyboardChanged FINAL)
    Q_PROPERTY(bool useMock MEMBER m_useMock NOTIFY useMockChanged FINAL)
    Q_PROPERTY(QString currency MEMBER m_currency NOTIFY currencyChanged FINAL)
    Q_PROPERTY(QString paymentSchema MEMBER m_paymentSchema NOTIFY paymentSchemaChanged FINAL)
    Q_PROPERTY(QString personalShiftUuid MEMBER m_personalShiftUuid NOTIFY personalShiftUuidChanged FINAL)
    Q_PROPERTY(QString generalShiftUuid MEMBER m_generalShiftUuid NOTIFY generalShiftUuidChanged FINAL)
    Q_PROPERTY(bool generalShiftIsOpened MEMBER m_generalShiftIsOpened NOTIFY generalShiftIsOpenedChanged FINAL)
    Q_PROPERTY(bool generalShiftIsFiscal MEMBER m_generalShiftIsFiscal NOTIFY generalShiftIsFiscalChanged FINAL)
    Q_PROPERTY(QString orderStatusTitle MEMBER m_orderStatusTitle NOTIFY orderStatusTitleChanged FINAL)
    Q_PROPERTY(QString orderStatusColor MEMBER m_orderStatusColor NOTIFY orderStatusColorChanged FINAL)
    Q_PROPERTY(QString orderUuid MEMBER m_orderUuid NOTIFY orderUuidChanged FINAL)
    Q_PROPERTY(int orderNumber MEMBER m_orderNumber NOTIFY orderNumberChanged FINAL)
    Q_PROPERTY(QString orderComment MEMBER m_orderComment NOTIFY orderCommentChanged FINAL)
    Q_PROPERTY(int orderCreatedBy MEMBER m_orderCreatedBy NOTIFY orderCreatedByChanged FINAL)
    // Seconds since the epoch.
    Q_PROPERTY(qlonglong orderCreatedAt MEMBER m_orderCreatedAt NOTIFY orderCreatedAtChanged FINAL)
    Q_PROPERTY(bool orderIsPaid MEMBER m_orderIsPaid NOTIFY orderIsPaidChanged FINAL)
    Q_PROPERTY(QString hallName MEMBER m_hallName NOTIFY hallNameChanged FINAL)
    Q_PROPERTY(int tableId MEMBER m_tableId NOTIFY tableIdChanged FINAL)
    Q_PROPERTY(QString tableName MEMBER m_tableName NOTIFY tableNameChanged FINAL)
    Q_PROPERTY(QString clientUuid MEMBER m_clientUuid NOTIFY clientUuidChanged FINAL)
    Q_PROPERTY(QString clientFirstname MEMBER m_clientFirstname NOTIFY clientFirstnameChanged FINAL)
    Q_PROPERTY(QString clientLastname MEMBER m_clientLastname NOTIFY clientLastnameChanged FINAL)
    Q_PROPERTY(QString clientPatronymic MEMBER m_clientPatronymic NOTIFY clientPatronymicChanged FINAL)
    Q_PROPERTY(QString clientPhoneNumber MEMBER m_clientPhoneNumber NOTIFY clientPhoneNumberChanged FINAL)
    Q_PROPERTY(QString clientMail MEMBER m_clientMail NOTIFY clientMailChanged FINAL)
    Q_PROPERTY(int clientBonusBalance MEMBER m_clientBonusBalance NOTIFY clientBonusBalanceChanged FINAL)
    Q_PROPERTY(QString clientBonusProgramm MEMBER m_clientBonusProgramm NOTIFY clientBonusProgrammChanged FINAL)
    Q_PROPERTY(QString userRoleName MEMBER m_userRoleName NOTIFY userRoleNameChanged FINAL)
    Q_PROPERTY(QString userFirstname MEMBER m_userFirstname NOTIFY userFirstnameChanged FINAL)
    Q_PROPERTY(QString userLastname MEMBER m_userLastname NOTIFY userLastnameChanged FINAL)
    Q_PROPERTY(bool isWinterDesign READ isWinterDesign NOTIFY isWinterDesignChanged FINAL)
public:
    QmlAppEnv(AppEnv *env, LogicService *logic, QObject *parent = nullptr);
    ~QmlAppEnv() override;

    bool isWinterDesign() const { return m_isWinterDesign; }

    // The order-level lists several pages share; the pages switch them.
    OrderViewModel *orderViewModel() { return &m_orderViewModel; }
    DeliveryOrderViewModel *deliveryOrderViewModel() { return &m_deliveryOrderViewModel; }
    ReceiptItemViewModel *receiptItemViewModel() { return &m_receiptItemViewModel; }

public Q_SLOTS:
    // Copies the current order into the order properties; QML also calls it
    // just before it selects another order.
    void selectOrder();

Q_SIGNALS:
    void domainChanged();
    void lastUpdateChanged();
    void isOnlineChanged();
    void isFullscreenChanged();
    void useVirtualKeyboardChanged();
    void useMockChanged();
    void currencyChanged();
    void paymentSchemaChanged();
    void personalShiftUuidChanged();
    void generalShiftUuidChanged();
    void generalShiftIsOpenedChanged();
    void generalShiftIsFiscalChanged();
    void orderStatusTitleChanged();
    void orderStatusColorChanged();
    void orderUuidChanged();
    void orderNumberChanged();
    void orderCommentChanged();
    void orderCreatedByChanged();
    void orderCreatedAtChanged();
    void orderIsPaidChanged();
    void hallNameChanged();
    void tableIdChanged();
    void tableNameChanged();
    void clientUuidChanged();
    void clientFirstnameChanged();
    void clientLastnameChanged();
    void clientPatronymicChanged();
    void clientPhoneNumberChanged();
    void clientMailChanged();
    void clientBonusBalanceChanged();
    void clientBonusProgrammChanged();
    void userRoleNameChanged();
    void userFirstnameChanged();
    void userLastnameChanged();
    void isWinterDesignChanged();

private Q_SLOTS:
    void invalidateShift();
    void invalidatePersonalShift();
    void invalidateOrder();
    void invalidateHallTable();
    void invalidateClient();
    void invalidateUser();

private:
    void emitClientChanged();

    QString m_domain;
    qlonglong m_lastUpdate = 0;
    bool m_isOnline = false;
    bool m_isFullscreen = false;
    bool m_useVirtualKeyboard = false;
    bool m_useMock = false;
    QString m_currency;
    QString m_paymentSchema;
    QString m_personalShiftUuid;
    QString m_generalShiftUuid;
    bool m_generalShiftIsOpened = false;
    bool m_generalShiftIsFiscal = false;
    QString m_orderStatusTitle;
    QString m_orderStatusColor;
    QString m_orderUuid;
    int m_orderNumber = 0;
    QString m_orderComment;
    int m_orderCreatedBy = 0;
    qlonglong m_orderCreatedAt = 0;
    bool m_orderIsPaid = false;
    QString m_hallName;
    int m_tableId = 0;
    QString m_tableName;
    QString m_clientUuid;
    QString m_clientFirstname;
    QString m_clientLastname;
    QString m_clientPatronymic;
    QString m_clientPhoneNumber;
    QString m_clientMail;
    int m_clientBonusBalance = 0;
    QString m_clientBonusProgramm;
    QString m_userRoleName;
    QString m_userFirstname;
    QString m_userLastname;
    bool m_isWinterDesign = false;

    AppEnv *m_env;
    LogicService *m_logic;
    OrderViewModel m_orderViewModel;
    DeliveryOrderViewModel m_deliveryOrderViewModel;
    ReceiptItemViewModel m_receiptItemViewModel;
    // Counts client lookups: an answer applies only when it is the latest one
    // asked and its client is still the order's.
    quint64 m_clientRequest = 0;
};
