#include "CreateClientFlow.h"

#include "FlowWork.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "queries/ClientLogic.h"
#include "records/Client.h"
#include "services/logic/LogicService.h"

#include <QDateTime>
#include <QObject>
#include <QRegularExpression>
#include <QUuid>

namespace {

QString text(const QJsonObject &args, const QString &key)
{
    return args.value(key).toString();
}

// A whole number; anything else (a fraction, a text, nothing) is 0.
int whole(const QJsonObject &args, const QString &key)
{
    const QJsonValue value = args.value(key);
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    return double(value.toInt()) == number ? value.toInt() : 0;
}

} // namespace

CreateClientFlow::CreateClientFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("create_client_flow"))
{
}

QFuture<FlowResult> CreateClientFlow::run()
{
    AppEnv *environment = env;
    BusinessAccessService *guardService = businessAccessService;
    LogicService *logic = logicService;
    const QJsonObject arguments = args;
    return FlowWork::onPool(ZT_FILE, [environment, guardService, logic, arguments]() -> FlowResult {
        ZT_SCOPE("run");
        const QString fullname = text(arguments, QStringLiteral("fullname"));
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        const QStringList words = fullname.trimmed().split(blanks, Qt::SkipEmptyParts);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        QString lastname = fullname;
        QString firstname;
        QString patronymic;
        if (words.size() >= 2) {
            lastname = words.at(0);
            firstname = words.at(1);
            patronymic = words.value(2);
        }

        QJsonObject checked = arguments;
        checked.insert(QStringLiteral("firstName"), firstname);
        checked.insert(QStringLiteral("lastName"), lastname);
        const QString title = QObject::tr("Невозможно создать!");
        FlowWork::guard(guardService, BusinessAccessService::CreateClient, checked, title);

        const QString uuid = text(arguments, QStringLiteral("uuid"));
        Client client;
        if (uuid.isEmpty()) {
            client.id = 0;
            client.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
            client.created_at = now;
        } else {
            client = logic->client(uuid).client().result();
            // An edit never turns into a new client under a stranger's uuid.
            if (client.uuid.isEmpty())
                throw TextException(title, QObject::tr("Клиент не найден"));
        }
        client.updated_at = now;
        client.firstname = firstname;
        client.lastname = lastname;
        client.patronymic = patronymic;
        client.phone_number = text(arguments, QStringLiteral("phone"));
        client.date_birth = text(arguments, QStringLiteral("bornDate"));
        client.is_male = arguments.value(QStringLiteral("isMale")).toBool(false);
        client.email = text(arguments, QStringLiteral("email"));
        client.card_number = text(arguments, QStringLiteral("cardNumber"));
        client.comment = text(arguments, QStringLiteral("comment"));
        client.discount_id = whole(arguments, QStringLiteral("discountId"));

        {
            SqlTransaction together;
            FlowWork::wait(environment->clientModel.insert(&client));
            FlowWork::wait(environment->syncModel.insert(&client));
            together.commit();
        }
        ZT_LOG(QStringLiteral("create client = %1").arg(client.lastname), "run", Logger::Info);
        return FlowResult();
    });
}
