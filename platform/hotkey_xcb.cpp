#include "hotkey.h"
