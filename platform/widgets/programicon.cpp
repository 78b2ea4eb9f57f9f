/*
 * Builds the program icon from embedded PNG resources, one per size from 16 to 256 pixels.
 */
#include "platform/widgets/programicon.h"

namespace platform {

QIcon programIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/korvan6-%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace platform
