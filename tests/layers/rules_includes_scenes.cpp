// Built by the layer check only: the rules may not reach up into the screens.
#include "scenes/App.h"
