#pragma once

// The operation names live with the other status words; this header stays for the devices' includes.
#include "records/StatusWords.h"
