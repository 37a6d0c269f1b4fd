// Descriptor 0 held on /dev/null for the whole run. The engine's GPU output,
// where a context of it fails to start, closes descriptor 0 on its way out (a
// descriptor it never opened). Whatever held number 0 then would be closed
// under its owner: the fallback output's X connection takes the freed number,
// and once that is gone the next medium the engine opens does, which the next
// failing start closes again, so that the medium reads nothing.
#pragma once

namespace mci {

// Puts /dev/null at descriptor 0, in place of the standard input the program
// never reads, and keeps it there: while descriptor 0 is /dev/null, closing it
// does nothing, so no file or connection ever gets number 0. Called first in
// main(), before anything of the program's own could have number 0.
void holdDescriptorZero();

} // namespace mci
