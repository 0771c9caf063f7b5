#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The texts a dish tile shows of its name and price: the initials drawn in place of a missing picture,
// their colour, and the price. Worked out here rather than by script, so that a tile refilled as the grid
// scrolls hands the script engine's collector nothing.
class DishTileText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged FINAL)
    Q_PROPERTY(qint64 price READ price WRITE setPrice NOTIFY priceChanged FINAL)
    Q_PROPERTY(QString initials READ initials NOTIFY nameChanged FINAL)
    Q_PROPERTY(QString priceText READ priceText NOTIFY priceChanged FINAL)
    // The item whose `color` is the initials' colour, set from here: a colour a binding reads is a
    // script object made anew each time, and the tile's would be read at every refill.
    Q_PROPERTY(QObject *colorTarget READ colorTarget WRITE setColorTarget NOTIFY colorTargetChanged FINAL)
public:
    explicit DishTileText(QObject *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    qint64 price() const { return m_price; }
    void setPrice(qint64 price);
    QString initials() const { return m_initials; }
    QString priceText() const { return m_priceText; }
    QObject *colorTarget() const { return m_colorTarget; }
    void setColorTarget(QObject *target);

    // As the script helpers Utils.signMenu and Utils.colorByText answer.
    static QString initialsOf(const QString &name);
    static QColor colorOf(const QString &text);

Q_SIGNALS:
    void nameChanged();
    void priceChanged();
    void colorTargetChanged();

private:
    QString m_name;
    qint64 m_price = 0;
    QString m_initials;
    QColor m_initialsColor;
    QString m_priceText;
    QPointer<QObject> m_colorTarget;

    void paintTarget();
};
