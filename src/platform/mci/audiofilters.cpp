#include "audiofilters.h"

namespace mci {

// The channel left on is heard on both outputs; with neither on, nothing is.
// A pause or seek of more than half a second restarts the pace rather than
// being made up by writing faster.
QByteArray audioFilters(bool leftOn, bool rightOn, bool paced)
{
    QByteArray chain;
    if (leftOn && !rightOn)
        chain = "lavfi=[pan=stereo|c0=c0|c1=c0]";
    else if (!leftOn && rightOn)
        chain = "lavfi=[pan=stereo|c0=c1|c1=c1]";
    else if (!leftOn && !rightOn)
        chain = "lavfi=[volume=0]";
    if (paced)
        chain += QByteArray(chain.isEmpty() ? "" : ",") + "lavfi=[arealtime=limit=0.5]";
    return chain;
}

} // namespace mci
