#include "platform/widgets/richtextbox.h"
