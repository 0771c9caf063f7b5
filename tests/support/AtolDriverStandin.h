#pragma once

// The simulated register driver library, for tests built with its path
// (BuildPaths::atolStandin). Points the driver setting at it and reaches its test
// controls, which act on every register it simulates.

#include "services/kkt/atol/drivers/AtolKkt_Driver.h"
#include "support/BuildPaths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLibrary>
#include <QSettings>
#include <QStringList>

#include <string>
#include <vector>

class AtolDriverStandin
{
public:
    static QString path() { return BuildPaths::atolStandin(); }

    // The driver loads the stand-in from now on; every control back to its default.
    static void use()
    {
        QSettings().setValue(AtolKkt_Driver::libraryPathKey, path());
        call<void (*)()>("zt4atol_reset")();
    }

    static void reset() { call<void (*)()>("zt4atol_reset")(); }
    static void setDelay(int ms) { call<void (*)(int)>("zt4atol_set_delay")(ms); }
    static void refuseOpen(bool refuse) { call<void (*)(int)>("zt4atol_refuse_open")(refuse ? 1 : 0); }
    static void failNext(int code, const QString &description)
    {
        const std::wstring text = description.toStdWString();
        call<void (*)(int, const wchar_t *)>("zt4atol_fail_next")(code, text.c_str());
    }
    static void failNextOf(const QString &type, int code, const QString &description)
    {
        const std::wstring name = type.toStdWString();
        const std::wstring text = description.toStdWString();
        call<void (*)(const wchar_t *, int, const wchar_t *)>("zt4atol_fail_next_of")(name.c_str(), code, text.c_str());
    }
    // The status request at which a marking-code check becomes ready; 0 never.
    static void setReadyAfter(int request) { call<void (*)(int)>("zt4atol_set_ready_after")(request); }
    static void setClock(qint64 secs) { call<void (*)(long long)>("zt4atol_set_clock")(secs); }
    static void setSerial(const QString &serial)
    {
        const std::wstring text = serial.toStdWString();
        call<void (*)(const wchar_t *)>("zt4atol_set_serial")(text.c_str());
    }
    static void setCreateResult(int result) { call<void (*)(int)>("zt4atol_set_create_result")(result); }

    // The task types the register received since the last reset, in order.
    static QStringList processed()
    {
        const QJsonArray types = QJsonDocument::fromJson(read("zt4atol_processed").toUtf8()).array();
        QStringList list;
        for (const QJsonValue &type : types)
            list.append(type.toString());
        return list;
    }
    static QString lastSettings() { return read("zt4atol_last_settings"); }

private:
    template<typename F>
    static F call(const char *name)
    {
        static QLibrary library(path());
        auto function = reinterpret_cast<F>(library.resolve(name));
        if (!function)
            qFatal("the driver stand-in has no %s: %s", name, qPrintable(library.errorString()));
        return function;
    }

    static QString read(const char *name)
    {
        auto function = call<int (*)(wchar_t *, int)>(name);
        const int size = function(nullptr, 0);
        std::vector<wchar_t> buffer(size_t(size), L'\0');
        function(buffer.data(), size);
        return QString::fromWCharArray(buffer.data());
    }
};
