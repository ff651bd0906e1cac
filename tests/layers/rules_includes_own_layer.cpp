// Built by the layer check only: the rules see their own headers and the runtime's.
#include "engine/Game.h"
#include "session/Session.h"
