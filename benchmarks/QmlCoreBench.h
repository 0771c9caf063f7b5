#pragma once

#include "AppStart.h"
#include "BenchSupport.h"
#include "QmlAppCore.h"
#include "services/db/DBService.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QSqlDatabase>

#include <cstdio>
#include <functional>
#include <memory>

// A benchmark's child process with the application's real core: the entry's application settings, a
// migrated point.db in a throw-away home filled by seed(), the engine and the core, ready.
struct QmlCoreBench
{
    BenchHome home;
    QApplication app;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<QmlAppCore> core;

    QmlCoreBench(int &argc, char **argv)
        : app(argc, argv)
    {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        AppStart::setIdentity(app);
        AppStart::setVersion(app);
        AppStart::useInterfaceFont(app);
        BenchHome::quiet();
    }

    // The window goes before the core, as at the entry's end: a core gone first leaves the page's
    // bindings reading a null appCore and moneyFormatter while the window is torn down.
    ~QmlCoreBench() { engine.reset(); }

    bool start(const std::function<bool(QSqlDatabase)> &seed, int timeoutMs)
    {
        {
            DBService database;
            database.run();
            if (!database.connection().isOpen() || !seed(database.connection()))
                return false;
        }
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        core = std::make_unique<QmlAppCore>(engine.get(), AppCore::Start::Now);
        if (!waitUntil([this] { return core->isReady(); }, timeoutMs)) {
            std::fprintf(stderr, "the core never became ready\n");
            return false;
        }
        return true;
    }
};
