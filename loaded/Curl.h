#pragma once

#include "base/Result.h"

namespace shoprank {

// libcurl is loaded at the first transfer, not with the program: with the TLS, HTTP/2, SSH and Kerberos
// libraries it brings, linking it would make the window take a third longer to appear. The curl_*
// functions the program calls are defined in this folder's library and go to the loaded one, so the
// code that fetches and sends includes <curl/curl.h> and calls them as usual.
//
// Loads it, once; says why when it cannot be loaded (the package libcurl4 is missing). Every curl_*
// call loads it too, and fails as libcurl itself fails when it is not there (no handle, an error code).
Done LoadCurl();

} // namespace shoprank
