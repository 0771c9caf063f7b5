#pragma once

#include "IMigration.h"

#include <memory>
#include <vector>

using MigrationList = std::vector<std::unique_ptr<IMigration>>;

// The schema steps of point.db in the order they are applied. The names they
// record in "migrations" are stored data and never change.
MigrationList pointMigrations();
