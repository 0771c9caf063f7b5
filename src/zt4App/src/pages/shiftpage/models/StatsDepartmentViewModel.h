#pragma once

#include "StatsCategoryModel.h"

#include <QtQml/qqmlregistration.h>

// The paid sales of a shift by department, under the one heading
// "В заведении"; no row when nothing with a department was sold.
class StatsDepartmentViewModel : public StatsCategoryModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the shift page")
public:
    explicit StatsDepartmentViewModel(QObject *parent = nullptr);
    ~StatsDepartmentViewModel() override;

public Q_SLOTS:
    VoidFuture update(const QString &shiftUuid);
};
