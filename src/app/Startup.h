#pragma once

class Startup
{
public:
    static int run(int argc, char* argv[]);
};
