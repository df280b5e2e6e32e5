#include "corvhw/link/session/LinkSession.h"
