#pragma once

#include <QAbstractListModel>
#include <QJsonArray>
#include <QList>
#include <QString>

// One CDN host of the marking operator.
struct MarkCdn
{
    QString name;
    // Milliseconds of the last health check; 0 when never measured.
    int ping = 0;
    // False while the host is switched off after a failure.
    bool use = true;
};

// The operator's CDN hosts in ascending latency (equal latencies keep their
// order). Lives on the GUI thread; the host manager fills and sorts it.
class MarkirovkaCdnModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { NameRole = Qt::UserRole + 1, PingRole, UseRole };

    explicit MarkirovkaCdnModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The caller keeps 0 <= row < rowCount().
    MarkCdn at(int row) const { return m_rows.at(row); }
    // The first row of that host, or a default one.
    MarkCdn byName(const QString &host) const;

    void clear();
    // [{"host", "ping"}] in list order; the enabled flag is not written.
    QJsonArray toJson() const;
    // Appends the array's hosts, enabled, then sorts.
    void fromJson(const QJsonArray &array);
    // Records a latency for every row of the host, or adds the host; sorts.
    void insert(const QString &host, int ping);
    void useCdn(const QString &host, bool use);
    void sort();

private:
    QList<MarkCdn> m_rows;
};
