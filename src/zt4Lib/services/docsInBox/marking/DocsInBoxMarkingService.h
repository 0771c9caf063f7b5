#pragma once

#include "core/IService.h"

#include <atomic>

class AppEnv;
class Nomenclature;
class ReceiptItem;

// The draught-beer marking side of the integrator as far as the receipt-item
// flows need it: the integrator's product code (GTIN) of a light-alcohol
// line, taken from the integrator's product list (`docs_in_box_marking`).
// Switched off until the refresh of that list is in place; while it is off,
// lines keep their marking code as they are.
class DocsInBoxMarkingService : public IService
{
    Q_OBJECT
public:
    explicit DocsInBoxMarkingService(AppEnv *env, QObject *parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // Puts the product code of the nomenclature into the line's marking code,
    // writes the line and queues it. Raises TextException when the product or
    // its code is unknown. Runs on the calling pool thread.
    void insertGtin(const Nomenclature &nomenclature, ReceiptItem &item);

public Q_SLOTS:
    void run() override {}
    void stop() override {}

private:
    AppEnv *m_env;
    std::atomic<bool> m_enabled{false};
};
