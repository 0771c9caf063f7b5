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
    m_phoneTerm = cleanText(term);
    invalidateFilter();
}

// Runs for every client at each keystroke: compared in any letter case where
// they are stored, nothing copied or lowered per client.
bool FilterClientModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    Q_UNUSED(sourceParent)
    if (m_term.isEmpty())
        return true;
    const auto *clients = qobject_cast<const ClientModel *>(sourceModel());
    return clients && clients->rowPasses(sourceRow, [this](const Client &client) { return matches(client); });
}

bool FilterClientModel::matches(const Client &client) const
{
    const auto holds = [](const QString &text, const QString &part) { return text.contains(part, Qt::CaseInsensitive); };
    if (holds(client.firstname, m_term) || holds(client.lastname, m_term) || holds(client.patronymic, m_term))
        return true;
    // The stored phone keeps its own spaces; only the typed punctuation goes.
    if (holds(client.phone_number, m_phoneTerm))
        return true;
    if (holds(client.email, m_term))
        return true;
    // Only a term with a space can span the one between the joined names.
    if (!m_term.contains(QLatin1Char(' ')))
        return false;
    const QString space = QStringLiteral(" ");
    return holds(client.lastname + space + client.firstname, m_term)
        || holds(client.firstname + space + client.lastname, m_term);
}
