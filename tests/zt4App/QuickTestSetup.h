#pragma once

#include "AppStart.h"
#include "core/MoneyFormatter.h"
#include "support/BuildPaths.h" // the runners' QUICK_TEST_SOURCE_DIR names its folder through it

#include <QGuiApplication>
#include <QLocale>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

// What the entry gives the QML layer, for the Qt Quick test runners: the Basic style, the
// interface's font, the module from the resources and the core's money formatter. The machine's locale is C, as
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
    // The window's family for every text, so that the screenshots show what users see.
    void applicationAvailable() { AppStart::useInterfaceFont(*qGuiApp); }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        engine->rootContext()->setContextProperty(QStringLiteral("moneyFormatter"), new MoneyFormatter(engine));
    }
};
