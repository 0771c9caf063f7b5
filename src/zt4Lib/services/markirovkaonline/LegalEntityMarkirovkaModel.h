#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

class AppEnv;
class LegalEntityModel;

struct LegalEntityMarkirovka
{
    QString name;
    // Online checking is active for the legal entity.
    bool rrEnabled = false;
};

// The point's legal entities with their online-check flag, for the marking
// settings panel. Rebuilt on the GUI thread whenever the legal entities or
// the online configuration change.
class LegalEntityMarkirovkaModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { NameRole = Qt::UserRole + 1, RrEnabledRole };

    explicit LegalEntityMarkirovkaModel(const AppEnv *env, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

public Q_SLOTS:
    void invalidate();

private:
    const AppEnv *m_env;
    const LegalEntityModel *m_legalEntities;
    QList<LegalEntityMarkirovka> m_rows;
};
