#include "ITask.h"

Kkt::ITask::~ITask() = default;
