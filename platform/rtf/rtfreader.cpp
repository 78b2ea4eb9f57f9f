#include "platform/rtf/rtfreader.h"
