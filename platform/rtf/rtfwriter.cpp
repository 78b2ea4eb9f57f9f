#include "platform/rtf/rtfwriter.h"
