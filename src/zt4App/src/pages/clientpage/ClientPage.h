#pragma once

#include "IPage.h"
#include "pages/clientpage/models/BonusProgramModel.h"
#include "pages/clientpage/models/FilterClientModel.h"

#include <QJsonArray>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Controller of the guests screen: the client search, the bonus programmes
// of the client form, the client already attached to the current order and
// the countries the phone input offers.
class ClientPage : public IPage
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ClientPageController)
    QML_UNCREATABLE("Published by the application core")
    Q_PROPERTY(FilterClientModel *filterClientModel READ filterClientModel CONSTANT FINAL)
    Q_PROPERTY(BonusProgramModel *bonusProgramModel READ bonusProgramModel CONSTANT FINAL)
    Q_PROPERTY(QString orderClientUuid READ orderClientUuid NOTIFY orderClientUuidChanged FINAL)
    Q_PROPERTY(QJsonArray phoneCountries READ phoneCountries NOTIFY phoneCountriesChanged FINAL)
public:
    ClientPage(AppEnv *env, const PageServices &services, QObject *parent = nullptr);
    ~ClientPage() override;

    FilterClientModel *filterClientModel() { attachSources(); return &m_filterClientModel; }
    BonusProgramModel *bonusProgramModel() { return &m_bonusProgramModel; }
    QString orderClientUuid() const;
    QJsonArray phoneCountries() const { return m_phoneCountries; }

    // One {"code", "country", "flag"} per configured {"code", "title", "country"}, in order.
    void updatePhoneCountries(const QJsonArray &countries);

Q_SIGNALS:
    void orderClientUuidChanged();
    void phoneCountriesChanged();

public Q_SLOTS:
    void enabled() override;
    void disabled() override;

private:
    QJsonArray m_phoneCountries;
    BonusProgramModel m_bonusProgramModel;
    FilterClientModel m_filterClientModel;
};
