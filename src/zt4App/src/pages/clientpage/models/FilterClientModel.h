#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Client;

// The client page's search over the loyalty clients: one free-text term
// matched, in any letter case, against the names, the phone (typed with or
// without brackets, dots and dashes), the e-mail, and the last and first
// name joined by one space in either order. Rows keep the source's order.
class FilterClientModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the client page")
public:
    explicit FilterClientModel(QObject *parent = nullptr);
    ~FilterClientModel() override;

    // The text without "(", ")", "." and "-"; spaces stay.
    QString cleanText(const QString &text) const;

public Q_SLOTS:
    void filterByTerm(const QString &term);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    bool matches(const Client &client) const;

    QString m_term;
    // The term as the phone is matched: without the typed punctuation.
    QString m_phoneTerm;
};
