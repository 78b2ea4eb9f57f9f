/*
 * Runs every pending Qt event once, then returns to the caller.
 */
#include "state/doevents.h"

#include <QCoreApplication>

void DoEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
