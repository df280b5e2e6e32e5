#include "corv/core/model/AdviseList.h"
