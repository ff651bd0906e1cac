// Built by the layer check only: the rules of play run without the runtime.
#include "rules/Rules.h"
#include "engine/Tween.h"
