#pragma once

#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// An order card of the orders page: the row's texts it is given and those it shows of them (the number,
// the opening time, the client, the total, the kitchen's readiness). Held and worked out in C++: a card
// handed to another order as the list scrolls is refilled with a dozen strings, and as properties
// declared in QML each was a new string for the script engine's collector, whose passes were the list's
// long frames. The texts of the summary are written into its labels from here: a binding's string passes
// through the script engine (Qt 6.4), a new string each time it is run.
class OrderCard : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString orderUuid READ orderUuid WRITE setOrderUuid NOTIFY orderUuidChanged REQUIRED FINAL)
    Q_PROPERTY(QString statusName READ statusName WRITE setStatusName NOTIFY statusNameChanged REQUIRED FINAL)
    Q_PROPERTY(QString orderNumber READ orderNumber WRITE setOrderNumber NOTIFY orderNumberChanged REQUIRED FINAL)
    Q_PROPERTY(double openDate READ openDate WRITE setOpenDate NOTIFY openDateChanged REQUIRED FINAL)
    Q_PROPERTY(QString statusTitle READ statusTitle WRITE setStatusTitle NOTIFY statusTitleChanged REQUIRED FINAL)
    Q_PROPERTY(QColor statusColor READ statusColor WRITE setStatusColor NOTIFY statusColorChanged REQUIRED FINAL)
    Q_PROPERTY(QString tableName READ tableName WRITE setTableName NOTIFY tableNameChanged REQUIRED FINAL)
    Q_PROPERTY(QString hallName READ hallName WRITE setHallName NOTIFY hallNameChanged REQUIRED FINAL)
    Q_PROPERTY(QString comment READ comment WRITE setComment NOTIFY commentChanged REQUIRED FINAL)
    Q_PROPERTY(QString clientFirstname READ clientFirstname WRITE setClientFirstname NOTIFY clientFirstnameChanged REQUIRED FINAL)
    Q_PROPERTY(QString clientLastname READ clientLastname WRITE setClientLastname NOTIFY clientLastnameChanged REQUIRED FINAL)
    Q_PROPERTY(QString clientPatronymic READ clientPatronymic WRITE setClientPatronymic NOTIFY clientPatronymicChanged REQUIRED FINAL)
    Q_PROPERTY(QString clientPhone READ clientPhone WRITE setClientPhone NOTIFY clientPhoneChanged REQUIRED FINAL)
    Q_PROPERTY(double totalAmount READ totalAmount WRITE setTotalAmount NOTIFY totalAmountChanged REQUIRED FINAL)
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged REQUIRED FINAL)
    Q_PROPERTY(int totalReceiptCount READ totalReceiptCount WRITE setTotalReceiptCount NOTIFY totalReceiptCountChanged REQUIRED FINAL)
    Q_PROPERTY(int countReadyItems READ countReadyItems WRITE setCountReadyItems NOTIFY countReadyItemsChanged REQUIRED FINAL)
    // The translated "Готово %1/%2": the card's own translation, so that a change of language reaches it.
    Q_PROPERTY(QString readinessFormat READ readinessFormat WRITE setReadinessFormat NOTIFY readinessFormatChanged FINAL)

    // Each told only when it changes: a card refilled runs no binding of a text that stays.
    Q_PROPERTY(QString numberText READ numberText NOTIFY numberTextChanged FINAL)
    Q_PROPERTY(QString openDateText READ openDateText NOTIFY openDateTextChanged FINAL)
    Q_PROPERTY(QString clientText READ clientText NOTIFY clientTextChanged FINAL)
    Q_PROPERTY(QString totalText READ totalText NOTIFY totalTextChanged FINAL)
    Q_PROPERTY(QString readinessText READ readinessText NOTIFY readinessTextChanged FINAL)
    Q_PROPERTY(QString readinessType READ readinessType NOTIFY readinessTypeChanged FINAL)
public:
    explicit OrderCard(QQuickItem *parent = nullptr);

    QString orderUuid() const { return m_orderUuid; }
    void setOrderUuid(const QString &value);
    QString statusName() const { return m_statusName; }
    void setStatusName(const QString &value);
    QString orderNumber() const { return m_orderNumber; }
    void setOrderNumber(const QString &value);
    double openDate() const { return m_openDate; }
    void setOpenDate(double seconds);
    QString statusTitle() const { return m_statusTitle; }
    void setStatusTitle(const QString &value);
    QColor statusColor() const { return m_statusColor; }
    void setStatusColor(const QColor &value);
    QString tableName() const { return m_tableName; }
    void setTableName(const QString &value);
    QString hallName() const { return m_hallName; }
    void setHallName(const QString &value);
    QString comment() const { return m_comment; }
    void setComment(const QString &value);
    QString clientFirstname() const { return m_clientFirstname; }
    void setClientFirstname(const QString &value);
    QString clientLastname() const { return m_clientLastname; }
    void setClientLastname(const QString &value);
    QString clientPatronymic() const { return m_clientPatronymic; }
    void setClientPatronymic(const QString &value);
    QString clientPhone() const { return m_clientPhone; }
    void setClientPhone(const QString &value);
    double totalAmount() const { return m_totalAmount; }
    void setTotalAmount(double kopecks);
    QString source() const { return m_source; }
    void setSource(const QString &value);
    int totalReceiptCount() const { return m_totalReceiptCount; }
    void setTotalReceiptCount(int count);
    int countReadyItems() const { return m_countReadyItems; }
    void setCountReadyItems(int count);
    QString readinessFormat() const { return m_readinessFormat; }
    void setReadinessFormat(const QString &format);

    QString numberText() const { return m_numberText; }
    QString openDateText() const { return m_openDateText; }
    QString clientText() const { return m_clientText; }
    QString totalText() const { return m_totalText; }
    QString readinessText() const { return m_readinessText; }
    QString readinessType() const { return m_readinessType; }

    // As the card's script showed them: Utils.formatDateTime(new Date(seconds * 1000), "dd MMM hh:mm"),
    // Utils.formatMoney(kopecks), "%1 %2 %3" of the client's names and the readiness badge's kind.
    static QString dateText(double seconds);
    static QString moneyText(double kopecks);
    static QString clientTextOf(const QString &firstname, const QString &lastname, const QString &patronymic);
    static QString readinessTypeOf(int ready, int counted);

protected:
    void componentComplete() override;

Q_SIGNALS:
    void orderUuidChanged();
    void statusNameChanged();
    void orderNumberChanged();
    void openDateChanged();
    void statusTitleChanged();
    void statusColorChanged();
    void tableNameChanged();
    void hallNameChanged();
    void commentChanged();
    void clientFirstnameChanged();
    void clientLastnameChanged();
    void clientPatronymicChanged();
    void clientPhoneChanged();
    void totalAmountChanged();
    void sourceChanged();
    void totalReceiptCountChanged();
    void countReadyItemsChanged();
    void readinessFormatChanged();
    void numberTextChanged();
    void openDateTextChanged();
    void clientTextChanged();
    void totalTextChanged();
    void readinessTextChanged();
    void readinessTypeChanged();

private:
    // A label of the summary, found by its name once the card is made.
    struct Label
    {
        const char *name;
        QPointer<QObject> item;
    };
    enum LabelIndex { NumberLabel, DateLabel, ClientLabel, PhoneLabel, TableLabel, HallLabel, TotalLabel, StatusDot, Labels };

    void show(LabelIndex label, const QVariant &value, const char *property = "text");
    void showAll();
    void setPooled(bool pooled);
    Q_SLOT void pooled() { setPooled(true); }
    Q_SLOT void reused() { setPooled(false); }
    void updateClient();
    void updateReadiness();

    QString m_orderUuid;
    QString m_statusName;
    QString m_orderNumber;
    double m_openDate = 0;
    QString m_statusTitle;
    QColor m_statusColor;
    QString m_tableName;
    QString m_hallName;
    QString m_comment;
    QString m_clientFirstname;
    QString m_clientLastname;
    QString m_clientPatronymic;
    QString m_clientPhone;
    double m_totalAmount = 0;
    QString m_source;
    int m_totalReceiptCount = 0;
    int m_countReadyItems = 0;
    QString m_readinessFormat;

    QString m_numberText;
    QString m_openDateText;
    QString m_clientText;
    QString m_totalText;
    QString m_readinessText;
    QString m_readinessType;
    Label m_labels[Labels] = {{"order.number", {}},   {"order.openDate", {}}, {"order.client", {}},
                              {"order.phone", {}},    {"order.table", {}},    {"order.hall", {}},
                              {"order.total", {}},    {"order.statusDot", {}}};
};
