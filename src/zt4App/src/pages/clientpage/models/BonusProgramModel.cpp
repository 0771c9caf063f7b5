#include "BonusProgramModel.h"

#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"
#include "records/RecordFieldRules.h"

#include <QPromise>
#include <QSqlQuery>
#include <QSqlRecord>

#include <utility>

namespace {

// The client's own programme first (when it is listed), then the others by id.
const QString kSelect = QStringLiteral(
    "SELECT d.id, d.name FROM discount d "
    "WHERE d.type IN ('client_simple', 'client_bonus') AND d.is_active = 1 AND d.deleted_at IS NULL "
    "ORDER BY CASE WHEN d.id = (SELECT c.discount_id FROM client c WHERE c.uuid = ? LIMIT 1) THEN 0 ELSE 1 END,"
    " d.id");

struct Answer
{
    bool failed = false;
    QString failure;
    QList<BonusProgramModel::BonusProgram> rows;
};

} // namespace

void BonusProgramModel::BonusProgram::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = RecordFieldRules::intColumn(row, "id");
    name = RecordFieldRules::textColumn(row, "name");
}

BonusProgramModel::BonusProgramModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

BonusProgramModel::~BonusProgramModel()
{
    for (const auto &promise : std::as_const(m_waiting))
        promise->finish();
}

int BonusProgramModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant BonusProgramModel::data(const QModelIndex &index, int role) const
{
    if (index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const BonusProgram &row = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return row.id;
    case NameRole:
        return row.name;
    default:
        return {};
    }
}

QHash<int, QByteArray> BonusProgramModel::roleNames() const
{
    return {{IdRole, "idRole"}, {NameRole, "nameRole"}};
}

void BonusProgramModel::filterByClient(const QString &clientUuid)
{
    m_clientUuid = clientUuid;
    update();
}

VoidFuture BonusProgramModel::update()
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    m_waiting.append(promise);
    if (m_loading)
        m_again = true;
    else
        load();
    return promise->future();
}

void BonusProgramModel::load()
{
    m_loading = true;
    m_again = false;
    const QString clientUuid = m_clientUuid;
    auto read = [clientUuid]() {
        Answer answer;
        try {
            QSqlQuery query = AsyncSQLQuery::execHere(kSelect, {clientUuid});
            answer.rows = AsyncSQLQuery::records<BonusProgram>(query);
        } catch (const AppException &exception) {
            answer.failed = true;
            answer.failure = AsyncSQLQuery::failureText(exception);
        }
        return answer;
    };
    AsyncSQLQuery::applyOnGuiThread(this, AsyncSQLQuery::offGuiThread(std::move(read)),
                                    [clientUuid](BonusProgramModel *model, Answer answer) {
                                        if (answer.failed)
                                            ZT_LOG(answer.failure, "operator()", Logger::Warning);
                                        model->loaded(clientUuid, answer.failed, std::move(answer.rows));
                                    });
}

void BonusProgramModel::loaded(const QString &clientUuid, bool failed, QList<BonusProgram> fresh)
{
    m_loading = false;
    if (m_again) {
        // Overtaken: the newer request reads again, with the client it asked for.
        load();
        return;
    }
    if (!failed) {
        // The client ordered this one reload; one asked for since keeps its own.
        if (m_clientUuid == clientUuid)
            m_clientUuid.clear();
        beginResetModel();
        m_rows = std::move(fresh);
        endResetModel();
    }
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto &promise : waiting)
        promise->finish();
}
