// Compiles the idler header on its own: the idler base has no code, its defaults are inline.
#include "platform/idler.h"
