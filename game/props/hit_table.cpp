// HitTable has no code; this file puts its registration into the game library.
#include "game/props/hit_table.h"
