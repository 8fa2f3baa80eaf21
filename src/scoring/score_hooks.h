// The scoring hooks are declared with the work space in score_api.h.
#pragma once

#include "scoring/score_api.h"
