/*
 * Builds the icon from a Qt resource path, not a disk file.
 */
#include "reflector/resources/EchomatIcon.h"

QIcon EchomatIcon()
{
    return QIcon(QStringLiteral(":/echomat/echomat.svg"));
}
