#pragma once

#include "records/Nomenclature.h"

#include <QFuture>

// Answers questions about one stock item, by its back-office id. A value that
// holds only its key; every call runs one SELECT (see QueryAnswers.h for
// threads and failures).
class NomenclatureLogic
{
public:
    explicit NomenclatureLogic(int id);

    int id() const { return m_id; }

    // The stock item row, soft-deleted or not; unique by uuid only, so of two
    // rows with the id one is answered.
    QFuture<Nomenclature> nomenclature() const;

private:
    int m_id;
};
