#pragma once

// Layout placement: the records, their placement and the batch nodes per texture.

#include "Utility/kputil/BatchNodeMng.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/SSwfLayout.h"
