/*
 * Keeps one process-wide state object, built on the first call.
 */
#include "StartupState.h"

StartupState &Startup()
{
    static StartupState state;
    return state;
}
