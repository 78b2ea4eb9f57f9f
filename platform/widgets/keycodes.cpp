#include "platform/widgets/keycodes.h"
