#pragma once

#include "AppStart.h"
#include "core/MoneyFormatter.h"
#include "support/BuildPaths.h" // the runners' QUICK_TEST_SOURCE_DIR and the tests' imports are named through it

#include <QGuiApplication>
#include <QLocale>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

// What the entry gives the QML layer, for the Qt Quick test runners: the Basic style, the
// interface's font, the module from the resources and the core's money formatter; and the
// tests' own TestCase (Zt4Test). The machine's locale is C, as on a fresh machine, so that
// what the screens show never leans on the tester's own locale.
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
        engine->addImportPath(BuildPaths::source("tests/zt4App/imports"));
        engine->rootContext()->setContextProperty(QStringLiteral("moneyFormatter"), new MoneyFormatter(engine));
    }
};
