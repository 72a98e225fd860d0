// One build_linear_ramp call, for counting its instructions with callgrind.

#include "gamma_ramp.h"

int main()
{
    GammaRamp ramp;
    build_linear_ramp(ramp);
    return ramp.blue()[255] == 65535 ? 0 : 1;
}
