#include "ctrl/DispatchTables.h"

#include "ctrl/Dispatch.h"

void DispatchTables::install(Dispatch* dispatch)
{
    // Ctrl_Global: the global controller's actions join this table as it is built.
    dispatch->registerGlobalActions({});
}
