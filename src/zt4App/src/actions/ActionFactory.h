#pragma once

#include <QJsonObject>
#include <QString>

class AppCore;
class AppEnv;
class IAction;
class QObject;
struct Pages;
struct PageServices;

// Makes the action that answers a name QML runs; a name no action answers
// gives the unknown action. The caller owns the answer.
class ActionFactory
{
public:
    ActionFactory() = default;

    static IAction *create(const QString &name, AppCore *core, const AppEnv *env, const Pages &pages,
                           const PageServices &services, QObject *root, const QJsonObject &args);
    // Whether an action answers the name, so that a screen offers only what does.
    static bool knows(const QString &name);
};
