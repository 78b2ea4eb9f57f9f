#include "platform/widgets/textbox.h"
