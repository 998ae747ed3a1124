// TEST KEYS of the virtual card's gen2 certificate chain: a test gen2
// root, a test member-state CA and the signing keys of the sample cards'
// DF Tachograph_G2, all on brainpoolP256r1. They were made once with
// `openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:brainpoolP256r1`
// for this purpose only, sign nothing but the sample cards, and are NOT the
// European root or any real authority's key: the program trusts the test
// root only when given with --trust-root (the real ERCA Gen2 (1) root is
// built in).
#include "sim/test_pki_g2.h"

namespace velomir::sim {

const char kTestG2RootKeyPem[] =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIGIAgEAMBQGByqGSM49AgEGCSskAwMCCAEBBwRtMGsCAQEEIGpeyRiaVvXLgVOR\n"
    "fxnD0fnGYouzT7l7V2hsRZK1jiY/oUQDQgAERzFNmXQ1af1kgRRM5NF9x/Lgk+zI\n"
    "gnGVAcj+QDYwiysn2TposDOc2u+RTiRusJ9IpM+m1GLy1DeSfvAQGL7ZWg==\n"
    "-----END PRIVATE KEY-----\n";

const char kTestG2MemberStateCaKeyPem[] =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIGIAgEAMBQGByqGSM49AgEGCSskAwMCCAEBBwRtMGsCAQEEIBqg9SeaxNfbJn8+\n"
    "LSH5i7T31K8qfWx1pvkswMlBq+ffoUQDQgAEocbqe1mkOx0SPEOoPZIoPhmrgu2p\n"
    "t7VrRB3xJdMuckQHrywyYHt8dDhGkInlYx5XrB/FjcYuGU5bYxGmUMWRrA==\n"
    "-----END PRIVATE KEY-----\n";

const char kTestG2DriverCardSignKeyPem[] =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIGIAgEAMBQGByqGSM49AgEGCSskAwMCCAEBBwRtMGsCAQEEIA/N6PA2l9d2nE/+\n"
    "NodsMUffC+CukUgApR+y7F0S6wSgoUQDQgAEayDuKCdNSzVVMBM6pbVXm1pSj2s+\n"
    "A9qqlwpDSyTMPh95BPlTTVETP4OSxRRh2bUQ98rD7XqlxX6RpaFNK0Iv3Q==\n"
    "-----END PRIVATE KEY-----\n";

const char kTestG2WorkshopCardSignKeyPem[] =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIGIAgEAMBQGByqGSM49AgEGCSskAwMCCAEBBwRtMGsCAQEEIFkMufzD8gpnR5D4\n"
    "iQIJPuWLx6VCEsY6gSjTtu9PpBiqoUQDQgAEDnXTJjFNHlw6hua4+Fv+6QfT0nIU\n"
    "6YRH5LQCWWanmeal7RCigXx3311BitgGeUWyJ+gnuAI1tit5CIlonTmGrw==\n"
    "-----END PRIVATE KEY-----\n";

}  // namespace velomir::sim
