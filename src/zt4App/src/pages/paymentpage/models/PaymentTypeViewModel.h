#pragma once

#include "core/Futures.h"
#include "records/Client.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class ClientModel;
class IAcquiringService;
class PaymentTypeModel;

// The payment split of the payment page: one row per payment type with the
// amount the cashier put on it, plus the client's bonuses when the order has a
// client. Keeps the split valid while amounts are typed, answers the page's
// final check and hands the split, the change and the bonuses spent to the
// payment action.
class PaymentTypeViewModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the payment page")
    Q_PROPERTY(int totalAmount READ totalAmount NOTIFY totalAmountChanged FINAL)
    Q_PROPERTY(int extraAmount READ extraAmount NOTIFY extraAmountChanged FINAL)
public:
    struct PaymentTypeView
    {
        int id = 0;
        QString type;
        QString name;
        bool isFiscal = false;
        QString icon;
        QString image;
        int value = 0;
        bool isSelected = false;
        bool isCurrent = false;
        bool isNewInput = false;
        QString state;
        bool acquiringEnabled = false;
        QString acquiringName;
    };

    enum Roles {
        IdRole = Qt::UserRole + 1,
        TypeRole,
        NameRole,
        IsFiscalRole,
        IconRole,
        ImageRole,
        ValueRole,
        IsSelectedRole,
        IsCurrentRole,
        IsNewInputRole,
        StateRole,
        AcquiringEnabledRole,
        AcquiringNameRole,
    };

    static inline const QString kCash = QStringLiteral("cash");
    static inline const QString kCashless = QStringLiteral("cashless");
    static inline const QString kBonus = QStringLiteral("bonus");

    PaymentTypeViewModel(PaymentTypeModel *paymentTypeModel, ClientModel *clientModel,
                         IAcquiringService *acquiringService, QObject *parent = nullptr);
    ~PaymentTypeViewModel() override;

    int totalAmount() const { return m_totalAmount; }
    int extraAmount() const { return m_extraAmount; }
    void setTotalAmount(int amount);

    // What a new total under the cashier's split did to it.
    enum class Followed { Untouched, Moved, Cleared };
    // The total changed while the split was shown (another terminal changed the order): a
    // split that was the whole old total on one row other than bonuses moves to the new
    // total; any other amounts typed are cleared, since what the guest handed over was
    // counted against the old total. Untouched when no amount was on the split.
    Followed followTotal(int amount);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void clearByIndex(int index);

    // The change to hand back: what the selected rows (bonuses included) give
    // above the total, at most the cash given; 0 without cash.
    int selectChanges() const;
    // The amount a row gets when it is selected; may move a single other
    // row's amount to it (that row's value becomes 0).
    int calculateRemainingAmount(const QModelIndex &index);

    qint64 sumValues() const;
    qint64 sumValuesWithoutOne(int n) const;
    int calculateExtraAmount() const;
    void clearIsCurrent(int n);

    // The client as last looked up: one row of "client" by uuid, an empty
    // client when there is none.
    static QFuture<Client> clientByUuid(const QString &uuid);
    const Client &client() const { return m_client; }

Q_SIGNALS:
    void totalAmountChanged();
    void extraAmountChanged();
    void selectedPaymentChanged();
    void colorNumpadChanged();

public Q_SLOTS:
    // Rebuilds the rows, all amounts 0. The bonus row of the order's client
    // follows once the client is read off the GUI thread; the answer ends
    // then (and carries a failed lookup). Only the latest call's client is
    // taken: an earlier lookup that answers late is dropped.
    VoidFuture update(QString clientUuid, bool isCashPayment, int legalEntityId);
    void clear();
    void softClear(int index);
    void setIsAdd(bool flag);
    QString validate();
    int getBonusCount();
    QJsonArray getJsonForFlow();

private:
    void recomputeExtraAmount();
    void insertBonusRow();
    void refuse();

    int m_totalAmount = 0;
    int m_extraAmount = 0;
    QList<PaymentTypeView> m_rows;
    IAcquiringService *m_acquiringService = nullptr;
    PaymentTypeModel *m_paymentTypeModel = nullptr;
    ClientModel *m_clientModel = nullptr;
    Client m_client;
    bool m_isAdd = true;
    // Counts update() calls, so that a client lookup of an earlier call is dropped.
    quint64 m_generation = 0;
};
