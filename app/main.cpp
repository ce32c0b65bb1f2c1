#include "shell/ovradnc_app.h"

int main(int argc, char** argv)
{
    // A local, not a static: see COVRADNCApp.
    ovra::COVRADNCApp app(argc, argv);
    return app.Run();
}
