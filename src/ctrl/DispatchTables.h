#pragma once

class Dispatch;

// The action table of every controller identifier, in one place: each entry maps an
// action name to the controller method with its arguments converted by position.
class DispatchTables
{
public:
    static void install(Dispatch* dispatch);
};
