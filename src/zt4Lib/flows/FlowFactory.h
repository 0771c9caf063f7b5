#pragma once

#include "app/AppServices.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class AppEnv;
class IFlow;

// Turns a dispatch name into a new flow object; never answers null.
class FlowFactory
{
public:
    using Creator = std::function<IFlow *(AppEnv *, const AppServices &, const QJsonObject &)>;

    FlowFactory() = default;

    static IFlow *create(const QString &name, AppEnv *env, const AppServices &services, const QJsonObject &args);
    // The dispatch names in the order they are compared.
    static QStringList names();
    // Appends a flow after the built-in table, or takes the place of the one
    // with the same name (tools and tests use it).
    static void add(const QString &name, Creator creator);

private:
    static std::vector<std::pair<QString, Creator>> &table();
};
