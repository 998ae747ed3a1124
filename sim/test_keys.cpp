// TEST KEYS of the virtual card's certificate chain: a test root, a test
// member-state CA and the two sample cards. They were made once with
// `openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:1024` for this
// purpose only, sign nothing but the sample cards, and are NOT the European
// root or any real authority's key. The production trust root is the
// European root key built in from pki/EC_PK.bin.
#include "sim/test_pki.h"

namespace velomir::sim {

const char kTestRootKeyPem[] =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIICdwIBADANBgkqhkiG9w0BAQEFAASCAmEwggJdAgEAAoGBAPFUfBTMRdQF5rzr\n"
    "9cEA/TLy1rHrt/PM8WmBJSYtXGjFimV8xspUZOi9lS8MyYQANjrZ9Y8lJ18MvMnv\n"
    "OjWXW6YTH17LkEJ3KInicFMriTu1fIgwFBnIIM6RDZvRdAnRv0FYzhpa+YzMlJ//\n"
    "EvYuZQ19Zb2ePXTwfVBENdZzYYEHAgMBAAECgYAYrspuGiJ+OAhMhFnDXsWG431/\n"
    "/xr2bZy3bMUO7Y7JDINGNAflA9K6V0Gd6VHnFVp2lHpgJK2tNBFPGg+7EXsHA4qY\n"
    "wYk8nx+oF3H9MsSke/VQZF2a9LlTIooFrPzz987yKTUMcWZFEbMC+HmtpTpZMP2E\n"
    "9gR/1/QG4sawvE4eMQJBAP9yTrc67fbz3zVxo3JcfIhvj8c/szmifqnhNgWPYS0E\n"
    "MEDB7Z8I/InNgbv2t/82F2jnIVEGfpPtXWvn+1K7ERkCQQDx2ljUcEmaNCl4BQo1\n"
    "iJarb2pi3zJV9XAanKKivI8aLIkzk2zq43Ig784d9or94MQ6DFemfVrxDqMbnUaF\n"
    "8McfAkEA7pC8vxcEIvzDW1BUC3wgufMm3ji5k3wUu2cfYrXzVW1x+yiiWUK1R6Vs\n"
    "IjVaxbioyEoDrX5ZPKIT+7Dd4PfgEQJABooM1NGka9L1PBWGzSPATypYCgxW5BQa\n"
    "z91kWFoY1HBX1VkrHL7BmzpgrFa6M1sccyVaSVoiV1o59skt2vlDqQJBALX3fdmp\n"
    "+9/rmyfr4xapyrM8O5gYXobQswcEtcj8QOurnw9GmHaqjiyO3cjaGfmxDJ97pCS4\n"
    "z7Z2Jhy5/q6UOZM=\n"
    "-----END PRIVATE KEY-----\n";

const char kTestMemberStateCaKeyPem[] =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIICdwIBADANBgkqhkiG9w0BAQEFAASCAmEwggJdAgEAAoGBALDvTp5cAdHpOJ8Q\n"
    "HdQD9+Pn/CyfFXlC6W/9BdKJzQ1pmIjReoar5Yuc+9b/by69FyHWWcSO4OG49x1R\n"
    "cYgXDYD+Ig+P8yTod1uV56Sk5+C3N6nukhOwZbAtkQ32cHf1jcua/Y39qFUfN9YR\n"
    "B2yeHJMLakDEZDWHC/xJH5dVfDIhAgMBAAECgYEAqVfRkkWTRFoIZE0jj1lg95OA\n"
    "SyDTh6TgEdxEp1ZWmIC5ijGcKKr7Xx2X+BWwTzaRnkQu1K6/U6sZcMkTdWJC+9uG\n"
    "p5vXL/rAE69BP9eoqPMGHqulaOPMRvL31j8oFzadTgIHSVU1//Q+2Z3Ds2etFvxz\n"
    "ydble2jRBee3y+czU8ECQQDi0hE95xjTbb74ZjpjSEKsA4tJRGk1bMufJCqdjeSX\n"
    "KhpXJAQ8QxHuuCcziMQjzP/2c529c/ppS/HEVnyI3OIpAkEAx7JXFCiwx42/FJ5m\n"
    "ba7pX62fGP/9AfPfstbyuLVtPgnzOtdTFqDTCtM0GNPXrCdhDhqJ9Pie74Ptu/px\n"
    "9a//OQJBAJ+yA02wLbx+olxFrYpFUBvICwM01VY2GU8cqZxwUKdVj2IXC5xaJIAM\n"
    "zBzuiBoktXqRgFfpFj+Ypsnzko7R5bECQH0O8H2NZffyiuGMuTSjPz9N6b6sQXQB\n"
    "l+vVtLd71uftL0eAJWacXM4AqjWKJRyIpL1CXXbuZAo3IqCAHPHxv/ECQCHEDLqZ\n"
    "77bbrOa+slai02GFiytnPAbO7I/C/dwniJIj9hvAlWXIIN3XA3Eg84ss1lXUeZqz\n"
    "6YQmAjP3ls8eIss=\n"
    "-----END PRIVATE KEY-----\n";

const char kTestDriverCardKeyPem[] =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIICdQIBADANBgkqhkiG9w0BAQEFAASCAl8wggJbAgEAAoGBAMOUJK55q2GuOith\n"
    "TwHwgHaOQfIzt+3TWiX6UWKPstvmN8h5TrTTvA1aN5KfO1BVV60NpNxBzIJSkvda\n"
    "CG4eUnMh1uqN/3b3lW1IPn7IQ69Dm3o3njl00xzk4bkfOOG8eWXwDRJBhKdypd8f\n"
    "BLXz2htRCLiUQLaX25+7NlNDJterAgMBAAECgYBcdHrGtCOtYJSFD1IvI4dHBEbu\n"
    "fT50whX6oBO7GR0/UNyL+7SWTQW39i8RNA7xEfcJisqliMFp1ik9nyUfEVx91y/k\n"
    "Fmc8JJknnuqiod+5q3sM3p4t73Jw0Bp5RStoW2vVUz7cRYKSBzjmXO2Euw8OhaRo\n"
    "YIhCVqwfqSs15numAQJBAOG4kI5bYVtjw7HRxsj+DBJ0yVRW1M1bTuW/07+PUMwr\n"
    "S28YtuSVBUvs3T0/xKrl4gpdadI4EuXQC6K6LwlOTqsCQQDd0Hgj2webAok4Z5lt\n"
    "eXN4gWztIupHwuXZB1wou1PZzZKZceTzB2Ks9TMMiC/B+kBCyTyOBTYYCp4CTKtU\n"
    "pZsBAkB5kM1J3i0w6yoaOsC0vx4BUqSbp6g0cVispAOGx8jcLPUTgFv//8I6gfcl\n"
    "ZZKl9+kla+nyLgD/hGy/10Y93M7BAkBeWEQxZAEJInwA/Leag7TkhZAyEM67NR+U\n"
    "Pvgo7vyMQE7hazspT3PeAvDynJ5LkEhy36sc8QSAF0v7yGZ7O3EBAkBw7+byS01M\n"
    "4lvNkAtHX8M0iFR6EYiCwMIGZbZQXNyGXah9H+5mkxcfzcukpsEMl7N5sjdOCDSQ\n"
    "FywJOtBuNcu+\n"
    "-----END PRIVATE KEY-----\n";

const char kTestWorkshopCardKeyPem[] =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIICdQIBADANBgkqhkiG9w0BAQEFAASCAl8wggJbAgEAAoGBAO5CPY5utud7eTnS\n"
    "KXblaGTXZMd5pAM9Ly9Gs5bmDEXvhmoN4wIaTtobkda9TSxTrys6O712/GSdfCnq\n"
    "APsfIP+PJBqxZMTP4HIs2eM6TDO3LWFLDz7D0B9jVaiitOUdadXU1p+hk+N+STc2\n"
    "MVgKnM6Le0ln8y28ph3cocDft4RhAgMBAAECgYB8kPVN+mR2Mf/3UwGKv/YMgvCV\n"
    "ueseJmb8+KH8Stov1kMYP5poBwkizzc4ZlBq1HXIy/Ff5U2f7RZ1c3p/0I6XDBj0\n"
    "jnX61255akdBHW54Rnfl05iKyYZIy0TINp7EoDzKWr/dsJZ1ULZ3ur+GKKsNU3FQ\n"
    "HGCWADDArW0ofmOHYQJBAPxqCszNcHk5+fOpWjnQCjhTv9OinmM2rGUfG4gVFq8A\n"
    "EJNMfGNE09DDEzrlMDRGdqYBEc5DckUVW/bBtCrwaZcCQQDxpLgInTywPMmvl2BD\n"
    "QKWpw7juM602c+VDkNblYC+B1AY7EVY5jlCYdM25BE3KX74OfZj8H9hj+EZOA0U5\n"
    "JBDHAkBtSSBp8dzrr81n0QAuncN/Bcu9PuBixm43zhMmhTLwDBAhJnGIrWkkLwHp\n"
    "cwe+6m8+iqIB8zPLc2cA3Hc8TCD7AkA9tiRtxsI1/ABCALXL1xm3xk1XQAlPa7+0\n"
    "Rqwq/iqDzIMe2Kmdn1PD66iSRKAdO+BM0RSd5wAbX8+Motct5aEHAkAl2sYDv4f3\n"
    "oRBpm7Ttrm/KzO3Txkbp5M8fdp+YW7lbUjHP9geUYsS3MpUbNBrFFgEa1oHoesj3\n"
    "3UQ7dyABd8PT\n"
    "-----END PRIVATE KEY-----\n";

}  // namespace velomir::sim
