#pragma once

#include "core/MoneyFormatter.h"
#include "support/BuildPaths.h" // the runners' QUICK_TEST_SOURCE_DIR names its folder through it

#include <QLocale>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

// What the entry gives the QML layer, for the Qt Quick test runners: the Basic style,
// the module from the resources and the core's money formatter. The machine's locale is C, as
// on a fresh machine, so that what the screens show never leans on the tester's own locale.
class QuickTestSetup : public QObject
{
    Q_OBJECT
public:
    QuickTestSetup()
    {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        QLocale::setDefault(QLocale::c());
    }

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("moneyFormatter"), new MoneyFormatter(engine));
    }
};
