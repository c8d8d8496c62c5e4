/*
 * Defines the category object that the header's declaration refers to.
 */
#include "reflector/net/NetLog.h"

Q_LOGGING_CATEGORY(lcEchomatNet, "echomat.net")
