#pragma once

#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

// The general shifts of the environment's shift list, in its order. A user
// without the right to see every shift's statistics sees the shifts they
// opened and the one open now.
class GeneralShiftModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the shift page")
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
public:
    explicit GeneralShiftModel(QObject *parent = nullptr);
    ~GeneralShiftModel() override;

    int count() const { return rowCount(); }
    int userId() const { return m_userId; }

Q_SIGNALS:
    void countChanged();

public Q_SLOTS:
    // 0 shows every general shift.
    void filterByUserId(int id);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    int m_userId = 0;
};
