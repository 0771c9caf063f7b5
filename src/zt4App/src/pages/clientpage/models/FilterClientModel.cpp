#include "FilterClientModel.h"

#include "models/ClientModel.h"

FilterClientModel::FilterClientModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

FilterClientModel::~FilterClientModel() = default;

QString FilterClientModel::cleanText(const QString &text) const
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        if (c != QLatin1Char('(') && c != QLatin1Char(')') && c != QLatin1Char('.') && c != QLatin1Char('-'))
            clean.append(c);
    }
    return clean;
}

void FilterClientModel::filterByTerm(const QString &term)
{
    if (term == m_term)
        return;
    m_term = term;
    invalidateFilter();
}

bool FilterClientModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_term.isEmpty())
        return true;
    const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
    const auto lowered = [&row](int role) { return row.data(role).toString().toLower(); };
    const QString term = m_term.toLower();
    const QString first = lowered(ClientModel::FirstNameRole);
    const QString last = lowered(ClientModel::LastNameRole);
    if (first.contains(term) || last.contains(term) || lowered(ClientModel::PatronymicRole).contains(term))
        return true;
    // The stored phone keeps its own spaces; only the typed punctuation goes.
    if (lowered(ClientModel::PhoneNumberRole).contains(cleanText(term)))
        return true;
    if (lowered(ClientModel::EmailRole).contains(term))
        return true;
    const QString space = QStringLiteral(" ");
    return (last + space + first).contains(term) || (first + space + last).contains(term);
}
