#pragma once

#include <QObject>

// The integrator's outbox of EGAIS operations (`docs_in_box`); the environment
// owns it and the integrator services use it.
class DocsInBoxModel : public QObject
{
    Q_OBJECT
public:
    explicit DocsInBoxModel(QObject *parent = nullptr);
};
